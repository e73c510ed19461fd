// The environment file ZORLAN.SYS: one block of exactly 1026 bytes at offset 0, which
// zorbat -w writes from the settings text zorlan.cfg and zorlan loads at start.  Strings are
// zero-terminated inside their field and zero-filled to its end; numbers are 16-bit
// little-endian two's complement; kNotSet (99) in select, inmode and time means "not set".
// The field order is not the order of the settings keys: the offsets are the contract
// between the two programs.
//
// decode and encode are the block's one codec: zorbat -w encodes what the settings text
// gives, zorlan decodes what it loads.
#pragma once

#include <cstdint>
#include <string>

#include "book/address_record.h"
#include "book/record_field.h"

namespace zor::environment_block {

inline constexpr int kLength = 1026;
inline constexpr std::int16_t kNotSet = 99;

inline constexpr RecordField kEditor{0, 12};   // the editor command
inline constexpr RecordField kDbms{12, 64};    // directory of the database files
inline constexpr RecordField kTemp{76, 64};    // directory of work files
inline constexpr RecordField kSelect{140, 2};  // frequently-used/all switch: 0, 1 or kNotSet
inline constexpr RecordField kInmode{142, 2};  // input-mode switch: 0, 1 or kNotSet
inline constexpr RecordField kSever{144, 12};  // the screen-saver program
inline constexpr RecordField kTime{156, 2};    // idle seconds, or kNotSet
inline constexpr RecordField kAuto{158, 2};    // input-method switch: 0 or 1
// The standing selection: one pattern for each text field of the address record.
inline constexpr RecordField kName{160, 24};
inline constexpr RecordField kTel{184, 16};
inline constexpr RecordField kFax{200, 16};
inline constexpr RecordField kNo{216, 16};
inline constexpr RecordField kAdr{232, 60};        // selects on ADR1
inline constexpr RecordField kAdr1{292, 60};       // selects on ADR2
inline constexpr RecordField kEts{352, 60};        // selects on ETC1
inline constexpr RecordField kEts1{412, 60};       // selects on ETC2
inline constexpr RecordField kReserved{472, 554};  // zero

static_assert(kEts1.end() == kReserved.offset && kReserved.end() == kLength);

// A pattern field of the block and the address-record field it selects on.
struct Pattern {
    RecordField block;
    RecordField record;
};
inline constexpr Pattern kPatterns[address_record::kTextFieldCount] = {
    {kName, address_record::NAME}, {kTel, address_record::TEL},   {kFax, address_record::FAX},
    {kNo, address_record::NO},     {kAdr, address_record::ADR1},  {kAdr1, address_record::ADR2},
    {kEts, address_record::ETC1},  {kEts1, address_record::ETC2},
};

constexpr bool patterns_fit_their_fields() {
    for (const Pattern& p : kPatterns) {
        if (p.block.width != p.record.width) return false;
    }
    return true;
}
static_assert(patterns_fit_their_fields());

inline std::int16_t number(const char* block, RecordField field) {
    const auto* at = reinterpret_cast<const unsigned char*>(block + field.offset);
    return static_cast<std::int16_t>(at[0] | (at[1] << 8));
}

inline void set_number(char* block, RecordField field, std::int16_t value) {
    const auto bits = static_cast<std::uint16_t>(value);
    block[field.offset] = static_cast<char>(bits & 0xFF);
    block[field.offset + 1] = static_cast<char>(bits >> 8);
}

// The settings a block holds.  A string is the field's bytes before its first zero byte
// (all of them when it has none); an empty one is not set.  A new Settings is the block of
// an empty settings text: every string empty, select, inmode and time not set, auto 0.
struct Settings {
    std::string editor, dbms, temp, sever;
    std::int16_t select = kNotSet, inmode = kNotSet, time = kNotSet, auto_ = 0;
    // The standing selection, in the order of kPatterns.
    std::string patterns[address_record::kTextFieldCount];
};

Settings decode(const char* block);
// The block (kLength bytes) of the settings: each string zero-filled to the end of its
// field and cut (as bytes) to leave at least one zero; the reserved bytes zero.
void encode(const Settings& settings, char* block);

}  // namespace zor::environment_block
