#include "tests/support/book_reader.h"

#include <cstdint>
#include <set>

#include "db/scramble.h"

namespace zortest {

namespace {

// Keys compare as unsigned bytes.
bool ascending(const std::string& a, const std::string& b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x != y) return x < y;
    }
    return false;
}

}  // namespace

std::uint32_t number(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

std::string unscrambled(std::string bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(static_cast<unsigned char>(bytes[i]) ^ (i % 256) ^
                                     zor::default_scramble_constant);
    }
    return bytes;
}

Book read_book(const std::string& key_file, const std::string& record_file) {
    Book book;
    if (key_file.size() % 36 != 0) {
        book.problem = "key file length is no multiple of 36";
        return book;
    }
    if (key_file.empty()) return book;
    std::uint32_t blocks = static_cast<std::uint32_t>(key_file.size() / 36);
    std::uint32_t previous = 0;
    std::set<std::uint32_t> seen;
    for (std::uint32_t b = number(key_file, 0); b != 0;) {
        if (b < 2 || b > blocks || !seen.insert(b).second) {
            book.problem = "bad link to block " + std::to_string(b);
            return book;
        }
        std::size_t at = (b - 1) * 36;
        if (number(key_file, at) != previous || number(key_file, at + 8) != b) {
            book.problem = "prev_block or self_block wrong in block " + std::to_string(b);
            return book;
        }
        std::size_t slot = (b - 1) * 384;
        if (record_file.size() < slot + 384) {
            book.problem = "record slot missing for block " + std::to_string(b);
            return book;
        }
        BookEntry e{unscrambled(key_file.substr(at + 12, 24)),
                    unscrambled(record_file.substr(slot, 384))};
        if (!book.entries.empty() && !ascending(book.entries.back().key, e.key)) {
            book.problem = "keys out of order at block " + std::to_string(b);
            return book;
        }
        if (e.key != e.record.substr(0, 24)) {
            book.problem = "key differs from NAME in block " + std::to_string(b);
            return book;
        }
        book.entries.push_back(std::move(e));
        previous = b;
        b = number(key_file, at + 4);
    }
    return book;
}

std::string address_record(const Fields& f) {
    std::string r(384, ' ');
    auto put = [&](std::size_t offset, const std::string& text) {
        r.replace(offset, text.size(), text);
    };
    put(0, f.name);
    put(24, f.tel);
    put(40, f.fax);
    put(56, f.no);
    put(72, f.adr1);
    put(132, f.adr2);
    put(192, f.etc1);
    put(252, f.etc2);
    r[337] = f.mark;
    r[383] = f.group;
    return r;
}

}  // namespace zortest
