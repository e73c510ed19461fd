#include "tests/support/memo_samples.h"

#include <cstdint>

namespace zortest {

std::string memo_record_of(const std::string& archive) {
    std::string r(2052, ' ');
    r[0] = static_cast<char>(archive.size() & 0xFF);
    r[1] = static_cast<char>(archive.size() >> 8);
    r.replace(2, archive.size(), archive);
    return r;
}

std::string noise(std::size_t size, unsigned seed) {
    std::string text;
    std::uint32_t x = seed;
    for (std::size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        text += static_cast<char>(x >> 24);
    }
    return text;
}

}  // namespace zortest
