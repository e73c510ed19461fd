// Shared by the database tests: an in-memory data directory with the address database
// open, and expected file bytes built straight from the layout tables (little-endian
// block numbers, keys XORed with their index and the constant), never through db/.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "db/engine.h"
#include "db/scramble.h"
#include "platform/os/file_system.h"
#include "platform/os/forwarding_file_system.h"
#include "platform/testing/memory_file_system.h"

namespace dbtest {

inline constexpr int L = 384;

inline std::string le32(std::uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<char>(v >> (8 * i) & 0xFF);
    return s;
}

// Byte i XOR (i mod 256) XOR the constant.
inline std::string scrambled(std::string_view plain) {
    std::string s(plain);
    for (std::size_t i = 0; i < s.size(); ++i) {
        s[i] = static_cast<char>(static_cast<unsigned char>(s[i]) ^ (i & 0xFF) ^
                                 zor::scramble_constant());
    }
    return s;
}

inline std::string padded(std::string_view text, std::size_t width) {
    std::string s(text);
    s.resize(width, ' ');
    return s;
}

// Header block: first_block, last_appended, free_head, free_tail, 20 reserved zeros.
// The name whose stored form is 24 zero bytes (a freed block's key) under the built-in
// constant: byte i is i XOR 0x55.
inline std::string name_stored_as_zeros() {
    std::string name(24, ' ');
    for (std::size_t i = 0; i < name.size(); ++i)
        name[i] = static_cast<char>(i ^ 0x55);
    return name;
}
inline std::string header_block(std::uint32_t first, std::uint32_t last_appended,
                                std::uint32_t free_head, std::uint32_t free_tail) {
    return le32(first) + le32(last_appended) + le32(free_head) + le32(free_tail) +
           std::string(20, '\0');
}

// Live key block: prev_block, next_block, self_block, the 24-byte key scrambled.
inline std::string key_block(std::uint32_t prev, std::uint32_t next, std::uint32_t self,
                             std::string_view name) {
    return le32(prev) + le32(next) + le32(self) + scrambled(padded(name, 24));
}

inline std::string freed_block(std::uint32_t prev, std::uint32_t next, std::uint32_t self) {
    return le32(prev) + le32(next) + le32(self) + std::string(24, '\0');
}

// An address record: NAME, TEL, then spaces.
inline std::string address_record(std::string_view name, std::string_view tel = "") {
    return padded(padded(name, 24) + padded(tel, 16), L);
}

inline std::string walk_name(const ::testing::TestParamInfo<zor::DbWalk>& info) {
    return info.param == zor::DbWalk::plain ? "plain" : "indexed";
}

// A slot holding the record of name, in plain form: what a recovery would store again.
inline bool some_slot_holds(const std::string& records, std::string_view name) {
    const std::string record = address_record(name);
    for (std::size_t at = L; at + L <= records.size(); at += L) {
        if (scrambled(record) == records.substr(at, L)) return true;
    }
    return false;
}

// The n-th write of the run fails once, with nothing written (or its first `bytes`, as a
// write cut short by a failing disk) and the disk full as the cause; the writes after it go
// through, as overwrites of a full disk's blocks do.
class OneFailedWrite final : public platform::ForwardingFileSystem {
  public:
    using ForwardingFileSystem::ForwardingFileSystem;
    std::int64_t write_at(int handle, std::uint64_t offset, const void* buffer,
                          std::size_t size) override {
        if (writes_++ == fail_at) {
            failed_ = true;
            if (bytes > 0) {
                ForwardingFileSystem::write_at(handle, offset, buffer, std::min(size, bytes));
            }
            return -1;
        }
        failed_ = false;
        return ForwardingFileSystem::write_at(handle, offset, buffer, size);
    }
    int last_error() const override {
        return failed_ ? platform::file_error::kNoSpace : ForwardingFileSystem::last_error();
    }
    std::uint64_t last_written() const override {
        return failed_ ? 0 : ForwardingFileSystem::last_written();
    }
    int writes() const { return writes_; }
    int fail_at = -1;
    std::size_t bytes = 0;

