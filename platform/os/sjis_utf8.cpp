#include "platform/os/sjis_utf8.h"

#include <string>

#include "platform/os/charset.h"

namespace platform::sjis_utf8 {

std::atomic<std::uint32_t> single_forms[0x100];
std::atomic<std::uint32_t> pair_forms[0x10000];

namespace {

std::uint32_t form_of(std::string_view code) {
    static const std::string sjis = "CP932", utf8_name = "UTF-8";
    std::string utf8;
    if (charset::convert_prefix(code, sjis, utf8_name, utf8) != code.size()) return kNoForm;
    if (utf8.empty() || utf8.size() > 3) return kNoForm;  // never for code page 932
    std::uint32_t form = kKnown | static_cast<std::uint32_t>(utf8.size()) << 24;
    for (std::size_t k = 0; k < utf8.size(); ++k)
        form |= static_cast<std::uint32_t>(static_cast<unsigned char>(utf8[k])) << (8 * k);
    return form;
}

}  // namespace

// Threads that meet in an entry write the same value.
std::uint32_t first_form(std::atomic<std::uint32_t>& entry, std::string_view code) {
    const std::uint32_t form = form_of(code);
    entry.store(form, std::memory_order_relaxed);
    return form;
}

bool ascii_stays() {
    static const bool as_is = [] {
        for (unsigned c = 0; c < 0x80; ++c) {
            const auto b = static_cast<unsigned char>(c);
            if (single_form(b) != ascii_form(b)) return false;
        }
        return true;
    }();
    return as_is;
}

}  // namespace platform::sjis_utf8
