// The keyboard BIOS over the terminal: bytes from standard input through the key decoder
// and the shift state into a buffer of PC-98 key codes.  Waiting for a key presents the
// display first.  key_waiting() waits a moment (up to kIdleWaitMs, less while an ESC or a
// short SHIFT display is about to end, kConsoleWaitMs where the shift state must be asked
// for) so that a loop that polls it idles.  At the end of input every read gives ESC.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/pc98/keyboard.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/shift_state.h"
#include "platform/terminal/terminal_device.h"

namespace platform {

class TerminalKeyboard final : public Keyboard {
  public:
    static constexpr int kIdleWaitMs = 500;
    static constexpr int kConsoleWaitMs = 30;

    void initialise() override;
    std::uint16_t read_key() override;
    bool key_waiting() override;
    std::uint8_t shift_status() override;
    bool attached() override;

    // How the terminal sends its keys and tells its shift state.
    void configure(const KeyDecoder::Options& options, ShiftState::Source source);
    ShiftState::Source shift_source() const { return shift_.source(); }
    // The start-up queries and their replies (keys typed meanwhile are kept).
    void query(terminal::Probe& probe);

  private:
    // Reads what has come (waiting at most timeout_ms) and decodes it.
    void pump(int timeout_ms);
    void take_events();
    int wait_limit(int longest) const;

    KeyDecoder decoder_;
    ShiftState shift_;
    std::deque<std::uint16_t> keys_;
    bool end_of_input_ = false;
    terminal::Probe* probe_ = nullptr;
    int reports_ = 0;
    bool replies_done_ = false;
};

TerminalKeyboard& terminal_keyboard();

}  // namespace platform
