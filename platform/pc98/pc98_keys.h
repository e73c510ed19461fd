// Key codes of the PC-98 keyboard BIOS: the key number in the high byte, the character
// code in the low byte (00h for keys without a character), and the shift-status bits.
#pragma once

#include <cstdint>

namespace platform::keys {

constexpr std::uint16_t kEsc = 0x001B;
constexpr std::uint16_t kReturn = 0x1C0D;
constexpr std::uint16_t kBackspace = 0x0E08;
constexpr std::uint16_t kXfer = 0x3500;
constexpr std::uint16_t kCtrlXfer = 0xB500;
constexpr std::uint16_t kKey31 = 0x3100;      // key 31h without a character
constexpr std::uint16_t kCtrlKey31 = 0xB100;  // key 31h with CTRL
constexpr std::uint16_t kRollUp = 0x3600;     // "Back" (PageUp on a PC keyboard)
constexpr std::uint16_t kRollDown = 0x3700;   // "Next" (PageDown)
constexpr std::uint16_t kDel = 0x3900;
constexpr std::uint16_t kUp = 0x3A00;
constexpr std::uint16_t kLeft = 0x3B00;
constexpr std::uint16_t kRight = 0x3C00;
constexpr std::uint16_t kDown = 0x3D00;

// f·1 .. f·10 and SHIFT+f·1 .. SHIFT+f·10; n counts from 1.
constexpr std::uint16_t function_key(int n) {
    return static_cast<std::uint16_t>(0x6100 + n * 0x100);
}
constexpr std::uint16_t shift_function_key(int n) {
    return static_cast<std::uint16_t>(0x8100 + n * 0x100);
}

// CTRL+f·1 .. CTRL+f·10 (not commands of the system, but told apart from plain ones).
constexpr std::uint16_t ctrl_function_key(int n) {
    return static_cast<std::uint16_t>(0x9100 + n * 0x100);
}

constexpr std::uint16_t kTab = 0x0F09;
constexpr std::uint16_t kHomeClear = 0x3E00;
// vf·1 and vf·2 of the later keyboards: what F11 and F12 of a PC keyboard are.
constexpr std::uint16_t kVf1 = 0x5200;
constexpr std::uint16_t kVf2 = 0x5300;

// A printable character arrives as its byte in the low half.
constexpr std::uint16_t character(unsigned char c) {
    return c;
}

// Shift status (BIOS function 02h).
constexpr std::uint8_t kShift = 0x01;
constexpr std::uint8_t kCaps = 0x02;
constexpr std::uint8_t kKana = 0x04;
constexpr std::uint8_t kGrph = 0x08;
constexpr std::uint8_t kCtrl = 0x10;

}  // namespace platform::keys
