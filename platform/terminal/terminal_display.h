// The terminal display: each present() composes text VRAM over the displayed graphics
// page and writes what changed since the last frame, in one write.  The first present()
// takes the terminal (raw mode, alternate screen, the start-up probe); after the terminal
// was given back (a child program ran) or spoiled (a resize, a stop, Ctrl-L) everything is
// drawn again.  A terminal smaller than 80x25, or one of TERM=dumb, shows a centred notice
// that asks for 80x25 instead, and keys typed meanwhile are dropped (they would act on a
// screen nobody sees); the screen comes back once the window is large enough.
#pragma once

#include <string>
#include <vector>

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
    // The notice stands in for the screen now.
    bool notice_shown() const { return notice_shown_; }

  private:
    void configure();
    void show_notice();

    Compositor compositor_;
    Frame frame_{};
    TerminalRenderer renderer_;
    int row_ = 0, column_ = 0;
    bool enabled_ = false;
    bool configured_ = false;
    bool notice_shown_ = false;
    int notice_rows_ = 0, notice_columns_ = 0;  // the size the notice was drawn for
};

TerminalDisplay& terminal_display();

// The features of the terminal in front of us, from the environment and the probe.
TerminalFeatures detect_terminal_features();
// Whether a terminal of this TERM shows colour: not for the terminals of the VT family,
// the "-m" and "-mono" entries and dumb, nor whenever NO_COLOR is set (and not empty).
bool terminal_has_colour(const char* term, const char* no_color);
// The notice's lines (Shift-JIS) for a terminal of rows x columns, or a dumb one.
std::vector<std::string> notice_lines(int rows, int columns, bool dumb);
// The key decoder's options and the shift-state source for the terminal in front of us.
void configure_keyboard();

}  // namespace platform
