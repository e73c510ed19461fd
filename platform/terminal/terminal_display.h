// The terminal display: each present() composes text VRAM over the displayed graphics
// page and writes what changed since the last frame, in one write.  The first present()
// takes the terminal (raw mode, alternate screen, the start-up probe); after the terminal
// was given back (a child program ran) or spoiled (a resize, a stop) everything is drawn
// again.
#pragma once

#include "platform/pc98/compositor.h"
#include "platform/pc98/display.h"
#include "platform/terminal/terminal_renderer.h"

namespace platform {

class TerminalDisplay final : public Display {
  public:
    void present() override;
    void set_cursor(int row, int column) override {
        row_ = row;
        column_ = column;
    }

    // Once disabled nothing is drawn and the terminal is not taken again.
    void set_enabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }
    // The terminal shows something else now: the next frame is drawn whole.
    void invalidate() { renderer_.invalidate(); }
    // The features found at the first frame (for tests and the benchmark's report).
    const TerminalFeatures& features() const { return renderer_.features(); }

  private:
    void configure();

    Compositor compositor_;
    Frame frame_{};
    TerminalRenderer renderer_;
    int row_ = 0, column_ = 0;
    bool enabled_ = false;
    bool configured_ = false;
};

TerminalDisplay& terminal_display();

// The features of the terminal in front of us, from the environment and the probe.
TerminalFeatures detect_terminal_features();
// The key decoder's options and the shift-state source for the terminal in front of us.
void configure_keyboard();

}  // namespace platform
