// A keyboard for tests of zorlan's loops: keys and idle polls in order, each idle poll
// moving the fake clock on, and a copy of text VRAM at every poll and every key read so
// that a test can look at the screen as the user saw it.  When the script is used up the
// keyboard answers ESC, so no loop can hang.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/os/clock.h"
#include "platform/pc98/input_method.h"
#include "platform/pc98/keyboard.h"
#include "platform/pc98/text_vram.h"
#include "platform/testing/fake_clock.h"

namespace zortest {

class TestKeyboard final : public platform::Keyboard {
  public:
    explicit TestKeyboard(platform::FakeClock* clock = nullptr) : clock_(clock) {}

    void push(std::uint16_t code, std::uint8_t shift = 0) {
        script_.push_back({code, shift, 0, 0});
    }
    void type(const char* text) {
        for (const char* p = text; *p; ++p)
            push(static_cast<unsigned char>(*p));
    }
    // count passes without a key, each after ms milliseconds of the clock.
    void idle(int count, unsigned ms, std::uint8_t shift = 0) {
        for (int i = 0; i < count; ++i)
            script_.push_back({0, shift, ms, 1});
    }

    void initialise() override { ++initialised; }
    std::uint16_t read_key() override {
        snapshots.push_back(platform::text_vram());
        method_on.push_back(platform::input_method().is_on());
        if (on_read) on_read();
        while (!script_.empty() && script_.front().idle)
            script_.pop_front();
        if (script_.empty()) {
            exhausted = true;
            return 0x001B;
        }
        std::uint16_t code = script_.front().code;
        shift_ = script_.front().shift;
        script_.pop_front();
        return code;
    }
    bool key_waiting() override {
        polls.push_back(platform::text_vram());
        if (script_.empty()) {
            exhausted = true;
            return true;  // the ESC that ends the loop
        }
        Step& s = script_.front();
        shift_ = s.shift;
        if (!s.idle) return true;
        if (clock_ != nullptr) clock_->advance_ms(s.ms);
        script_.pop_front();
        return false;
    }
    std::uint8_t shift_status() override { return shift_; }
    // SHIFT let go or pressed between two steps, as while a child program had the keys.
    void set_shift(std::uint8_t shift) { shift_ = shift; }
    void allow_wait(int ms) override { waits.push_back(ms); }

    std::size_t remaining() const { return script_.size(); }

    std::vector<platform::TextVram> snapshots;  // at every read_key
    std::vector<platform::TextVram> polls;      // at every key_waiting
    std::vector<bool> method_on;                // the input method at every read_key
    std::vector<int> waits;                     // what each poll was allowed to wait
    std::function<void()> on_read;              // called at every read_key
    bool exhausted = false;
    int initialised = 0;

  private:
    struct Step {
        std::uint16_t code;
        std::uint8_t shift;
        unsigned ms;
        int idle;
    };
    std::deque<Step> script_;
    platform::FakeClock* clock_;
    std::uint8_t shift_ = 0;
};

}  // namespace zortest
