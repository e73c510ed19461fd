// Stored bytes of the book as the tests lay them out themselves, from their own reading of
// the file formats (not from the code under test): a wrong shared definition then still
// fails a test.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zortest {

// The bytes scrambled as the book stores keys and passwords, with the default constant 55h:
// each byte XOR its position (mod 256) XOR the constant.
std::string scrambled(std::string bytes);

// Record slot 1 holding the password table: the 16-byte mark of spaces, then 15 entries of a
// group byte and a 15-byte password (blank-padded, scrambled); entries after the given ones
// are free (group byte 00h, scrambled spaces); the rest of the slot is spaces.
using PasswordEntries = std::vector<std::pair<char, std::string>>;
std::string password_table_bytes(const PasswordEntries& entries);

// The environment file ZORLAN.SYS: 1026 bytes, strings zero-terminated in their field and
// zero after, numbers 16-bit little-endian; 99 in select, inmode and time is "not set".
struct LayoutField {
    int offset, width;
};
namespace env_at {
constexpr LayoutField editor{0, 12}, dbms{12, 64}, temp{76, 64}, select{140, 2}, inmode{142, 2},
    sever{144, 12}, time{156, 2}, auto_{158, 2}, name{160, 24}, tel{184, 16}, fax{200, 16},
    no{216, 16}, adr{232, 60}, adr1{292, 60}, ets{352, 60}, ets1{412, 60};
}
// The field of a settings key ("editor" ... "ets1").
LayoutField environment_field(const std::string& key);

// A block laid out field by field: all zero, select, inmode and time not set.  A string is
// put at its field's offset as it is, even one too long for the field.
struct EnvironmentBytes {
    std::string bytes = std::string(1026, '\0');
    EnvironmentBytes();
    EnvironmentBytes& string(LayoutField field, const std::string& value);
    EnvironmentBytes& number(LayoutField field, int value);
};

}  // namespace zortest
