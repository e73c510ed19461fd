// Shared by the tests of the rebuild jobs: zorbat in-process on the in-memory file system
// with the book in /data and the work directory /scratch; books made through the engine, as
// zorlan makes them, and read back through the independent reading of book_reader.h.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "db/engine.h"
#include "platform/testing/fake_machine.h"
#include "tests/support/book_bytes.h"
#include "tests/support/book_reader.h"
#include "zorbat/driver.h"

namespace rebuildtest {

inline constexpr const char* kBase = "/data/ADDRESS";
inline constexpr const char* kKeyFile = "/data/ADDRESS.KEY";
inline constexpr const char* kRecordFile = "/data/ADDRESS.REC";

inline std::string padded(const std::string& name) {
    std::string s = name;
    s.resize(24, ' ');
    return s;
}

// "Name" and a number, 24 bytes: one name of a numbered series.
inline std::string numbered(const char* stem, int i) {
    return padded(std::string(stem) + std::to_string(1000 + i).substr(1));
}

// A password table of the layout: entry 0 with group "A" and a password, the others free.
inline std::string password_table() {
    return zortest::password_table_bytes({{'A', "secret"}});
}

// The file layouts, from the tests' own tables: little-endian block numbers, spans XORed
// with their index and the built-in constant 0x55.
inline std::string le32(std::uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i) & 0xFF);
    return s;
}
inline std::string scrambled(std::string s) {
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<char>(static_cast<unsigned char>(s[i]) ^ (i & 0xFF) ^ 0x55);
    return s;
}
// The key file of a book whose entries (plain records, ascending) were stored in key order
// into an empty database: blocks 2, 3, ... in a chain, the last one last appended.
inline std::string key_file_of(const std::vector<std::string>& records) {
    if (records.empty()) return "";
    auto n = static_cast<std::uint32_t>(records.size());
    std::string file =
        le32(2) + le32(n > 1 ? n + 1 : 2) + le32(0) + le32(0) + std::string(20, '\0');
    for (std::uint32_t j = 0; j < n; ++j) {
        file += le32(j == 0 ? 0 : j + 1) + le32(j + 1 == n ? 0 : j + 3) + le32(j + 2) +
                scrambled(records[j].substr(0, 24));
    }
    return file;
}
inline std::string record_file_of(const std::string& slot1,
                                  const std::vector<std::string>& records) {
    std::string file = slot1;
    for (const std::string& r : records)
        file += scrambled(r);
    return file;
}

// The three counts of the check's report.
inline std::string check_counts(int registered, int readable) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "\n登録されている件数            %6d\n"
                  "DataBaseとして読み込める件数  %6d\n"
                  "不正なレコード件数            %6d\n",
                  registered, readable, registered - readable);
    return text;
}

class RebuildTest : public ::testing::Test, protected platform::FakeMachine {
  protected:
    void SetUp() override {
        fs.make_directory("/zor");
        fs.make_directory("/data");
        fs.make_directory("/scratch");
        fs.write_file("/zor/ZORLAN.cfg", "dbms\t\t/data/\t\ntemp\t\t/scratch/\t\n");
        env.set_own_path("/zor/zorbat");
    }
    void TearDown() override { zor::db_close_all(); }

    int zorbat(const std::string& option) {
        console.out.clear();
        console.err.clear();
        return zorbat::zorbat_main({option});
    }

    // Stores the records in this order through the engine; a record whose name is in
    // deleted is deleted again afterwards.  Slot 1 gets the test's password table.
    void make_book(const std::vector<std::string>& records,
                   const std::vector<std::string>& deleted = {}) {
        ASSERT_EQ(zor::db_open(platform::file_system(), kBase, true), 0);
        for (std::string r : records) {
            std::string key = r.substr(0, 24);
            ASSERT_GE(zor::db_store(kBase, key.data(), r.data(), 384), 0);
        }
        for (std::string name : deleted) {
            ASSERT_EQ(zor::db_delete(kBase, name.data()), zor::db_changed);
        }
        zor::db_close(kBase);
        set_password_table();
    }
    void set_password_table() {
        std::string rec = fs.read_file(kRecordFile);
        rec.replace(0, 384, password_table());
        fs.write_file(kRecordFile, rec);
    }

    zortest::Book book() { return zortest::read_book(key_file(), record_file()); }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const zortest::BookEntry& e : book().entries)
            out.push_back(e.key);
        return out;
    }
    std::string key_file() { return fs.read_file(kKeyFile); }
    std::string record_file() { return fs.read_file(kRecordFile); }

    // Every file in the data and work directories that is not the book's own.
    std::vector<std::string> leftovers() {
        std::vector<std::string> found;
        for (const char* path : {"/data/ADDRESS.NRC", "/data/ADDRESS.NKY", "/data/ADDRESS.BLD",
                                 "/data/ADDRESS.INS", "/data/ADDRESS.$$$", "/scratch/zornew.key",
                                 "/scratch/zornew.rec", "/scratch/zorfix"}) {
            if (fs.file_exists(path)) found.push_back(path);
        }
        return found;
    }
};

}  // namespace rebuildtest
