#include "tests/support/book_bytes.h"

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

}  // namespace zortest
