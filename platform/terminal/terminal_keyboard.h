// The keyboard BIOS over the terminal: bytes from standard input through the key decoder
// and the shift state into a buffer of PC-98 key codes.  Waiting for a key presents the
// display first.  key_waiting() waits for input as long as its caller allowed (allow_wait;
// kIdleWaitMs when it did not say), less while an ESC or a short SHIFT display is about to
// end, and kConsoleWaitMs at most where the Linux console's shift state must be asked for:
// a loop that polls it sleeps until a key, a signal or the next deadline.  At the end of
// input every read gives ESC.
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
    void allow_wait(int ms) override { allowed_wait_ms_ = ms; }
    bool attached() override;

    // How the terminal sends its keys and tells its shift state.
    void configure(const KeyDecoder::Options& options, ShiftState::Source source);
    ShiftState::Source shift_source() const { return shift_.source(); }
    // The start-up queries and their replies (keys typed meanwhile are kept).
    void query(terminal::Probe& probe);
    // A child program had the terminal: the keys held before it are let go, since their
    // release went to the child.
    void after_child() { shift_.on_focus_lost(); }

  private:
    // Reads what has come (waiting at most timeout_ms, -1: no limit) and decodes it.
    void pump(int timeout_ms);
    void take_events();
    // The wait until longest milliseconds (-1: none) or the next deadline of the decoder
    // or the shift state, whichever comes first; -1 when there is none.
    int wait_limit(int longest) const;

    KeyDecoder decoder_;
    ShiftState shift_;
    std::deque<std::uint16_t> keys_;
    bool end_of_input_ = false;
    terminal::Probe* probe_ = nullptr;
    int reports_ = 0;
    bool replies_done_ = false;
    int allowed_wait_ms_ = kIdleWaitMs;  // for the next key_waiting()
};

TerminalKeyboard& terminal_keyboard();

}  // namespace platform
