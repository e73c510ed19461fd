// zorbat --sync as a program, on the real file system: what the card store shows to the
// other users of the machine.  The collection is theirs to see only when its owner opens
// it, and nothing in it, names of files or UIDs, spells an entry's name, hidden ones above
// all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/os/file_system.h"
#include "tests/zorbat/interchange_fixture.h"

namespace {

using interchangetest::zorbat;

std::string hex(const std::string& bytes, const char* format) {
    std::string out;
    for (unsigned char c : bytes) {
        char h[3];
        std::snprintf(h, sizeof h, format, c);
        out += h;
    }
    return out;
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

TEST(SyncCommandLine, TheCardStoreTellsOthersNothingOfTheEntries) {
    const zortest::ScopedUmask umask(022);  // as most users have it
    zortest::TempDir dir;
    const std::vector<std::string> names = {"秘密 太郎", "山田 花子", "Smith John"};
    interchangetest::make_book(
        dir, {zortest::address_record({.name = names[0], .tel = "1", .group = 'A'}),
              zortest::address_record({.name = names[1], .tel = "2"}),
              zortest::address_record({.name = names[2], .tel = "3"})});
    interchangetest::write_password_table(dir, {{'A', "secret"}});
    const zortest::RunResult run = zorbat(dir, {"--sync"}, {{"ZORLAN_PASSWORD", "secret"}});
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;

    EXPECT_EQ(zortest::file_mode(dir.file("CARDS")), 0700u)
        << "the collection lists nobody's names but to its owner";
    std::vector<platform::DirectoryItem> items;
    ASSERT_EQ(platform::host_file_system().list_directory(dir.file("CARDS"), items), 0);
    int cards = 0;
    for (const platform::DirectoryItem& item : items) {
        if (!item.name.ends_with(".vcf")) continue;
        ++cards;
        const std::string text = zortest::read_file(dir.file("CARDS/" + item.name));
        const std::size_t at = text.find("\r\nUID:") + 6;
        const std::string uid = text.substr(at, text.find("\r\n", at) - at);
        for (const std::string& name : names) {
            for (const std::string& spelt : {hex(name, "%02X"), hex(name, "%02x")}) {
                EXPECT_EQ(lower(item.name).find(lower(spelt)), std::string::npos) << item.name;
                EXPECT_EQ(lower(uid).find(lower(spelt)), std::string::npos) << uid;
            }
        }
        EXPECT_EQ(item.name, uid + ".vcf") << "a new card is named after its UID";
    }
    EXPECT_EQ(cards, 3);
}

}  // namespace
