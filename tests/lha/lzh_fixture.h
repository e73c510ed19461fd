// What the lha tests share: their own LZH layout tables (independent of the code under
// test), sample texts, and where the third-party test archives are.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lhatest {

// CRC-16/ARC, bit by bit.
std::uint16_t crc16(std::string_view bytes);

void put16(std::string& b, unsigned v);
void put32(std::string& b, std::uint32_t v);

// A stored (-lh0-) member with a level-2 header: fixed part, then the extensions given as
// (type, data) pairs with the header CRC extension first when with_crc is set.
struct Extension {
    unsigned char type;
    std::string data;
};
std::string level2_member(std::string_view method, std::string_view data,
                          const std::vector<Extension>& extensions, std::uint32_t unix_time,
                          unsigned char os = 'M', bool with_crc = true);
// A stored member with a level-0 header (name as given, DOS stamp 2000-01-01 00:00:00).
std::string level0_member(std::string_view name, std::string_view data);

// Shift-JIS text of about size bytes made of Japanese memo sentences (seed varies them).
std::string japanese_text(std::size_t size, unsigned seed = 1);
// Bytes that do not compress.
std::string random_bytes(std::size_t size, unsigned seed = 1);

// The directory of the third-party archives, or "" when it is not there.
std::string test_data_dir();
std::string read_or_empty(const std::string& path);

}  // namespace lhatest