  private:
    int writes_ = 0;
    bool failed_ = false;
};

// A program killed inside its k-th write (counted from 0): that write reaches the file up to
// `bytes` of it (as a write across pages may be cut), and nothing after it changes a file.
class KilledInAWrite final : public platform::ForwardingFileSystem {
  public:
    using ForwardingFileSystem::ForwardingFileSystem;
    std::int64_t write_at(int handle, std::uint64_t offset, const void* buffer,
                          std::size_t size) override {
        const int n = writes_++;
        if (kill_at < 0 || n < kill_at)
            return ForwardingFileSystem::write_at(handle, offset, buffer, size);
        if (n == kill_at && bytes > 0) {
            ForwardingFileSystem::write_at(handle, offset, buffer, std::min(size, bytes));
        }
        return -1;
    }
    int resize(int handle, std::uint64_t length) override {
        if (kill_at >= 0 && writes_ > kill_at) return -1;
        return ForwardingFileSystem::resize(handle, length);
    }
    int writes() const { return writes_; }
    int kill_at = -1;
    std::size_t bytes = 0;

  private:
    int writes_ = 0;
};

class DbTest : public ::testing::Test {
  protected:
    static constexpr const char* base = "/data/ADDRESS";
    static constexpr const char* key_path = "/data/ADDRESS.KEY";
    static constexpr const char* record_path = "/data/ADDRESS.REC";

    DbTest() : scoped_(fs) { fs.make_directory("/data"); }
    ~DbTest() override { zor::db_close_all(); }

    // Opens the address database with the walk of the test.
    void open() { ASSERT_EQ(open_with(walk_kind), 0); }
    std::int16_t open_with(zor::DbWalk how) {
        zor::DbWalk previous = zor::db_set_walk(how);
        std::int16_t result = zor::db_open(platform::file_system(), base, true);
        zor::db_set_walk(previous);
        return result;
    }

    // Stores name (blank-padded to 24) with its record; the engine's result.
    std::int16_t store(std::string_view name, std::string_view tel = "") {
        std::string key = padded(name, 24) + '\0';
        std::string record = address_record(name, tel);
        return zor::db_store(base, key.data(), record.data(), L);
    }

    std::int16_t remove(std::string_view name) {
        std::string key = padded(name, 24) + '\0';
        return zor::db_delete(base, key.data());
    }

    // An ordered walk (record holds blanks) or a key scan (record all zero) for key, taken
    // as written (not padded).  The record's NAME, trimmed, lands in found.
    std::int16_t find(std::string_view key_text, bool scan, std::string* found = nullptr) {
        std::string key(key_text);
        key.resize(25, '\0');
        std::string record(L, scan ? '\0' : ' ');
        std::int16_t result = zor::db_find(base, key.data(), record.data(), L);
        if (found != nullptr) *found = name_of(record);
        return result;
    }

    static std::string name_of(const std::string& record) {
        std::string name = record.substr(0, 24);
        name.erase(name.find_last_not_of(' ') + 1);
        return name;
    }

    // The names db_first/db_next give, in order.
    std::string walk() {
        std::string names;
        std::string record(L, ' ');
        for (int r = zor::db_first(base, record.data(), L); r == 0;
             r = zor::db_next(base, record.data(), L)) {
            names += name_of(record) + " ";
        }
        return names;
    }

    std::string key_file() { return fs.read_file(key_path); }
    std::string record_file() { return fs.read_file(record_path); }
    std::string key_block_at(std::uint32_t n) { return key_file().substr((n - 1) * 36, 36); }
    std::string slot(std::uint32_t n) { return record_file().substr((n - 1) * L, L); }

    platform::MemoryFileSystem fs;
    zor::DbWalk walk_kind = zor::DbWalk::indexed;

  private:
    platform::ScopedFileSystem scoped_;
};

// A fixture run once with each walk.
class BothWalks : public DbTest, public ::testing::WithParamInterface<zor::DbWalk> {
  protected:
    BothWalks() { walk_kind = GetParam(); }
};

}  // namespace dbtest
