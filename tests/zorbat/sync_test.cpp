// zorbat --sync in-process on the in-memory file system: the book in /data, its card store
// /data/CARDS.  Changes on each side reach the other; a rename keeps the card; both sides
// changed keeps both; cards that cannot be entries, and hidden entries, are left alone.
#include <gtest/gtest.h>

#include <map>

#include "db/engine.h"
#include "tests/support/book_reader.h"
#include "tests/zorbat/batch_machine.h"
#include "tests/zorbat/rebuild_fixture.h"
#include "zorbat/driver.h"

namespace {

using rebuildtest::kBase;
using rebuildtest::kKeyFile;
using rebuildtest::kRecordFile;
using rebuildtest::padded;

constexpr const char* kCards = "/data/CARDS";

// A card's text: UTF-8, where the tests' other literals are Shift-JIS.
std::string u(const char8_t* utf8) {
    return reinterpret_cast<const char*>(utf8);
}

std::string record(const zortest::Fields& f) {
    return zortest::address_record(f);
}

class Sync : public ::testing::Test, protected zortest::BatchMachine {
  protected:
    void SetUp() override {
        fs.make_directory("/zor");
        fs.make_directory("/data");
        fs.write_file("/zor/ZORLAN.cfg", "dbms\t\t/data/\t\n");
        env.set_own_path("/zor/zorbat");
    }
    void TearDown() override { zor::db_close_all(); }

