// zorbat --sync in-process on the in-memory file system: the book in /data, its card store
// /data/CARDS.  Changes on each side reach the other; a rename keeps the card; both sides
// changed keeps both; cards that cannot be entries, and hidden entries, are left alone.
#include "interchange/vcard_card.h"
#include "platform/os/forwarding_file_system.h"
#include "tests/zorbat/sync_fixture.h"

namespace {

using namespace synctest;

class Sync : public SyncTest {};

const std::string kYamada = "山田 太郎";

// The UID of a card's text.
std::string uid_of(const std::string& text) {
    const std::size_t at = text.find("\r\nUID:");
    if (at == std::string::npos) return "";
    return text.substr(at + 6, text.find("\r\n", at + 6) - at - 6);
}

TEST_F(Sync, TheFirstSyncWritesACardPerEntryAndTheNextChangesNothing) {
    store(record(
        {.name = kYamada, .tel = "03-1234-5678", .adr1 = "東京都千代田区1-1", .etc1 = "社長"}));
    store(record({.name = "Smith, John", .fax = "555-1234", .etc2 = "met in 1999"}));
    ASSERT_EQ(sync(), 0) << console.err;
    EXPECT_EQ(counts(), counted(0, 0, 0, 2, 0, 0));
    EXPECT_EQ(fs.read_file("/data/CARDS/displayname"), "zorlan");
    // A new card: a UID of its own (nothing of the name), its file named after it.
    const std::string yamada = card_with(u(u8"FN:山田 太郎"));
    const std::string yamada_uid = uid_of(card(yamada));
    EXPECT_EQ(yamada, yamada_uid + ".vcf");
    EXPECT_EQ(yamada_uid.size(), 36u) << yamada_uid;
    EXPECT_EQ(card(yamada), "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + yamada_uid +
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
        EXPECT_EQ(w.path.find("CARDS"), std::string::npos) << "wrote " << w.path;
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
    fs.remove(std::string(kCards) + "/" + card_with("FN:A\r\n"));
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
    const std::string uid = uid_of(text);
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
    EXPECT_EQ(uid_of(renamed), uid);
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
    const std::string file = card_with(u(u8"FN:山田 太郎"));
    const std::string uid = uid_of(card(file));
    std::string theirs = card(file);
    theirs.replace(theirs.find("VOICE:1"), 7, "VOICE:2");
    theirs.insert(theirs.find("END:VCARD"), "EMAIL:taro@example.jp\r\n");
    put_card(file, theirs);
    store(record({.name = kYamada, .tel = "3"}));

    EXPECT_EQ(sync(), zorbat::kExitUnsettled) << console.err;
    EXPECT_EQ(counts(), counted(0, 0, 0, 0, 0, 0, 1, 0));
    const std::string copy = uid + "-conflict.vcf";
    EXPECT_NE(console.out.find(
                  "衝突 山田 太郎: 住所録とカードの両方で変更されていました。住所録の内容を " +
                  file + " に書き、相手のカードは " + copy + " に残しました。\n"),
              std::string::npos)
        << console.out;
    EXPECT_EQ(entries().at(kYamada).substr(24, 1), "3") << "the book's entry stays";
    EXPECT_NE(card(file).find("TEL;TYPE=VOICE:3\r\n"), std::string::npos);
    EXPECT_NE(card(file).find("EMAIL:taro@example.jp"), std::string::npos);
    std::string kept = theirs;
    kept.replace(kept.find("UID:" + uid), 4 + uid.size(), "UID:" + uid + "-conflict");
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
    ASSERT_EQ(written.find("BEGIN:VCARD\r\nVERSION:4.0\r\nUID:"), 0u) << written;
    written.erase(26, written.find("\r\n", 26) + 2 - 26);
    EXPECT_EQ(
        written,
        u(u8"BEGIN:VCARD\r\nVERSION:4.0\r\nFN:田中 一\r\nN;SORT-AS=\"たなか,はじめ\":田中;一;;;\r\n"
          "SOUND;X-IRMC-N:たなか;はじめ;;;\r\nTEL:9\r\nX-PHONETIC-LAST-NAME:たなか\r\n"
          "X-PHONETIC-FIRST-NAME:はじめ\r\nEND:VCARD\r\n"));
    EXPECT_NE(card(card_with(u(u8"FN:新しい人"))).find("VERSION:4.0"), std::string::npos);
}

TEST_F(Sync, AnImportOfAVdirKeepsEveryCardWholeAndTheExportWritesThem) {
    fs.make_directory("/in");
    const std::string card_a =
        u(u8"BEGIN:VCARD\r\nVERSION:3.0\r\nUID:a\r\nFN:青木 一\r\nTEL:1\r\n"
          "EMAIL:a@example.jp\r\nSOUND;X-IRMC-N:あおき;はじめ;;;\r\nEND:VCARD\r\n");
    fs.write_file("/in/a.vcf", card_a);
    fs.write_file("/in/b.vcf", "BEGIN:VCARD\nVERSION:4.0\nFN:B\nBDAY:2000-01-01\nEND:VCARD");
    fs.write_file("/in/c.vcf.tmp", "BEGIN:VCARD\r\nFN:C\r\n");
    console.out.clear();
    ASSERT_EQ(zorbat::zorbat_main({"--import", "/in"}), 0) << console.err;
    EXPECT_EQ(entries().size(), 2u);
    EXPECT_EQ(card("a.vcf"), card_a) << "kept as it came";
    const std::string b = card_with("BDAY:2000-01-01");
    ASSERT_NE(b, "");
    EXPECT_NE(card(b).find("\nUID:" + b.substr(0, b.size() - 4) + "\r\nFN:B\n"), std::string::npos)
        << card(b);
    ASSERT_EQ(sync(), 0) << console.err;
    EXPECT_EQ(counts(), counted(0, 0, 0, 0, 0, 0)) << "the import left both sides in step";

    console.out.clear();
    ASSERT_EQ(zorbat::zorbat_main({"--export", "vcard"}), 0);
    EXPECT_NE(console.out.find("EMAIL:a@example.jp\r\n"), std::string::npos) << console.out;
    EXPECT_NE(
        console.out.find(u(u8"X-PHONETIC-LAST-NAME:あおき\r\nX-PHONETIC-FIRST-NAME:はじめ\r\n")),
        std::string::npos);
    EXPECT_NE(console.out.find("BDAY:2000-01-01"), std::string::npos);
}

TEST_F(Sync, ACardWithoutUidGetsOneWhenItComesIn) {
    fs.make_directory(kCards);
    const std::string phone =
        u(u8"BEGIN:VCARD\r\nVERSION:3.0\r\nFN:木村 一\r\nTEL:1\r\n"
          u8"X-PHONE-THING:keep me\r\nEND:VCARD\r\n");
    put_card("from-phone.vcf", phone);
    ASSERT_EQ(sync(), 0) << console.err;
    EXPECT_EQ(counts(), counted(1, 0, 0, 0, 0, 0));
    // A server takes no card without one: the card gets a UID, and nothing else changes.
    const std::string written = card("from-phone.vcf");
    const std::size_t at = written.find("\r\nUID:");
    ASSERT_NE(at, std::string::npos) << written;
    const std::size_t end = written.find("\r\n", at + 2);
    EXPECT_GT(end - at, 8u);
    std::string rest = written;
    rest.erase(at, end - at);
    EXPECT_EQ(rest, phone);
    ASSERT_EQ(sync(), 0);
    EXPECT_EQ(counts(), counted(0, 0, 0, 0, 0, 0));
    EXPECT_EQ(card("from-phone.vcf"), written) << "the UID stays";
}

TEST_F(Sync, ANoteLongerThanTheRemarksIsKeptWhenTheBookRewritesIt) {
    fs.make_directory(kCards);
    const std::string note =
        u(u8"とても長いメモです。備考欄の六十バイトには入りきらないほど長い"
          u8"文章が続きます。まだ続きます。");
    put_card("p.vcf", u(u8"BEGIN:VCARD\r\nVERSION:3.0\r\nUID:p\r\nFN:長井 一\r\nNOTE:") + note +
                          "\r\nEND:VCARD\r\n");
    ASSERT_EQ(sync(), 0);
    std::string entry = entries().at("長井 一");
    std::string remark = "短いメモ";
    remark.resize(60, ' ');
    entry.replace(192, 60, remark);
    store(entry);
    ASSERT_EQ(sync(), 0) << console.err;
    EXPECT_EQ(counts(), counted(0, 0, 0, 0, 1, 0));
    EXPECT_NE(console.out.find("備考 長井 一: 備考に入りきらないメモを書き換えました。元のメモは "
                               "p.vcf の X-ZORLAN-FORMER-NOTE に残しました。\n"),
              std::string::npos)
        << console.out;
    zor::Card card;
    ASSERT_TRUE(zor::parse_card(this->card("p.vcf"), card));
    EXPECT_EQ(zor::card_value(card, "NOTE"), u(u8"短いメモ"));
    EXPECT_EQ(zor::card_value(card, "X-ZORLAN-FORMER-NOTE"), note);
    ASSERT_EQ(sync(), 0);
    EXPECT_EQ(counts(), counted(0, 0, 0, 0, 0, 0));
}

// Another program (khard, a phone's sync) that writes a card while the sync runs, once the
// sync has looked at the collection.
class Meddling : public platform::ForwardingFileSystem {
  public:
    Meddling(platform::MemoryFileSystem& fs, std::string card, std::string theirs)
        : ForwardingFileSystem(fs), fs_(fs), card_(std::move(card)), theirs_(std::move(theirs)) {}
    int list_directory(std::string_view path,
                       std::vector<platform::DirectoryItem>& items) override {
        const int listed = inner().list_directory(path, items);
        if (path == kCards && !done_) {
            done_ = true;
            fs_.write_file(card_, theirs_);
        }
        return listed;
    }

  private:
    platform::MemoryFileSystem& fs_;
    std::string card_, theirs_;
    bool done_ = false;
};

TEST_F(Sync, ACardChangedWhileTheSyncRunsIsNotWrittenOver) {
    for (const bool removed : {false, true}) {
        fs.~MemoryFileSystem();
        new (&fs) platform::MemoryFileSystem();
        zor::db_close_all();
        SetUp();
        store(record({.name = kYamada, .tel = "1"}));
        ASSERT_EQ(sync(), 0);
        const std::string file = card_with(u(u8"FN:山田 太郎"));
        std::string theirs = card(file);
        theirs.insert(theirs.find("END:VCARD"), "EMAIL:taro@example.jp\r\n");
        if (removed) {
            remove(kYamada);
        } else {
            store(record({.name = kYamada, .tel = "2"}));
        }
        {
            Meddling meddling(fs, std::string(kCards) + "/" + file, theirs);
            platform::ScopedFileSystem scoped(meddling);
            EXPECT_EQ(sync(), 0) << console.err;
        }
        EXPECT_EQ(card(file), theirs) << "their card stays";
        EXPECT_NE(console.out.find("変更中 " + file +
                                   ": 同期の間にほかのプログラムが書き換えたので、そのままにしまし"
                                   "た。次の zorbat --sync で揃えます。\n"),
                  std::string::npos)
            << console.out;
        // The next sync finds the card changed: nothing of either side is lost.
        const int next = sync();
        EXPECT_NE(card(file).find("EMAIL:taro@example.jp"), std::string::npos) << console.out;
        if (removed) {
            EXPECT_EQ(next, 0);
            EXPECT_EQ(entries().count(kYamada), 1u) << "made again from their card";
        } else {
            EXPECT_EQ(next, zorbat::kExitUnsettled) << console.out;
            EXPECT_EQ(entries().at(kYamada).substr(24, 1), "2");
            EXPECT_NE(card(file).find("TEL;TYPE=VOICE:2"), std::string::npos);
        }
    }
}

}  // namespace
