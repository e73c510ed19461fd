#include "platform/os/editor_text.h"

#include "platform/os/charset.h"
#include "platform/os/foreign_text.h"

namespace platform::editor_text {

namespace {

const std::string kUtf8 = "UTF-8";
const std::string kSjis = "CP932";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool has_non_ascii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    }
    return false;
}

// A text that some earlier version stored as the editor wrote it in UTF-8.  Japanese
// Shift-JIS text is almost never valid UTF-8 as well: its lead bytes 81h-9Fh are UTF-8
// continuation bytes.
bool stored_in_utf8(std::string_view stored) {
    return has_non_ascii(stored) && charset::is_valid_utf8(stored);
}

}  // namespace

std::string for_editor(std::string_view stored) {
    const std::string& codeset = charset::boundary_codeset();
    if (codeset == kSjis) return std::string(stored);
    if (stored_in_utf8(stored)) {
        if (codeset == kUtf8) return std::string(stored);
        std::size_t replaced = 0;
        return charset::sjis_to_codeset(foreign_text::utf8_to_sjis(stored, replaced), codeset);
    }
    if (codeset == kUtf8) {
        std::size_t replaced = 0;
        return foreign_text::sjis_to_utf8(stored, replaced);
    }
    return charset::sjis_to_codeset(stored, codeset);
}

Taken from_editor(std::string_view edited, std::string& sjis) {
    const std::string& codeset = charset::boundary_codeset();
    sjis.clear();
    if (codeset == kSjis) {
        sjis.assign(edited);
        return Taken::taken;
    }
    if (codeset == kUtf8) {
        if (edited.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
            edited.remove_prefix(kByteOrderMark.size());
        }
        if (charset::is_valid_utf8(edited)) {
            std::size_t replaced = 0;
            sjis = foreign_text::utf8_to_sjis(edited, replaced);
            if (replaced == 0) return Taken::taken;
            sjis.clear();
            return Taken::no_sjis_form;
        }
    } else {
        std::string converted;
        if (charset::convert_prefix(edited, codeset, kSjis, converted) == edited.size()) {
            charset::take_nec_selected(converted.data(), converted.size());
            sjis = std::move(converted);
            return Taken::taken;
        }
    }
    if (charset::is_valid_sjis(edited)) {
        sjis.assign(edited);
        return Taken::taken;
    }
    return Taken::not_readable;
}

}  // namespace platform::editor_text
