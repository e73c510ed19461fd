#include "platform/terminal/shift_state.h"

#include "platform/pc98/pc98_keys.h"

namespace platform {

namespace {

constexpr int kKittyRightSide = 57447;  // RIGHT_SHIFT; the right-hand modifiers follow

bool is_function_key(std::uint16_t code, int& n) {
    const int high = code >> 8;
    if ((code & 0xFF) != 0) return false;
    if (high >= 0x62 && high <= 0x6B) {
        n = high - 0x61;
        return true;
    }
    return false;
}

bool is_any_function_key(std::uint16_t code) {
    const int high = code >> 8;
    return (code & 0xFF) == 0 && ((high >= 0x62 && high <= 0x6B) ||
                                  (high >= 0x82 && high <= 0x8B) || (high >= 0x92 && high <= 0x9B));
}

}  // namespace

bool ShiftState::on_key(std::uint16_t& code, std::uint8_t modifiers, bool modifiers_known,
                        std::uint64_t now_ms) {
    if (modifiers_known) {
        // A key of the kitty protocol tells the whole state: mend what a lost release left.
        if (!(modifiers & modifier::kShift)) left_shift_ = right_shift_ = false;
        if (!(modifiers & modifier::kCtrl)) left_ctrl_ = right_ctrl_ = false;
        if (!(modifiers & modifier::kAlt)) left_alt_ = right_alt_ = false;
        caps_ = modifiers & modifier::kCapsLock;
    }
    if (code == keys::kVf1 || code == keys::kVf2) {
        latched_ = !latched_;
        return false;
    }
    if (latched_) {
        if (code == keys::kEsc) {
            latched_ = false;
            return false;
        }
        int n = 0;
        if (is_function_key(code, n)) {
            code = keys::shift_function_key(n);
            latched_ = false;
            if (source_ == Source::stand_in) flash_until_ = now_ms + kFlashMs;
            return true;
        }
        if (is_any_function_key(code)) latched_ = false;
    }
    if (source_ == Source::stand_in && (modifiers & modifier::kShift)) {
        flash_until_ = now_ms + kFlashMs;
    }
    return true;
}

void ShiftState::on_modifier(const InputEvent& event) {
    const bool right = event.value >= kKittyRightSide;
    switch (event.which) {
        case InputEvent::Modifier::shift:
            (right ? right_shift_ : left_shift_) = event.pressed;
            break;
        case InputEvent::Modifier::ctrl:
            (right ? right_ctrl_ : left_ctrl_) = event.pressed;
            break;
        case InputEvent::Modifier::alt:
            (right ? right_alt_ : left_alt_) = event.pressed;
            break;
        case InputEvent::Modifier::caps_lock:
        case InputEvent::Modifier::other:
            break;
    }
    // Caps Lock's state is in the modifiers of its own press and release.
    if (event.modifiers_known) caps_ = event.modifiers & modifier::kCapsLock;
}

void ShiftState::on_focus_lost() {
    left_shift_ = right_shift_ = left_ctrl_ = right_ctrl_ = left_alt_ = right_alt_ = false;
}

std::uint8_t ShiftState::status(std::uint64_t now_ms) const {
    std::uint8_t s = 0;
    switch (source_) {
        case Source::kitty:
            if (left_shift_ || right_shift_) s |= keys::kShift;
            if (left_ctrl_ || right_ctrl_) s |= keys::kCtrl;
            if (left_alt_ || right_alt_) s |= keys::kGrph;
            if (caps_) s |= keys::kCaps;
            break;
        case Source::console:
            s = console_status_;
            break;
        case Source::stand_in:
            if (now_ms < flash_until_) s |= keys::kShift;
            break;
    }
    if (latched_) s |= keys::kShift;
    return s;
}

std::uint64_t ShiftState::next_change(std::uint64_t now_ms) const {
    if (source_ == Source::stand_in && now_ms < flash_until_) return flash_until_;
    return 0;
}

}  // namespace platform
