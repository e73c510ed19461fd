// CRC-16/ARC (polynomial 8005h bit-reversed, initial value 0), the check value of LZH
// archives: over each member's original bytes, and over a header in its extension 00h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lha {

class Crc16 {
  public:
    void update(const void* data, std::size_t size);
    void update(std::string_view bytes) { update(bytes.data(), bytes.size()); }
    std::uint16_t value() const { return crc_; }

  private:
    std::uint16_t crc_ = 0;
};

std::uint16_t crc16(std::string_view bytes);

}  // namespace lha
