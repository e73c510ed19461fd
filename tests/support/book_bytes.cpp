#include "tests/support/book_bytes.h"

#include <map>

namespace zortest {

namespace {
constexpr unsigned char kScrambleConstant = 0x55;  // the default of every program
constexpr std::size_t kSlot = 384;
constexpr std::size_t kMark = 16;
constexpr std::size_t kEntries = 15;
constexpr std::size_t kPassword = 15;
}  // namespace

std::string scrambled(std::string bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] =
            static_cast<char>(static_cast<unsigned char>(bytes[i]) ^ (i % 256) ^ kScrambleConstant);
    }
    return bytes;
}

std::string password_table_bytes(const PasswordEntries& entries) {
    std::string table(kSlot, ' ');
    for (std::size_t i = 0; i < kEntries; ++i) {
        std::string password(kPassword, ' ');
        char code = '\0';
        if (i < entries.size()) {
            code = entries[i].first;
            password.replace(0, entries[i].second.size(), entries[i].second);
        }
        table[kMark + (kPassword + 1) * i] = code;
        table.replace(kMark + (kPassword + 1) * i + 1, kPassword, scrambled(password));
    }
    return table;
}

LayoutField environment_field(const std::string& key) {
    static const std::map<std::string, LayoutField> fields = {
        {"editor", env_at::editor}, {"dbms", env_at::dbms},     {"temp", env_at::temp},
        {"select", env_at::select}, {"inmode", env_at::inmode}, {"sever", env_at::sever},
        {"time", env_at::time},     {"auto", env_at::auto_},    {"name", env_at::name},
        {"tel", env_at::tel},       {"fax", env_at::fax},       {"no", env_at::no},
        {"adr", env_at::adr},       {"adr1", env_at::adr1},     {"ets", env_at::ets},
        {"ets1", env_at::ets1},
    };
    return fields.at(key);
}

EnvironmentBytes::EnvironmentBytes() {
    number(env_at::select, 99);
    number(env_at::inmode, 99);
    number(env_at::time, 99);
}

EnvironmentBytes& EnvironmentBytes::string(LayoutField field, const std::string& value) {
    bytes.replace(static_cast<std::size_t>(field.offset), value.size(), value);
    return *this;
}

EnvironmentBytes& EnvironmentBytes::number(LayoutField field, int value) {
    bytes[static_cast<std::size_t>(field.offset)] = static_cast<char>(value & 0xFF);
    bytes[static_cast<std::size_t>(field.offset) + 1] = static_cast<char>((value >> 8) & 0xFF);
    return *this;
}

}  // namespace zortest
