#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc98/pc98_keys.h"

namespace {

using platform::InputEvent;
using platform::KeyDecoder;
namespace keys = platform::keys;

// Feeds bytes at once, lets any lone ESC time out, and returns the key codes.
std::vector<std::uint16_t> decode(std::string_view bytes, KeyDecoder::Options options = {}) {
    KeyDecoder d(options);
    d.feed(bytes, 1000);
    d.expire(1000 + KeyDecoder::kDefaultEscDelayMs);
    std::vector<std::uint16_t> codes;
    InputEvent e;
    while (d.next(e)) {
        if (e.kind == InputEvent::Kind::key) codes.push_back(e.code);
    }
    return codes;
}

struct Case {
    const char* terminal;
    const char* key;
    std::string bytes;
    std::vector<std::uint16_t> codes;
    bool linux_forms = false;
};

std::uint16_t F(int n) {
    return keys::function_key(n);
}
std::uint16_t SF(int n) {
    return keys::shift_function_key(n);
}

TEST(KeyDecoder, WhatTerminalsSendBecomesPc98KeyCodes) {
    const Case cases[] = {
        // xterm and VTE (GNOME Terminal and friends).
        {"xterm", "F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {F(1), F(2), F(3), F(4)}},
        {"xterm",
         "F5-F10",
         "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
         {F(5), F(6), F(7), F(8), F(9), F(10)}},
        {"xterm", "Shift+F1, Shift+F4", "\x1b[1;2P\x1b[1;2S", {SF(1), SF(4)}},
        {"xterm", "Shift+F5, Shift+F10", "\x1b[15;2~\x1b[21;2~", {SF(5), SF(10)}},
        {"xterm",
         "Ctrl+F1, Ctrl+F5",
         "\x1b[1;5P\x1b[15;5~",
         {keys::ctrl_function_key(1), keys::ctrl_function_key(5)}},
        {"xterm", "Ctrl+Shift+F2 counts as Shift", "\x1b[1;6Q", {SF(2)}},
        {"xterm", "F11, F12", "\x1b[23~\x1b[24~", {keys::kVf1, keys::kVf2}},
        {"xterm", "PageUp, PageDown", "\x1b[5~\x1b[6~", {keys::kRollUp, keys::kRollDown}},
        {"xterm",
         "arrows",
         "\x1b[A\x1b[D\x1b[C\x1b[B",
         {keys::kUp, keys::kLeft, keys::kRight, keys::kDown}},
        {"xterm", "arrows in cursor-key mode", "\x1bOA\x1bOB", {keys::kUp, keys::kDown}},
        {"xterm", "Shift+Up", "\x1b[1;2A", {keys::kUp}},
        {"xterm",
         "Delete, Insert, Ctrl+Insert",
         "\x1b[3~\x1b[2~\x1b[2;5~",
         {keys::kDel, keys::kXfer, keys::kCtrlXfer}},
        {"xterm",
         "Home, End, Ctrl+End",
         "\x1b[H\x1b[F\x1b[1;5F",
         {keys::kHomeClear, keys::kKey31, keys::kCtrlKey31}},
        {"xterm", "Enter forms", "\r\n\x1bOM", {keys::kReturn, keys::kReturn, keys::kReturn}},
        {"xterm", "Backspace forms", std::string("\x7f\x08"), {keys::kBackspace, keys::kBackspace}},
        {"xterm", "Tab, Shift+Tab", "\t\x1b[Z", {keys::kTab, keys::kTab}},
        {"xterm", "modifyOtherKeys", "\x1b[27;2;65~", {'A'}},
        {"VTE", "old SS3 modifier forms", "\x1bO2P\x1bO1;2Q", {SF(1), SF(2)}},
        {"VTE", "bracketed paste marks are not keys", "\x1b[200~a\x1b[201~", {'a'}},
        // tmux (its own xterm-style keys whatever the outer terminal sends).
        {"tmux", "F1, Shift+F1, Shift+F5", "\x1bOP\x1b[1;2P\x1b[15;2~", {F(1), SF(1), SF(5)}},
        {"tmux", "Home, End as 1~ and 4~", "\x1b[1~\x1b[4~", {keys::kHomeClear, keys::kKey31}},
        // The Linux console.
        {"linux", "F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {F(1), F(2), F(3), F(4), F(5)}},
        {"linux", "F6, F10", "\x1b[17~\x1b[21~", {F(6), F(10)}},
        {"linux",
         "Shift+F1-F10 as F11-F20",
         "\x1b[23~\x1b[24~\x1b[25~\x1b[26~\x1b[28~\x1b[29~\x1b[31~\x1b[32~\x1b[33~\x1b[34~",
         {SF(1), SF(2), SF(3), SF(4), SF(5), SF(6), SF(7), SF(8), SF(9), SF(10)},
         true},
        {"xterm", "F13-F20 are Shift forms everywhere", "\x1b[25~\x1b[34~", {SF(3), SF(10)}},
        // rxvt.
        {"rxvt", "F1-F4 as 11~-14~", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {F(1), F(2), F(3), F(4)}},
        {"rxvt", "$ forms: Shift", "\x1b[15$\x1b[5$", {SF(5), keys::kRollUp}, true},
        {"rxvt",
         "^ forms: Ctrl",
         "\x1b[2^\x1b[11^",
         {keys::kCtrlXfer, keys::ctrl_function_key(1)},
         true},
        {"rxvt", "shifted arrows", "\x1b[a\x1b[d", {keys::kUp, keys::kLeft}, true},
        {"rxvt", "Ctrl+arrows", "\x1bOa\x1bOc", {keys::kUp, keys::kRight}, true},
        // The kitty keyboard protocol (flags 27).
        {"kitty",
         "Esc, Enter, Backspace, Tab",
         "\x1b[27u\x1b[13u\x1b[127u\x1b[9u",
         {keys::kEsc, keys::kReturn, keys::kBackspace, keys::kTab}},
        {"kitty", "text with its code points", "\x1b[97;;97u\x1b[97;2;65u", {'a', 'A'}},
        {"kitty", "a release is no key", "\x1b[97;1:3u\x1b[13;1:3~\x1b[1;1:3P", {}},
        {"kitty", "a repeat is a key", "\x1b[15;2:2~", {SF(5)}},
        {"kitty", "F1-F4 with event types", "\x1b[1;1:1P\x1b[13~\x1b[1;2S", {F(1), F(3), SF(4)}},
        {"kitty",
         "keypad",
         "\x1b[57399u\x1b[57414u\x1b[57421u",
         {'0', keys::kReturn, keys::kRollUp}},
        {"kitty", "lone modifiers are no keys", "\x1b[57441;2u\x1b[57441;1:3u", {}},
        {"kitty", "Ctrl+letter", "\x1b[97;5u", {0x01}},
        {"kitty", "input-method text", "\x1b[0;;27663:21517u", {0x8E, 0x81, 0x96, 0xBC}},
    };
    for (const Case& c : cases) {
        KeyDecoder::Options options;
        options.f11_f12_are_shifted = c.linux_forms;
        EXPECT_EQ(decode(c.bytes, options), c.codes) << c.terminal << ": " << c.key;
    }
}

TEST(KeyDecoder, TextBecomesItsCp932BytesLeadByteFirst) {
    const std::vector<std::uint16_t> name = {0x8E, 0x81, 0x96, 0xBC};  // 氏名
    EXPECT_EQ(decode(reinterpret_cast<const char*>(u8"氏名")), name);
    EXPECT_EQ(decode(reinterpret_cast<const char*>(u8"ｱ")), std::vector<std::uint16_t>{0xB1});
    // The JIS forms that input methods send for these, and the Microsoft forms.
    const std::pair<const char8_t*, std::uint16_t> twins[] = {
        {u8"〜", 0x8160}, {u8"～", 0x8160}, {u8"‖", 0x8161}, {u8"∥", 0x8161},  {u8"−", 0x817C},
        {u8"－", 0x817C}, {u8"—", 0x815C},  {u8"―", 0x815C}, {u8"¢", 0x8191},  {u8"￠", 0x8191},
        {u8"£", 0x8192},  {u8"￡", 0x8192}, {u8"¬", 0x81CA}, {u8"￢", 0x81CA},
    };
    for (const auto& [utf8, code] : twins) {
        EXPECT_EQ(decode(reinterpret_cast<const char*>(utf8)),
                  (std::vector<std::uint16_t>{static_cast<std::uint16_t>(code >> 8),
                                              static_cast<std::uint16_t>(code & 0xFF)}))
            << reinterpret_cast<const char*>(utf8);
    }
    EXPECT_EQ(decode("a\xF0\x9F\x98\x80"
                     "b"),
              (std::vector<std::uint16_t>{'a', 'b'}))
        << "a character without a CP932 form gives no key";
    EXPECT_EQ(decode("a\xE6\xB0z"), (std::vector<std::uint16_t>{'a', 'z'}))
        << "a broken character is dropped, the next byte read afresh";
    EXPECT_EQ(decode("a\x1b[" + std::string(100, '1') + "~z"),
              (std::vector<std::uint16_t>{'a', 'z'}))
        << "a sequence too long to be a key is dropped whole, none of it typed";

    KeyDecoder::Options sjis;
    sjis.text = KeyDecoder::Text::sjis;
    EXPECT_EQ(decode("氏名", sjis), name) << "a Shift-JIS terminal sends the bytes themselves";
}

// A terminal in another codeset (EUC-JP) sends its own bytes: each character is taken once
// it is whole, even when its bytes come one at a time, and becomes its Shift-JIS codes.
TEST(KeyDecoder, TextInAnotherCodesetIsConverted) {
    using Codes = std::vector<std::uint16_t>;
    KeyDecoder::Options euc;
    euc.text = KeyDecoder::Text::codeset;
    euc.codeset = "EUC-JP-MS";
    const struct {
        const char* what;
        std::string bytes;
        Codes codes;
    } cases[] = {
        {"氏名",
         "a\xBB\xE1\xCC\xBE"
         "b",
         {'a', 0x8E, 0x81, 0x96, 0xBC, 'b'}},
        {"half-width katakana (SS2)", "\x8E\xB1", {0xB1}},
        {"an NEC extension", "\xAD\xA1", {0x87, 0x40}},
        {"a broken character, ASCII after it", "a\xBBz", {'a', 'z'}},
        {"a broken character, a key after it", "\xBB\x1b[15~", {keys::function_key(5)}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decode(c.bytes, euc), c.codes) << c.what;
        KeyDecoder d(euc);
        for (char byte : c.bytes)
            d.feed(std::string_view(&byte, 1), 1000);
        Codes one_at_a_time;
        InputEvent e;
        while (d.next(e)) {
            if (e.kind == InputEvent::Kind::key) one_at_a_time.push_back(e.code);
        }
        EXPECT_EQ(one_at_a_time, c.codes) << c.what << ", a byte at a time";
    }
}

// Code page 932's Unicode table puts the IBM extensions (髙 of 髙橋, 﨑, ⅰ, ￤) at lead bytes
// FAh-FCh, which are no lead bytes here: each must come as the same character's NEC-selected
// code (EDh/EEh), and a code above EFh with no such twin (the user-defined area) as nothing.
TEST(KeyDecoder, IbmExtensionsComeInTheirNecSelectedForm) {
    using Codes = std::vector<std::uint16_t>;
    struct Typed {
        const char8_t* utf8;
        std::string sjis;  // as a Shift-JIS terminal sends it
        Codes codes;
    };
    const Typed cases[] = {
        {u8"髙", "\xFB\xFC", {0xEE, 0xE0}}, {u8"﨑", "\xFA\xB1", {0xED, 0x95}},
        {u8"纊", "\xFA\x5C", {0xED, 0x40}}, {u8"ⅰ", "\xFA\x40", {0xEE, 0xEF}},
        {u8"￤", "\xFA\x55", {0xEE, 0xFA}}, {u8"\uE000", "\xF0\x40", {}},
    };
    KeyDecoder::Options sjis;
    sjis.text = KeyDecoder::Text::sjis;
    for (const Typed& t : cases) {
        const std::string utf8 = reinterpret_cast<const char*>(t.utf8);
        Codes expected = {'a'};
        expected.insert(expected.end(), t.codes.begin(), t.codes.end());
        expected.push_back('b');
        EXPECT_EQ(decode("a" + utf8 + "b"), expected) << utf8;
        EXPECT_EQ(decode("a" + t.sjis + "b", sjis), expected) << utf8 << " from Shift-JIS";
    }
}

TEST(KeyDecoder, LoneEscWaitsForItsTimeout) {
    KeyDecoder d;
    InputEvent e;
    d.feed("\x1b", 100);
    EXPECT_EQ(d.deadline(), 100 + KeyDecoder::kDefaultEscDelayMs);
    d.expire(100 + KeyDecoder::kDefaultEscDelayMs - 1);
    EXPECT_FALSE(d.next(e));
    d.expire(100 + KeyDecoder::kDefaultEscDelayMs);
    ASSERT_TRUE(d.next(e));
    EXPECT_EQ(e.code, keys::kEsc);

    // The rest of a sequence within the timeout completes it, even in pieces.
    d.feed("\x1b", 200);
    d.feed("[1", 210);
    d.feed("5~", 220);
    ASSERT_TRUE(d.next(e));
    EXPECT_EQ(e.code, F(5));
    EXPECT_FALSE(d.next(e));

    // After the timeout the ESC stands alone and what follows is typed.
    d.feed("\x1b", 300);
    d.feed("x", 300 + KeyDecoder::kDefaultEscDelayMs + 5);
    ASSERT_TRUE(d.next(e));
    EXPECT_EQ(e.code, keys::kEsc);
    ASSERT_TRUE(d.next(e));
    EXPECT_EQ(e.code, 'x');

    EXPECT_EQ(decode("\x1b\x1b"), (std::vector<std::uint16_t>{keys::kEsc, keys::kEsc}));
    EXPECT_EQ(decode("\x1bx"), std::vector<std::uint16_t>{'x'}) << "Alt+x is x";
}

// A PageDown split by a slow link, its ESC first and the rest 80 ms later: with curses'
// default wait it is PageDown; with ESCDELAY=25 the ESC stands alone.
TEST(KeyDecoder, TheLoneEscWaitFollowsEscdelay) {
    struct Wait {
        const char* escdelay;
        std::uint64_t wait;
    };
    const Wait waits[] = {{nullptr, 100}, {"", 100},
                          {"25", 25},     {"0", 0},
                          {"250", 250},   {"2x", 100},
                          {"-5", 100},    {"10000", 10000},
                          {"10001", 100}, {"99999999999999999999", 100}};
    for (const Wait& c : waits) {
        EXPECT_EQ(KeyDecoder::esc_delay_from(c.escdelay), c.wait)
            << (c.escdelay ? c.escdelay : "unset");
    }
    EXPECT_EQ(KeyDecoder::kDefaultEscDelayMs, 100u);

    for (std::uint64_t delay : {KeyDecoder::kDefaultEscDelayMs, std::uint64_t{25}}) {
        KeyDecoder::Options options;
        options.esc_delay_ms = delay;
        KeyDecoder d(options);
        d.feed("\x1b", 1000);
        EXPECT_EQ(d.deadline(), 1000 + delay);
        d.expire(1080);
        d.feed("[6~", 1080);
        std::vector<std::uint16_t> codes;
        InputEvent e;
        while (d.next(e))
            codes.push_back(e.code);
        if (delay == 25) {
            EXPECT_EQ(codes, (std::vector<std::uint16_t>{keys::kEsc, '[', '6', '~'}));
        } else {
            EXPECT_EQ(codes, std::vector<std::uint16_t>{keys::kRollDown});
        }
    }
}

TEST(KeyDecoder, ModifierKeysSignalsAndReplies) {
    KeyDecoder d;
    InputEvent e;
    d.feed("\x1b[57447;2u\x1b[57447;1:3u\x1b[99;5u", 0);
    ASSERT_TRUE(d.next(e));
    EXPECT_EQ(e.kind, InputEvent::Kind::modifier_key);
    EXPECT_EQ(e.which, InputEvent::Modifier::shift);
    EXPECT_TRUE(e.pressed);
    EXPECT_EQ(e.value, 57447) << "the right Shift";
    ASSERT_TRUE(d.next(e));
    EXPECT_FALSE(e.pressed);
    ASSERT_TRUE(d.next(e));
    EXPECT_EQ(e.kind, InputEvent::Kind::signal) << "kitty's Ctrl+C is still the break";
    EXPECT_EQ(e.value, 2);

    // F3 with modifiers and a cursor report share their form.
    d.feed("\x1b[1;2R", 0);
    ASSERT_TRUE(d.next(e));
    EXPECT_EQ(e.code, SF(3));
    d.expect_cursor_report(true);
    d.feed("\x1b[1;3R\x1b[?27u\x1b[?2026;2$y\x1b[?62;22c", 0);
    ASSERT_TRUE(d.next(e));
    EXPECT_EQ(e.kind, InputEvent::Kind::cursor_report);
    EXPECT_EQ(e.column, 3);
    ASSERT_TRUE(d.next(e));
    EXPECT_EQ(e.kind, InputEvent::Kind::keyboard_flags);
    EXPECT_EQ(e.value, 27);
    ASSERT_TRUE(d.next(e));
    EXPECT_EQ(e.kind, InputEvent::Kind::mode_report);
    EXPECT_EQ(e.value, 2026);
    EXPECT_EQ(e.state, 2);
    ASSERT_TRUE(d.next(e));
    EXPECT_EQ(e.kind, InputEvent::Kind::device_attributes);
    EXPECT_FALSE(d.next(e));
}

}  // namespace
