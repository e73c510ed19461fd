// zorbat --sync with real peers, started by the tests: a Radicale server on the loopback
// address, two devices (each a book of its own with its card store, paired with one
// address book of the server by vdirsyncer), and khard on a third vdir paired the same way.
// Each device runs what docs/sync.md tells: vdirsyncer sync, zorbat --sync, vdirsyncer sync.
#include <gtest/gtest.h>

#include <map>

#include "db/engine.h"
#include "platform/os/file_system.h"
#include "tests/support/book_reader.h"
#include "tests/support/card_server.h"
#include "tests/support/support.h"

namespace {

using zortest::RunResult;

std::string u(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

// One device: a book in its own folder (zorbat's current directory) and its card store,
// paired with the server's address book.
class Device {
  public:
    Device(const std::string& dir, const std::string& url) : dir_(dir), url_(url) {
        zortest::make_directory(dir_);
    }
    RunResult zorbat(const std::vector<std::string>& args) {
        zortest::RunOptions options;
        options.cwd = dir_;
        options.env["ZOR_CONSOLE"] = "sjis";
        options.env["ZOR_SCRAMBLE"] = std::nullopt;
        options.env["ZORLAN_PASSWORD"] = std::nullopt;
        return zortest::run(zortest::built_program("zorbat"), args, options);
    }
    RunResult zorbat_sync() { return zorbat({"--sync"}); }
    RunResult vdirsyncer() {
        if (!pair_)
            pair_ = std::make_unique<zortest::VdirPair>(dir_ + "/vdirsyncer", cards(), url_);
        return pair_->sync();
    }
    // vdirsyncer sync, zorbat --sync, vdirsyncer sync: zorbat's result.
    RunResult round() {
        EXPECT_EQ(vdirsyncer().exit_code, 0) << dir_;
        RunResult r = zorbat_sync();
        RunResult v = vdirsyncer();
        EXPECT_EQ(v.exit_code, 0) << dir_ << v.out << v.err;
        return r;
    }
    std::string cards() const { return dir_ + "/CARDS"; }
    // Every card file of the store, by name.
    std::map<std::string, std::string> card_files() const {
        std::map<std::string, std::string> out;
        std::vector<platform::DirectoryItem> items;
        platform::host_file_system().list_directory(cards(), items);
        for (const auto& item : items) {
            if (item.name.ends_with(".vcf"))
                out[item.name] = zortest::read_file(cards() + "/" + item.name);
        }
        return out;
    }
    std::string card_holding(const std::string& what) const {
        for (const auto& [name, text] : card_files()) {
            if (text.find(what) != std::string::npos) return text;
        }
        return "";
    }
    std::map<std::string, std::string> entries() const {
        zortest::Book book = zortest::read_book(zortest::read_file(dir_ + "/ADDRESS.KEY"),
                                                zortest::read_file(dir_ + "/ADDRESS.REC"));
        EXPECT_EQ(book.problem, "");
        std::map<std::string, std::string> out;
        for (const zortest::BookEntry& e : book.entries) {
            std::string name = e.key;
            name.erase(name.find_last_not_of(' ') + 1);
            out[name] = e.record;
        }
        return out;
    }
    // As zorlan stores, updates, renames (the new name stored, then the old one deleted)
    // and deletes.
    void store(std::string record, const std::string& old_name = {}) {
        const std::string base = dir_ + "/ADDRESS";
        ASSERT_GE(zor::db_open(platform::host_file_system(), base.c_str(), true), 0);
        std::string key = record.substr(0, 24);
        ASSERT_GE(zor::db_store(base.c_str(), key.data(), record.data(), 384), 0);
        if (!old_name.empty()) remove_open(base, old_name);
        zor::db_close(base.c_str());
    }
    void remove(const std::string& name) {
        const std::string base = dir_ + "/ADDRESS";
        ASSERT_GE(zor::db_open(platform::host_file_system(), base.c_str(), true), 0);
        remove_open(base, name);
        zor::db_close(base.c_str());
    }
    const std::string& dir() const { return dir_; }

  private:
    static void remove_open(const std::string& base, const std::string& name) {
        std::string key = name;
        key.resize(24, ' ');
        ASSERT_EQ(zor::db_delete(base.c_str(), key.data()), zor::db_changed);
    }
    std::string dir_, url_;
    std::unique_ptr<zortest::VdirPair> pair_;
};

std::string with_tel(std::string record, const std::string& tel) {
    std::string field = tel;
    field.resize(16, ' ');
    return record.replace(24, 16, field);
}

class SyncPeers : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* tool : {zortest::kRadicale, zortest::kVdirsyncer}) {
            if (!zortest::file_exists(tool)) GTEST_SKIP() << tool << " is not installed";
        }
        server = std::make_unique<zortest::CardServer>(root.file("server"));
        ASSERT_TRUE(server->running()) << "Radicale did not start";
        url = server->address_book("zorlan", "contacts");
        first = std::make_unique<Device>(root.file("first"), url);
        second = std::make_unique<Device>(root.file("second"), url);
        // The first sync makes each card store; the pairs come after.
        for (Device* d : {first.get(), second.get()}) {
            ASSERT_EQ(d->zorbat_sync().exit_code, 0);
            ASSERT_EQ(d->vdirsyncer().exit_code, 0);
        }
    }
    void TearDown() override { zor::db_close_all(); }

    zortest::TempDir root;
    std::unique_ptr<zortest::CardServer> server;
    std::string url;
    std::unique_ptr<Device> first, second;
};

