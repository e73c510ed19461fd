#include "platform/terminal/shift_state.h"

#include <gtest/gtest.h>

#include "platform/pc98/pc98_keys.h"

namespace {

using platform::InputEvent;
using platform::ShiftState;
namespace keys = platform::keys;
namespace modifier = platform::modifier;

TEST(ShiftState, StandInShowsShiftBrieflyAfterAShiftedKey) {
    ShiftState s;
    std::uint16_t code = keys::shift_function_key(3);
    EXPECT_TRUE(s.on_key(code, modifier::kShift, false, 1000));
    EXPECT_EQ(code, keys::shift_function_key(3));
    EXPECT_EQ(s.status(1000), keys::kShift);
    EXPECT_EQ(s.next_change(1000), 1000 + ShiftState::kFlashMs);
    EXPECT_EQ(s.status(1000 + ShiftState::kFlashMs - 1), keys::kShift);
    EXPECT_EQ(s.status(1000 + ShiftState::kFlashMs), 0);
    code = 'a';
    s.on_key(code, 0, false, 2000);
    EXPECT_EQ(s.status(2000), 0) << "an unshifted key shows nothing";
}

TEST(ShiftState, LatchKeyHoldsShiftUntilTheNextFunctionKey) {
    ShiftState s;
    std::uint16_t code = keys::kVf2;
    EXPECT_FALSE(s.on_key(code, 0, false, 0)) << "F12 itself is no key";
    EXPECT_EQ(s.status(10000), keys::kShift) << "shown until the next function key";
    code = 'a';
    EXPECT_TRUE(s.on_key(code, 0, false, 10000));
    EXPECT_EQ(code, 'a') << "other keys pass";
    EXPECT_TRUE(s.latched());
    code = keys::function_key(6);
    EXPECT_TRUE(s.on_key(code, 0, false, 10000));
    EXPECT_EQ(code, keys::shift_function_key(6));
    EXPECT_FALSE(s.latched());

    code = keys::kVf1;
    s.on_key(code, 0, false, 20000);
    code = keys::kVf1;
    s.on_key(code, 0, false, 20000);
    EXPECT_FALSE(s.latched()) << "the latch key again lets go";

    code = keys::kVf2;
    s.on_key(code, 0, false, 30000);
    code = keys::kEsc;
    EXPECT_FALSE(s.on_key(code, 0, false, 30000)) << "ESC only lets go of the latch";
    EXPECT_FALSE(s.latched());
    code = keys::kEsc;
    EXPECT_TRUE(s.on_key(code, 0, false, 30000));
}

TEST(ShiftState, KittyTracksBothShiftKeysAndCapsLock) {
    ShiftState s;
    s.set_source(ShiftState::Source::kitty);
    auto modifier_event = [](int key, bool pressed) {
        InputEvent e;
        e.kind = InputEvent::Kind::modifier_key;
        e.which = InputEvent::Modifier::shift;
        e.value = key;
        e.pressed = pressed;
        return e;
    };
    EXPECT_EQ(s.status(0), 0);
    s.on_modifier(modifier_event(57441, true));
    EXPECT_EQ(s.status(0), keys::kShift);
    s.on_modifier(modifier_event(57447, true));
    s.on_modifier(modifier_event(57441, false));
    EXPECT_EQ(s.status(0), keys::kShift) << "the right one is still down";
    s.on_modifier(modifier_event(57447, false));
    EXPECT_EQ(s.status(0), 0);

    // A key tells the whole modifier state: Caps Lock, and a Shift whose release was lost.
    s.on_modifier(modifier_event(57441, true));
    std::uint16_t code = 'a';
    s.on_key(code, modifier::kCapsLock, true, 0);
    EXPECT_EQ(s.status(0), keys::kCaps) << "with Caps Lock the status is not SHIFT alone";
    s.on_modifier(modifier_event(57441, true));
    s.on_focus_lost();
    EXPECT_EQ(s.status(0), keys::kCaps);
}

TEST(ShiftState, ConsoleStatusIsTakenAsTheKernelTellsIt) {
    ShiftState s;
    s.set_source(ShiftState::Source::console);
    s.set_console_status(keys::kShift | keys::kCtrl);
    EXPECT_EQ(s.status(0), keys::kShift | keys::kCtrl);
    std::uint16_t code = keys::shift_function_key(2);
    s.on_key(code, modifier::kShift, false, 0);
    s.set_console_status(0);
    EXPECT_EQ(s.status(1), 0) << "no stand-in display where the real state is known";
}

}  // namespace
