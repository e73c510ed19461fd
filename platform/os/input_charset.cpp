#include "platform/os/input_charset.h"

#include <iconv.h>

#include <mutex>

#include "platform/os/charset.h"
#include "platform/os/sjis.h"

namespace platform {

namespace {

// The character converted strictly through one iconv table; "" when it does not convert.
std::string through(iconv_t cd, std::string_view utf8_char) {
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    char buffer[16];
    char* src = const_cast<char*>(utf8_char.data());
    std::size_t left = utf8_char.size();
    char* dst = buffer;
    std::size_t room = sizeof buffer;
    std::size_t rc = iconv(cd, &src, &left, &dst, &room);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (rc == static_cast<std::size_t>(-1) || left != 0) return {};
    return std::string(buffer, static_cast<std::size_t>(dst - buffer));
}

// EUC-JP's two bytes A1h-FEh are the JIS code + 80h.
std::string euc_to_sjis(const std::string& euc) {
    if (euc.size() != 2) return {};
    const auto e1 = static_cast<unsigned char>(euc[0]);
    const auto e2 = static_cast<unsigned char>(euc[1]);
    if (e1 < 0xA1 || e1 > 0xFE || e2 < 0xA1 || e2 > 0xFE) return {};
    const int j1 = e1 - 0x80, j2 = e2 - 0x80;
    int s1 = (j1 + 1) / 2 + (j1 <= 0x5E ? 0x70 : 0xB0);
    int s2 = (j1 & 1) ? j2 + (j2 >= 0x60 ? 0x20 : 0x1F) : j2 + 0x7E;
    return std::string{static_cast<char>(s1), static_cast<char>(s2)};
}

bool is_double_byte(const std::string& s) {
    return s.size() == 2 && sjis::is_double_byte_at(s, 0);
}

}  // namespace

bool typed_char_to_sjis(std::string_view utf8_char, std::string& out) {
    std::string cp932;
    if (charset::utf8_char_to_sjis(utf8_char, cp932)) {
        if (static_cast<unsigned char>(cp932[0]) >= 0xF0)
            cp932 = charset::nec_selected_twin(utf8_char);
        if (cp932.empty()) return false;
        out += cp932;
        return true;
    }
    // The descriptors keep the state of a conversion: one thread at a time.
    static std::mutex use;
    std::lock_guard<std::mutex> using_them(use);
    static iconv_t shift_jis = iconv_open("SHIFT_JIS", "UTF-8");
    std::string fallback = through(shift_jis, utf8_char);
    if (fallback.empty() && shift_jis == reinterpret_cast<iconv_t>(-1)) {
        static iconv_t euc_jp = iconv_open("EUC-JP", "UTF-8");
        fallback = euc_to_sjis(through(euc_jp, utf8_char));
    }
    if (!is_double_byte(fallback)) return false;
    out += fallback;
    return true;
}

}  // namespace platform