// A phone's card: a name with a character that Shift-JIS has no form for and a kanji of
// IBM's extension, e-mail, birthday and two numbers besides the one the book takes.
const std::string kPhoneCard =
    u(u8"BEGIN:VCARD\r\nVERSION:3.0\r\nUID:phone-card-1\r\nFN:髙橋 🌸子\r\nN:髙橋;🌸子;;;\r\n"
      "X-PHONETIC-LAST-NAME:たかはし\r\nX-PHONETIC-FIRST-NAME:はなこ\r\n"
      "EMAIL;TYPE=INTERNET:hanako@example.jp\r\nBDAY:1990-04-01\r\n"
      "TEL;TYPE=CELL:090-1111-2222\r\nTEL;TYPE=WORK:03-3333-4444\r\n"
      "TEL;TYPE=HOME;TYPE=PREF:03-5555-6666\r\nEND:VCARD\r\n");

TEST_F(SyncPeers, ACardOfTheSecondDeviceReachesTheFirstBookAndComesBackWhole) {
    zortest::write_file(second->cards() + "/phone-card-1.vcf", kPhoneCard);
    EXPECT_EQ(second->round().exit_code, 0);
    const RunResult in_first = first->round();
    EXPECT_EQ(in_first.exit_code, 0) << in_first.out << in_first.err;
    EXPECT_NE(in_first.out.find("  住所録へ: 追加 1 件"), std::string::npos) << in_first.out;

    // As the import takes them: IBM's 髙 in NEC's code, the flower as 〓.
    const std::map<std::string, std::string> entries = first->entries();
    ASSERT_EQ(entries.size(), 1u);
    const std::string name = entries.begin()->first;
    EXPECT_EQ(name,
              "\xEE\xE0"
              "橋 〓子");
    const std::string record = entries.begin()->second;
    EXPECT_EQ(record.substr(24, 12), "03-5555-6666");
    EXPECT_EQ(record.substr(192, 15), "たかはし はなこ");

    // The first book changes the number; the card goes back with everything else as it was.
    first->store(with_tel(record, "03-7777-8888"));
    EXPECT_EQ(first->round().exit_code, 0);
    EXPECT_EQ(second->round().exit_code, 0);
    // (The server writes cards out in an order of its own.)
    const std::string back = second->card_holding("UID:phone-card-1");
    for (const std::string& property :
         {u(u8"FN:髙橋 🌸子"), u(u8"N:髙橋;🌸子;;;"),
          std::string("EMAIL;TYPE=INTERNET:hanako@example.jp"), std::string("BDAY:1990-04-01"),
          std::string("TEL;TYPE=CELL:090-1111-2222"), std::string("TEL;TYPE=WORK:03-3333-4444"),
          std::string("03-7777-8888"), u(u8"X-PHONETIC-LAST-NAME:たかはし"),
          u(u8"X-PHONETIC-FIRST-NAME:はなこ")}) {
        EXPECT_NE(back.find(property), std::string::npos) << property << "\n" << back;
    }
    EXPECT_EQ(back.find("03-5555-6666"), std::string::npos) << back;
    EXPECT_EQ(second->entries().at(name).substr(24, 12), "03-7777-8888");
    EXPECT_EQ(second->card_files().size(), 1u);
}

TEST_F(SyncPeers, ABooksOwnCharactersReachTheOtherBookAsTheImportTakesThem) {
    // NEC's ㈱ (row 13) and IBM's 髙 as zorlan stores what is typed in a Windows code.
    const std::string name = "㈱髙橋";
    ASSERT_EQ(name.substr(2, 2), "\xFB\xFC");
    first->store(zortest::address_record({.name = name, .tel = "1", .adr1 = "①丁目"}));
    EXPECT_EQ(first->round().exit_code, 0);
    EXPECT_NE(first->card_holding(u(u8"FN:㈱髙橋")), "");
    EXPECT_EQ(second->round().exit_code, 0);
    const std::map<std::string, std::string> entries = second->entries();
    ASSERT_EQ(entries.size(), 1u);
    std::string nec = name;
    nec.replace(2, 2, "\xEE\xE0");
    EXPECT_EQ(entries.begin()->first, nec) << "IBM's kanji in NEC's code, NEC's ㈱ as it was";
    EXPECT_EQ(entries.begin()->second.substr(72, 6), "①丁目");
    // Back in the first book nothing changes: the card says what the entry says.
    const RunResult again = first->round();
    EXPECT_NE(again.out.find("  住所録へ: 追加 0 件、変更 0 件"), std::string::npos) << again.out;
    EXPECT_EQ(first->entries().begin()->first, name);
}

