#include "lha/crc16.h"

#include <array>

namespace lha {

namespace {

constexpr std::uint16_t kReversedPolynomial = 0xA001;

constexpr std::array<std::uint16_t, 256> make_table() {
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) != 0 ? (crc >> 1) ^ kReversedPolynomial : crc >> 1;
        table[i] = static_cast<std::uint16_t>(crc);
    }
    return table;
}

constexpr std::array<std::uint16_t, 256> kTable = make_table();

}  // namespace

void Crc16::update(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    unsigned crc = crc_;
    for (std::size_t i = 0; i < size; ++i)
        crc = (crc >> 8) ^ kTable[(crc ^ p[i]) & 0xFF];
    crc_ = static_cast<std::uint16_t>(crc);
}

std::uint16_t crc16(std::string_view bytes) {
    Crc16 crc;
    crc.update(bytes);
    return crc.value();
}

}  // namespace lha