    int sync(std::vector<std::string> more = {}) {
        console.out.clear();
        console.err.clear();
        std::vector<std::string> words = {"--sync"};
        words.insert(words.end(), more.begin(), more.end());
        return zorbat::zorbat_main(words);
    }
    void store(std::string r) {
        ASSERT_GE(zor::db_open(kBase, true), 0);
        std::string key = r.substr(0, 24);
        ASSERT_GE(zor::db_store(kBase, key.data(), r.data(), 384), 0);
        zor::db_close(kBase);
    }
    void remove(const std::string& name) {
        ASSERT_GE(zor::db_open(kBase, true), 0);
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
        for (int line = 0; line < 3 && end != std::string::npos; ++line)
            end = console.out.find('\n', end + 1);
        return console.out.substr(at, end == std::string::npos ? end : end + 1 - at);
    }
    static std::string counted(int to_book_added, int to_book_changed, int to_book_removed,
                               int card_added, int card_changed, int card_removed,
                               int conflicts = 0, int unsettled = 0, int renamed_cards = 0,
                               int hidden = 0) {
        char text[512];
        std::snprintf(text, sizeof text,
                      "  住所録へ: 追加 %d 件、変更 %d 件、改名 0 件、削除 %d 件\n"
                      "  カードへ: 追加 %d 件、変更 %d 件、改名 %d 件、削除 %d 件\n"
                      "  衝突 %d 件、未解決 %d 件、見えない組のカード %d 件\n",
                      to_book_added, to_book_changed, to_book_removed, card_added, card_changed,
                      renamed_cards, card_removed, conflicts, unsettled, hidden);
        return text;
    }
};

const std::string kYamada = "山田 太郎";
const std::string kYamadaUid = "zorlan-8E5293632091BE9859";

TEST_F(Sync, TheFirstSyncWritesACardPerEntryAndTheNextChangesNothing) {
    store(record(
        {.name = kYamada, .tel = "03-1234-5678", .adr1 = "東京都千代田区1-1", .etc1 = "社長"}));
    store(record({.name = "Smith, John", .fax = "555-1234", .etc2 = "met in 1999"}));
    ASSERT_EQ(sync(), 0) << console.err;
    EXPECT_EQ(counts(), counted(0, 0, 0, 2, 0, 0));
    EXPECT_EQ(fs.read_file("/data/CARDS/displayname"), "zorlan");
    EXPECT_EQ(card(kYamadaUid + ".vcf"),
              "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + kYamadaUid +
                  u(u8"\r\nFN:山田 太郎\r\nN:山田;太郎;;;\r\n"
                    "TEL;TYPE=VOICE:03-1234-5678\r\n"
                    "ADR:;;東京都千代田区1-1;;;;\r\nNOTE:社長\r\nEND:VCARD\r\n"));
    const std::string smith = card_with("FN:Smith\\, John");
    EXPECT_NE(card(smith).find("N:John;Smith\\,;;;\r\n"), std::string::npos) << card(smith);
    EXPECT_NE(card(smith).find("TEL;TYPE=FAX:555-1234\r\nNOTE:\\nmet in 1999\r\n"),
              std::string::npos)
        << card(smith);

    const auto before = cards();
    fs.start_recording();
    ASSERT_EQ(sync(), 0) << console.err;
    fs.stop_recording();
    EXPECT_EQ(counts(), counted(0, 0, 0, 0, 0, 0));
    EXPECT_EQ(cards(), before);
    for (const auto& w : fs.writes())
        EXPECT_EQ(w.path.find("CARDS/"), std::string::npos) << "wrote " << w.path;
}

TEST_F(Sync, ACardFromElsewhereComesInAndGoesBackWithEveryPropertyAfterAnEdit) {
    store(record({.name = "既存"}));
    ASSERT_EQ(sync(), 0);
    const std::string phone_card =
        u(u8"BEGIN:VCARD\r\nVERSION:3.0\r\nUID:phone-1\r\nFN:佐藤 花子\r\nN:佐藤;花子;;;\r\n"
          "X-PHONETIC-LAST-NAME:さとう\r\nX-PHONETIC-FIRST-NAME:はなこ\r\n"
          "item1.EMAIL;TYPE=INTERNET:hanako@example.jp\r\nBDAY:1990-04-01\r\n"
          "TEL;TYPE=CELL:090-1111-2222\r\nTEL;TYPE=WORK:03-3333-4444\r\n"
          "TEL;TYPE=HOME;TYPE=PREF:03-5555-6666\r\n"
          "NOTE:a very long line of notes that goes on and on so that it is folded \r\n"
          " by the phone\r\nX-ANDROID-CUSTOM:vnd.android.cursor.item/nickname;はな\r\n"
          "END:VCARD\r\n");
    put_card("phone-1.vcf", phone_card);
    ASSERT_EQ(sync(), 0) << console.err;
    EXPECT_EQ(counts(), counted(1, 0, 0, 0, 0, 0));
    const std::string entry = entries().at("佐藤 花子");
    EXPECT_EQ(entry.substr(24, 16), padded("03-5555-6666").substr(0, 16)) << "the preferred one";
    EXPECT_EQ(entry.substr(192, 14), "さとう はなこ ");
    EXPECT_EQ(card("phone-1.vcf"), phone_card) << "a card taken in is not written";

    std::string changed = entry;
    changed.replace(24, 16, padded("03-7777-8888").substr(0, 16));
    store(changed);
    ASSERT_EQ(sync(), 0) << console.err;
    EXPECT_EQ(counts(), counted(0, 0, 0, 0, 1, 0));
    std::string expected = phone_card;
    expected.replace(expected.find("TEL;TYPE=HOME;TYPE=PREF:03-5555-6666"), 36,
                     "TEL;TYPE=HOME;TYPE=PREF:03-7777-8888");
    EXPECT_EQ(card("phone-1.vcf"), expected) << "only the number changed";
}

TEST_F(Sync, ADeletionOnEitherSideReachesTheOther) {
    store(record({.name = "A"}));
    store(record({.name = "B"}));
    ASSERT_EQ(sync(), 0);
    ASSERT_EQ(cards().size(), 2u);
    fs.remove("/data/CARDS/zorlan-41.vcf");
    remove("B");
    ASSERT_EQ(sync(), 0) << console.err;
    EXPECT_EQ(counts(), counted(0, 0, 1, 0, 0, 1));
    EXPECT_TRUE(entries().empty());
    EXPECT_TRUE(cards().empty());
}

TEST_F(Sync, ARenameInTheBookKeepsTheCardItsUidAndItsOtherProperties) {
    store(record({.name = "鈴木 一郎", .tel = "1"}));
    ASSERT_EQ(sync(), 0);
    const std::string file = card_with(u(u8"FN:鈴木 一郎"));
    std::string text = card(file);
    text.insert(text.find("END:VCARD"), "EMAIL:ichiro@example.jp\r\n");
    put_card(file, text);
    ASSERT_EQ(sync(), 0);
    // zorlan's update: the entry under its new name first, then the old name deleted.
    store(record({.name = "鈴木 一朗", .tel = "1"}));
    remove("鈴木 一郎");
    ASSERT_EQ(sync(), 0) << console.err;
    EXPECT_EQ(counts(), counted(0, 0, 0, 0, 0, 0, 0, 0, 1));
    ASSERT_EQ(cards().size(), 1u);
    const std::string renamed = card(file);
    EXPECT_NE(renamed.find("UID:zorlan-"), std::string::npos);
    EXPECT_NE(renamed.find(u(u8"FN:鈴木 一朗\r\nN:鈴木;一朗;;;\r\n")), std::string::npos)
        << renamed;
    EXPECT_NE(renamed.find("EMAIL:ichiro@example.jp"), std::string::npos);
    std::string expected = text;
    for (std::size_t at; (at = expected.find(u(u8"一郎"))) != std::string::npos;)
        expected.replace(at, u(u8"一郎").size(), u(u8"一朗"));
    EXPECT_EQ(renamed, expected) << "FN and N only";
}

TEST_F(Sync, BothSidesChangedKeepsBothAndNamesThem) {
    store(record({.name = kYamada, .tel = "1"}));
    ASSERT_EQ(sync(), 0);
    const std::string file = kYamadaUid + ".vcf";
    std::string theirs = card(file);
    theirs.replace(theirs.find("VOICE:1"), 7, "VOICE:2");
    theirs.insert(theirs.find("END:VCARD"), "EMAIL:taro@example.jp\r\n");
    put_card(file, theirs);
    store(record({.name = kYamada, .tel = "3"}));

    EXPECT_EQ(sync(), zorbat::kExitUnsettled) << console.err;
    EXPECT_EQ(counts(), counted(0, 0, 0, 0, 0, 0, 1, 0));
    const std::string copy = kYamadaUid + "-conflict.vcf";
    EXPECT_NE(console.out.find(
                  "衝突 山田 太郎: 住所録とカードの両方で変更されていました。住所録の内容を " +
                  file + " に書き、相手のカードは " + copy + " に残しました。\n"),
              std::string::npos)
        << console.out;
    EXPECT_EQ(entries().at(kYamada).substr(24, 1), "3") << "the book's entry stays";
    EXPECT_NE(card(file).find("TEL;TYPE=VOICE:3\r\n"), std::string::npos);
    EXPECT_NE(card(file).find("EMAIL:taro@example.jp"), std::string::npos);
    std::string kept = theirs;
    kept.replace(kept.find("UID:" + kYamadaUid), 4 + kYamadaUid.size(),
                 "UID:" + kYamadaUid + "-conflict");
    EXPECT_EQ(card(copy), kept) << "the other side's card as it was, under a UID of its own";

    // Until it is settled, the copy stays and is named; deleting it settles it.
    EXPECT_EQ(sync(), zorbat::kExitUnsettled);
    EXPECT_NE(
        console.out.find("未解決 " + copy + ": 氏名 山田 太郎 は住所録の別のカードの項目です。"),
        std::string::npos)
        << console.out;
    EXPECT_EQ(card(copy), kept);
    fs.remove("/data/CARDS/" + copy);
    EXPECT_EQ(sync(), 0);
    EXPECT_EQ(entries().size(), 1u);
}

TEST_F(Sync, CardsThatCannotBeEntriesStayAsTheyAreAndAreNamed) {
    store(record({.name = "A", .tel = "1"}));
    ASSERT_EQ(sync(), 0);
    const std::map<std::string, std::string> odd = {
        {"two.vcf", "BEGIN:VCARD\r\nFN:X\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:Y\r\nEND:VCARD\r\n"},
        {"noname.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nTEL:1\r\nEND:VCARD\r\n"},
        {"cut.vcf", "BEGIN:VCARD\r\nFN:Z\r\n"},
        {"other.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:x\r\nFN:A\r\nTEL:2\r\nEND:VCARD\r\n"},
    };
    for (const auto& [file, text] : odd)
        put_card(file, text);
    put_card("half.vcf.tmp", "BEGIN:VCARD\r\nFN:T\r\n");
    put_card("notes", "no card");
    EXPECT_EQ(sync(), zorbat::kExitUnsettled);
    EXPECT_NE(console.out.find("未解決 two.vcf: 一枚の vCard として読めません。"),
              std::string::npos);
    EXPECT_NE(console.out.find("未解決 cut.vcf: 一枚の vCard として読めません。"),
              std::string::npos);
    EXPECT_NE(console.out.find("未解決 noname.vcf: 氏名がありません。"), std::string::npos);
    EXPECT_NE(console.out.find("未解決 other.vcf: 氏名 A は住所録の別のカードの項目です。"),
              std::string::npos);
    EXPECT_EQ(counts(), counted(0, 0, 0, 0, 0, 0, 0, 4));
    for (const auto& [file, text] : odd)
        EXPECT_EQ(card(file), text);
    EXPECT_EQ(entries().size(), 1u);
    EXPECT_EQ(entries().at("A").substr(24, 1), "1");
}

TEST_F(Sync, HiddenEntriesAreSyncedOnlyByARunThatCanSeeThem) {
    store(record({.name = "Open"}));
    store(record({.name = "Secret", .tel = "1", .group = 'A'}));
    std::string rec = fs.read_file(kRecordFile);
    rec.replace(0, 384, rebuildtest::password_table());
    fs.write_file(kRecordFile, rec);

    ASSERT_EQ(sync(), 0);
    EXPECT_EQ(cards().size(), 1u);
    env.set("ZORLAN_PASSWORD", "secret");
    ASSERT_EQ(sync(), 0) << console.err;
    EXPECT_EQ(counts(), counted(0, 0, 0, 1, 0, 0));
    const std::string file = card_with("FN:Secret");
    ASSERT_NE(file, "");
    EXPECT_NE(card(file).find("X-ZORLAN-GROUP:A\r\n"), std::string::npos);

    // A run without the password neither removes the card nor takes its change.
    env.unset("ZORLAN_PASSWORD");
    std::string changed = card(file);
    changed.replace(changed.find("VOICE:1"), 7, "VOICE:2");
    put_card(file, changed);
    ASSERT_EQ(sync(), 0);
    EXPECT_EQ(card(file), changed);
    EXPECT_EQ(entries().at("Secret").substr(24, 1), "1");
    // A card without the group property keeps the entry in its group.
    env.set("ZORLAN_PASSWORD", "secret");
    changed.erase(changed.find("X-ZORLAN-GROUP:A\r\n"), 18);
    put_card(file, changed);
    ASSERT_EQ(sync(), 0);
    EXPECT_EQ(entries().at("Secret").substr(24, 1), "2");
    EXPECT_EQ(entries().at("Secret")[383], 'A');
}

TEST_F(Sync, AnotherCollectionHasAStateOfItsOwn) {
    store(record({.name = "A"}));
    fs.make_directory("/khard");
    ASSERT_EQ(sync({"/khard"}), 0) << console.err;
    EXPECT_EQ(cards("/khard").size(), 1u);
    EXPECT_FALSE(fs.directory_exists(kCards));
    ASSERT_EQ(sync(), 0);
    EXPECT_EQ(cards().size(), 1u);
    EXPECT_EQ(sync({"/nowhere"}), zorbat::kExitFailed);
    EXPECT_EQ(console.err, "/nowhere はカードのディレクトリ (vdir) ではありません。\n");
}

TEST_F(Sync, Version4CardsCarryTheReadingAsSortAs) {
    fs.make_directory(kCards);
    put_card("p.vcf", u(u8"BEGIN:VCARD\r\nVERSION:4.0\r\nFN:田中 一\r\nN:田中;一;;;\r\n"
                        "SOUND;X-IRMC-N:たなか;はじめ;;;\r\nEND:VCARD\r\n"));
    ASSERT_EQ(sync({"--vcard-version", "4.0"}), 0) << console.err;
    std::string entry = entries().at("田中 一");
    entry.replace(24, 1, "9");
    store(entry);
    store(record({.name = "新しい人"}));
    ASSERT_EQ(sync(), 0) << console.err;
    // A card written without a UID gets one, after its version.
    std::string written = card("p.vcf");
    ASSERT_EQ(written.find("BEGIN:VCARD\r\nVERSION:4.0\r\nUID:zorlan-"), 0u) << written;
    written.erase(26, written.find("\r\n", 26) + 2 - 26);
    EXPECT_EQ(
        written,
        u(u8"BEGIN:VCARD\r\nVERSION:4.0\r\nFN:田中 一\r\nN;SORT-AS=\"たなか,はじめ\":田中;一;;;\r\n"
          "SOUND;X-IRMC-N:たなか;はじめ;;;\r\nTEL:9\r\nX-PHONETIC-LAST-NAME:たなか\r\n"
          "X-PHONETIC-FIRST-NAME:はじめ\r\nEND:VCARD\r\n"));
    EXPECT_NE(card(card_with(u(u8"FN:新しい人"))).find("VERSION:4.0"), std::string::npos);
}

}  // namespace
