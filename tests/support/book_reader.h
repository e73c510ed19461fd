// An independent reading of an address book's two files, straight from their byte
// layout: the header block, the live list of 36-byte key blocks from first_block along
// next_block, the scrambled keys and the scrambled 384-byte records in the slots of the
// same numbers.  It checks the links as it goes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zortest {

// The unsigned 32-bit little-endian number at byte at.
std::uint32_t number(const std::string& bytes, std::size_t at);
// A scrambled span with the built-in constant back in plain form (index 0 at its start).
std::string unscrambled(std::string bytes);

struct BookEntry {
    std::string key;     // 24 bytes, unscrambled
    std::string record;  // 384 bytes, unscrambled
};

struct Book {
    std::vector<BookEntry> entries;  // in list order
    std::string problem;             // empty when every link and number is as it should be
};

Book read_book(const std::string& key_file, const std::string& record_file);

// An address record as the layout gives it: blanks, then each field's text at its offset,
// the classification mark at 337 and the group code at 383.
struct Fields {
    std::string name{}, tel{}, fax{}, no{}, adr1{}, adr2{}, etc1{}, etc2{};
    char group = ' ';
    char mark = ' ';
};
std::string address_record(const Fields& f);

}  // namespace zortest