TEST_F(SyncPeers, DeletionsRenamesAndConflictsBetweenTheTwoBooks) {
    for (const char* n : {"青木", "井上", "上田"})
        first->store(zortest::address_record({.name = n, .tel = "1"}));
    EXPECT_EQ(first->round().exit_code, 0);
    EXPECT_EQ(second->round().exit_code, 0);
    ASSERT_EQ(second->entries().size(), 3u);
    const std::string inoue = first->card_holding(u(u8"FN:井上"));
    const std::string uid = inoue.substr(
        inoue.find("UID:") + 4, inoue.find("\r\n", inoue.find("UID:")) - inoue.find("UID:") - 4);

    // A rename in the first book keeps the card and its UID on the server.
    first->store(zortest::address_record({.name = "井上 次郎", .tel = "1"}), "井上");
    const RunResult renamed = first->round();
    EXPECT_NE(renamed.out.find("  カードへ: 追加 0 件、変更 0 件、改名 1 件、削除 0 件"),
              std::string::npos)
        << renamed.out;
    const std::string on_server = zortest::read_file(
        root.file("server/storage/collection-root/zorlan/contacts/" + uid + ".vcf"));
    EXPECT_NE(on_server.find(u(u8"FN:井上 次郎")), std::string::npos) << uid << on_server;
    EXPECT_EQ(second->round().exit_code, 0);
    EXPECT_EQ(second->entries().count("井上 次郎"), 1u);
    EXPECT_EQ(second->entries().count("井上"), 0u);

    // A deletion in the second book reaches the first.
    second->remove("青木");
    EXPECT_EQ(second->round().exit_code, 0);
    EXPECT_EQ(first->round().exit_code, 0);
    EXPECT_EQ(first->entries().count("青木"), 0u);
    EXPECT_EQ(first->card_files().size(), 2u);

    // Both books change one entry: both versions are kept, and the report names them.
    first->store(with_tel(zortest::address_record({.name = "上田"}), "2"));
    second->store(with_tel(zortest::address_record({.name = "上田"}), "3"));
    EXPECT_EQ(first->round().exit_code, 0);
    const RunResult conflict = second->round();
    EXPECT_EQ(conflict.exit_code, 1);
    EXPECT_NE(conflict.out.find("衝突 上田: 住所録とカードの両方で変更されていました。"),
              std::string::npos)
        << conflict.out;
    EXPECT_EQ(first->round().exit_code, 1) << "the other card is still there";
    for (Device* d : {first.get(), second.get()}) {
        EXPECT_EQ(d->entries().at("上田").substr(24, 1), "3") << d->dir();
        EXPECT_NE(d->card_holding("TEL;TYPE=VOICE:2"), "")
            << d->dir() << ": the first book's version";
        EXPECT_NE(d->card_holding("TEL;TYPE=VOICE:3"), "") << d->dir();
    }
}

TEST_F(SyncPeers, KhardOnAThirdVdirReadsTheCardsAndItsDeletionReachesTheBooks) {
    if (!zortest::file_exists(zortest::kKhard)) GTEST_SKIP() << "khard is not installed";
    first->store(zortest::address_record({.name = "山田 太郎", .tel = "03-1234-5678"}));
    first->store(zortest::address_record({.name = "Smith John", .tel = "555-0100"}));
    EXPECT_EQ(first->round().exit_code, 0);
    const std::string third_vdir = root.file("third/cards");
    zortest::make_directory(root.file("third"));
    zortest::make_directory(third_vdir);
    zortest::VdirPair third(root.file("third/vdirsyncer"), third_vdir, url);
    ASSERT_EQ(third.sync().exit_code, 0);

    const zortest::RunOptions khard = zortest::khard_on(root.file("third/config"), third_vdir);
    RunResult phone = zortest::run(zortest::kKhard, {"phone", "--parsable"}, khard);
    EXPECT_EQ(phone.exit_code, 0) << phone.err;
    // khard names a person given name first.
    EXPECT_NE(phone.out.find(u(u8"03-1234-5678\t太郎 山田")), std::string::npos) << phone.out;
    EXPECT_NE(phone.out.find("555-0100\tSmith John"), std::string::npos) << phone.out;
    RunResult removed = zortest::run(zortest::kKhard, {"remove", "--force", "Smith"}, khard);
    EXPECT_EQ(removed.exit_code, 0) << removed.out << removed.err;
    ASSERT_EQ(third.sync().exit_code, 0);
    EXPECT_EQ(first->round().exit_code, 0);
    EXPECT_EQ(first->entries().count("Smith John"), 0u);
    EXPECT_EQ(first->entries().count("山田 太郎"), 1u);
}

}  // namespace
