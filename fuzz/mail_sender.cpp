// The sender of a mail message over any bytes (zorbat --add-from): the header read, the
// From: field's first mailbox taken apart, its encoded words decoded (platform/os/
// mail_text.h).  Nothing may crash, hang or read out of bounds; a sender found has an
// address with an "@", and the decoded name is valid UTF-8 once folded for a query.
#include "zorbat/shell/mail_sender.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/os/charset.h"
#include "platform/os/mail_text.h"
#include "zorbat/shell/entry_match.h"
#include "zorbat/shell/text_fold.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::size_t bad = 0;
    const std::string decoded = platform::mail_text::decoded_header(bytes, bad);
    if (!platform::charset::is_valid_utf8(decoded)) std::abort();
    zorbat::Sender sender;
    if (zorbat::sender_of(bytes, sender, bad)) {
        if (sender.address.find('@') == std::string::npos) std::abort();
        if (!platform::charset::is_valid_utf8(sender.name)) std::abort();
        zorbat::EntryTexts texts;
        texts.name = sender.name;
        texts.emails = {sender.address};
        (void)zorbat::EntryMatcher(zorbat::folded(sender.name)).match(texts);
    }
    return 0;
}
