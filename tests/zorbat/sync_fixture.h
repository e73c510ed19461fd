// Shared by the tests of zorbat --sync: zorbat in-process on the in-memory file system, the
// book in /data and its card store /data/CARDS; entries stored through the engine and read
// back through the independent reading of book_reader.h; the cards as files.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "db/engine.h"
#include "platform/testing/fake_machine.h"
#include "tests/support/book_reader.h"
#include "tests/zorbat/rebuild_fixture.h"
#include "zorbat/driver.h"

namespace synctest {

using rebuildtest::kBase;
using rebuildtest::kKeyFile;
using rebuildtest::kRecordFile;
using rebuildtest::padded;

// Puts a whole sync on a fake machine, so that a test can change either side, run the program and
// look at both. Book changes go through the engine, which is opened and closed around each one,
// while cards are written straight into the file system. Results are read from the files
// themselves, and the summary from the console text of the latest sync.
inline constexpr const char* kCards = "/data/CARDS";

// A card's text: UTF-8, where the tests' other literals are Shift-JIS.
inline std::string u(const char8_t* utf8) {
    // A char8_t literal doesn't convert to const char* by itself; the cast changes the type and
    // leaves the bytes as they are.
    return reinterpret_cast<const char*>(utf8);
}

inline std::string record(const zortest::Fields& f) {
    return zortest::address_record(f);
}

class SyncTest : public ::testing::Test, protected platform::FakeMachine {
  protected:
    // The crash tests call this again after putting a new, empty file system in place, so whatever
    // a run needs on disk has to be made here.
    void SetUp() override {
        fs.make_directory("/zor");
        fs.make_directory("/data");
        fs.write_file("/zor/ZORLAN.cfg", "dbms\t\t/data/\t\n");
        env.set_own_path("/zor/zorbat");
    }
    // The engine's open books live outside the fixture, and a failed ASSERT in store() or remove()
    // returns before db_close.
    void TearDown() override { zor::db_close_all(); }

    int sync(std::vector<std::string> more = {}) {
        // Without this, counts() could find the summary of an earlier sync.
        console.out.clear();
        console.err.clear();
        std::vector<std::string> words = {"--sync"};
        words.insert(words.end(), more.begin(), more.end());
        return zorbat::zorbat_main(words);
    }
    void store(std::string r) {
        ASSERT_GE(zor::db_open(platform::file_system(), kBase, true), 0);
        // The name field, the first 24 bytes, is the key. The record must hold at least 384 bytes,
        // as that many are handed over.
        std::string key = r.substr(0, 24);
        ASSERT_GE(zor::db_store(kBase, key.data(), r.data(), 384), 0);
        zor::db_close(kBase);
    }
    void remove(const std::string& name) {
        ASSERT_GE(zor::db_open(platform::file_system(), kBase, true), 0);
        std::string key = padded(name);
        ASSERT_EQ(zor::db_delete(kBase, key.data()), zor::db_changed);
        zor::db_close(kBase);
    }
    std::map<std::string, std::string> entries() {
        zortest::Book book = zortest::read_book(fs.read_file(kKeyFile), fs.read_file(kRecordFile));
        EXPECT_EQ(book.problem, "");
        std::map<std::string, std::string> out;
        for (const zortest::BookEntry& e : book.entries) {
            std::string name = e.key;
            // "A" and 23 spaces: the last other character is at 0, so erasing starts at 1. A key
            // all of spaces gives npos + 1, which is 0, and becomes empty.
            name.erase(name.find_last_not_of(' ') + 1);
            out[name] = e.record;
        }
        return out;
    }
    // The card files of the store, by name.
    std::map<std::string, std::string> cards(const char* dir = kCards) {
        std::vector<platform::DirectoryItem> items;
        fs.list_directory(dir, items);
        std::map<std::string, std::string> out;
        for (const platform::DirectoryItem& item : items) {
            if (item.name.ends_with(".vcf"))
                out[item.name] = fs.read_file(std::string(dir) + "/" + item.name);
        }
        return out;
    }
    // The one card file whose text holds what.
    std::string card_with(const std::string& what) {
        // Stays empty when no card matches. The match is on any part of the text: "FN:D" is also
        // found in "FN:D2", so end the name with "\r\n" where that matters.
        std::string found;
        for (const auto& [name, text] : cards()) {
            if (text.find(what) != std::string::npos) {
                EXPECT_EQ(found, "") << "two cards hold " << what;
                found = name;
            }
        }
        return found;
    }
    std::string card(const std::string& file) {
        return fs.read_file(std::string(kCards) + "/" + file);
    }
    void put_card(const std::string& file, const std::string& text) {
        fs.write_file(std::string(kCards) + "/" + file, text);
    }
    // "同期 ..." and the three count lines of the summary.
    std::string counts() {
        const std::size_t at = console.out.find("  住所録へ");
        if (at == std::string::npos) return console.out;
        std::size_t end = at;
        // Each search starts one past the last newline found, so end stops at the third line's
        // newline, which the result includes.
        for (int line = 0; line < 3 && end != std::string::npos; ++line)
            end = console.out.find('\n', end + 1);
        return console.out.substr(at, end == std::string::npos ? end : end + 1 - at);
    }
    static std::string counted(int to_book_added, int to_book_changed, int to_book_removed,
                               int card_added, int card_changed, int card_removed,
                               int conflicts = 0, int unsettled = 0, int renamed_cards = 0,
                               int hidden = 0) {
        char text[512];
        // Arguments don't follow the printed order: renamed_cards comes late in the list but
        // prints between changed and removed.
        std::snprintf(text, sizeof text,
                      "  住所録へ: 追加 %d 件、変更 %d 件、改名 0 件、削除 %d 件\n"
                      "  カードへ: 追加 %d 件、変更 %d 件、改名 %d 件、削除 %d 件\n"
                      "  衝突 %d 件、未解決 %d 件、見えない組のカード %d 件\n",
                      to_book_added, to_book_changed, to_book_removed, card_added, card_changed,
                      renamed_cards, card_removed, conflicts, unsettled, hidden);
        return text;
    }
};

}  // namespace synctest
