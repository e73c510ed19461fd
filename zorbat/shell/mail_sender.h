// The sender of a mail message (zorbat --add-from): the first mailbox of its From: field,
// RFC 5322's forms all read ("山田 太郎 <taro@example.jp>", "\"Yamada, Taro\"
// <taro@example.jp>", "taro@example.jp (山田 太郎)", a bare address), the name's encoded
// words decoded (platform/os/mail_text.h: ISO-2022-JP and UTF-8 among them, also inside
// quotes, where clients put them against the rules).  The message may begin with an mbox
// "From " line; its header ends at the first empty line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zorbat {

struct Sender {
    std::string name;     // UTF-8, blanks run together; empty when the field gives none
    std::string address;  // local-part@domain as written
};

// false when the message has no From: field with an address.  bad: bytes of the name that
// were no character of their charset.
bool sender_of(std::string_view message, Sender& sender, std::size_t& bad);

}  // namespace zorbat
