// zorbat --query, --show, --add, --delete as programs: the book they leave (read through
// the tests' own reading of the files), what they print and their exit codes.
#include <gtest/gtest.h>

#include "db/book_lock.h"
#include "db/engine.h"
#include "platform/os/file_system.h"
#include "tests/support/memo_samples.h"
#include "tests/zorbat/interchange_fixture.h"

namespace {

using interchangetest::records_of;
using interchangetest::u8s;
using zortest::Fields;
using zortest::RunResult;
using zortest::TempDir;
using zortest::utf8;

// Arguments reach the program in the locale's codeset; the literals are Shift-JIS.
RunResult zorbat(const TempDir& dir, std::vector<std::string> args,
                 const std::map<std::string, std::optional<std::string>>& env = {},
                 const std::string& input = "") {
    for (std::string& a : args)
        a = utf8(a);
    zortest::RunOptions options = interchangetest::in(dir, env);
    options.env["LANG"] = "C.UTF-8";
    options.env["LC_ALL"] = std::nullopt;
    options.input = input;
    return zortest::run(zortest::built_program("zorbat"), args, options);
}

Fields person(const char* name, const char* tel = "", char group = ' ') {
    Fields f;
    f.name = name;
    f.tel = tel;
    f.group = group;
    return f;
}

// An open entry of each name, and 秘密 of group G, whose password is "himitsu".
void make_book(const TempDir& dir, const std::vector<Fields>& open) {
    std::vector<std::string> records;
    for (const Fields& f : open)
        records.push_back(zortest::address_record(f));
    records.push_back(zortest::address_record(person("秘密 次郎", "03-0000-0000", 'G')));
    interchangetest::make_book(dir, records);
    interchangetest::write_password_table(dir, {{'G', "himitsu"}});
}

std::vector<std::string> names_of(const TempDir& dir) {
    std::vector<std::string> names;
    for (const std::string& r : records_of(dir)) {
        std::string name = r.substr(0, 24);
        name.erase(name.find_last_not_of(' ') + 1);
        names.push_back(name);
    }
    return names;
}

TEST(ShellCommandLine, AddStoresTheEntryAsRegistrationDoesAndRefusesANameTaken) {
    TempDir dir;
    make_book(dir, {person("青木 一郎")});
    RunResult r =
        zorbat(dir, {"--add", "--name", "山田 太郎", "--tel", "03-1234-5678", "--fax",
                     "03-1234-5679", "--postal", "100-0001", "--address", "東京都千代田区千代田1-1",
                     "--address2", "皇居ビル", "--note", "大学の友人", "--mark", "1"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "登録しました。[山田 太郎]\n");
    Fields taro = person("山田 太郎", "03-1234-5678");
    taro.fax = "03-1234-5679";
    taro.no = "100-0001";
    taro.adr1 = "東京都千代田区千代田1-1";
    taro.adr2 = "皇居ビル";
    taro.etc1 = "大学の友人";
    taro.mark = '1';
    std::vector<std::string> records = records_of(dir);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0], zortest::address_record(taro)) << "山 8E52h before 青 90C2h";
    EXPECT_EQ(zortest::read_file(dir.file("ADDRESS.LCK")), "") << "the lock is given back";

    // The same name again, and the name of an entry this run cannot see: zorlan's refusal.
    for (const char* name : {"山田 太郎", "秘密 次郎"}) {
        r = zorbat(dir, {"--add", "--name", name, "--tel", "1"});
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.err, std::string("同一氏名が登録済みです。[") + name + "]\n");
    }
    EXPECT_EQ(records_of(dir), records) << "nothing changed";

    // A value longer than its field is refused whole, naming the option.
    r = zorbat(dir, {"--add", "--name", "長い名前の人がここにいてとても長い"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "--name が長すぎます (24 バイトまで)。登録しませんでした。\n");
    r = zorbat(dir, {"--add", "--tel", "1"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "氏名がありません。--name で指定して下さい。\n");
    EXPECT_EQ(records_of(dir), records);

    // Another program holds the book: nothing is written.
    std::string refusal;
    const int lock =
        zor::lock_book(platform::file_system(), dir.file("ADDRESS").c_str(), "zorlan", refusal);
    ASSERT_GE(lock, 0);
    r = zorbat(dir, {"--add", "--name", "井上 花子"});
    zor::unlock_book(platform::file_system(), lock);
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_NE(r.err.find("が使用中です。"), std::string::npos) << r.err;
    EXPECT_EQ(records_of(dir), records);
}

// A character the locale has and Shift-JIS has not (an emoji) would reach the entry as its
// UTF-8 bytes, which Shift-JIS reads as other characters: refused, naming the option.
TEST(ShellCommandLine, AddRefusesACharacterWithoutAShiftJisForm) {
    TempDir dir;
    make_book(dir, {person("Aoki")});
    const std::vector<std::string> before = names_of(dir);
    zortest::RunOptions options = interchangetest::in(dir, {});
    options.env["LANG"] = "C.UTF-8";
    options.env["LC_ALL"] = std::nullopt;
    const std::string sushi = u8s(u8"寿司🍣");  // its last bytes are 鍋 and a kanji in Shift-JIS
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--add", "--name", sushi},
             {"--add", "--name", utf8("佐藤"), "--note=" + sushi},
             {"--add", "--name", utf8("佐藤"), "--email", "a@example.jp", "--reading", sushi},
         }) {
        const RunResult r = zortest::run(zortest::built_program("zorbat"), args, options);
        const std::string option =
            args[args.size() - 1] == sushi ? args[args.size() - 2] : "--note";
        EXPECT_EQ(r.exit_code, 1) << option;
        EXPECT_EQ(r.err, option + " に Shift-JIS にない文字があります。登録しませんでした。\n");
    }
    EXPECT_EQ(names_of(dir), before);
    // What Shift-JIS holds goes in as ever.
    const RunResult fine = zortest::run(zortest::built_program("zorbat"),
                                        {"--add", "--name", u8s(u8"寿司①髙")}, options);
    EXPECT_EQ(fine.exit_code, 0) << fine.err;
}

TEST(ShellCommandLine, AddTakesOneCardFromStandardInput) {
    TempDir dir;
    const std::string card =
        u8s(u8"BEGIN:VCARD\r\nVERSION:3.0\r\nFN:井上 花子\r\nTEL;TYPE=CELL:090-2222-2222\r\n"
            u8"ADR:;;本町1-1;中野区;東京都;164-0001;日本\r\nEND:VCARD\r\n");
    RunResult r = zorbat(dir, {"--add"}, {}, card);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    Fields hanako = person("井上 花子", "090-2222-2222");
    hanako.no = "164-0001";
    hanako.adr1 = "東京都中野区本町1-1";
    EXPECT_EQ(records_of(dir), std::vector<std::string>{zortest::address_record(hanako)});

    r = zorbat(dir, {"--add"}, {}, card + card);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("vCard が 2 枚あります"), std::string::npos) << r.err;
    r = zorbat(dir, {"--add"}, {}, "NAME,TEL\r\n");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "標準入力に vCard がありません。\n");
}

TEST(ShellCommandLine, DeleteAsksUnlessToldAndRefusesANameOfSeveral) {
    TempDir dir;
    make_book(dir, {person("山田 太郎"), person("山田 花子"), person("青木 一郎")});
    // Several entries answer to 山田: none is deleted, all are named.
    RunResult r = zorbat(dir, {"--delete", "山田", "--yes"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err,
              "「山田」に当たるデータが 2 件あります。氏名で一件に絞って下さい:\n"
              "  山田 花子\n  山田 太郎\n");  // in key order: 花 89D4h, 太 91BEh
    // The name as it is, or the one entry whose name it begins; asked first.
    r = zorbat(dir, {"--delete", "山田 花子"}, {}, "n\n");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "山田 花子 を削除しますか? (y/N) 削除しませんでした。\n");
    r = zorbat(dir, {"--delete", "山田 花子"}, {}, "");
    EXPECT_EQ(r.exit_code, 1) << "no answer is no";
    EXPECT_EQ(names_of(dir).size(), 4u);
    r = zorbat(dir, {"--delete", "ﾔﾏﾀﾞ ﾊﾅｺ"}, {}, "y\n");
    EXPECT_EQ(r.exit_code, 1) << "the name, not the reading: there is none";
    r = zorbat(dir, {"--delete", "山田 花"}, {}, "y\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "山田 花子 を削除しますか? (y/N) 削除しました。[山田 花子]\n");
    r = zorbat(dir, {"--delete", "青木", "--yes"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "削除しました。[青木 一郎]\n");
    EXPECT_EQ(names_of(dir), (std::vector<std::string>{"山田 太郎", "秘密 次郎"}));

    // An entry this run cannot see is not there for it.
    r = zorbat(dir, {"--delete", "秘密", "--yes"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "該当データ無し\n");
    r = zorbat(dir, {"--delete", "秘密", "--yes"}, {{"ZORLAN_PASSWORD", "himitsu"}});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(names_of(dir), std::vector<std::string>{"山田 太郎"});
}

TEST(ShellCommandLine, QueryFindsWhatTheRunMaySeeInEachForm) {
    TempDir dir;
    Fields taro = person("山田 太郎", "03-1234-5678");
    taro.fax = "03-1234-5679";
    make_book(dir, {taro, person("ﾔﾏｼﾀ ﾊﾅｺ", "06-1111-2222"), person("青木 一郎")});
    // Half-width katakana and katakana alike; the name's start first.
    RunResult r = zorbat(dir, {"--query", "やました", "--format", "phone"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "ﾔﾏｼﾀ ﾊﾅｺ\t06-1111-2222\tvoice\n");
    r = zorbat(dir, {"--format=phone", "--query=0312345678"});
    EXPECT_EQ(r.out, "山田 太郎\t03-1234-5678\tvoice\n山田 太郎\t03-1234-5679\tfax\n");
    // 秘密 次郎 only with the password that opens group G.
    r = zorbat(dir, {"--query", "03-0000", "--format", "phone"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "該当データ無し\n");
    r = zorbat(dir, {"--query", "03-0000", "--format", "phone"}, {{"ZORLAN_PASSWORD", "himitsu"}});
    EXPECT_EQ(r.out, "秘密 次郎\t03-0000-0000\tvoice\n");

    // The mutt form: its one line on standard output, and 1, when nothing is found or
    // nothing found has an address; tsv prints nothing and is content.
    r = zorbat(dir, {"--query", "花村"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "該当データ無し\n");
    EXPECT_EQ(r.err, "");
    r = zorbat(dir, {"--query", "山田"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "該当データにメールアドレスがありません。\n");
    r = zorbat(dir, {"--query", "花村", "--format", "tsv"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out + r.err, "");

    // JSON: one object a line, ASCII where the console is not UTF-8 (here Shift-JIS).
    r = zorbat(dir, {"--query", "青木", "--format", "json"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out,
              "{\"name\":\"\\u9752\\u6728 \\u4e00\\u90ce\",\"tel\":\"\",\"fax\":\"\",\"postal\":"
              "\"\",\"address\":\"\",\"address2\":\"\",\"note\":\"\",\"note2\":\"\",\"mark\":\"\","
              "\"group\":\"\",\"reading\":\"\",\"email\":[],\"card\":[]}\n");
}

TEST(ShellCommandLine, ShowGivesOneEntryInFull) {
    TempDir dir;
    Fields taro = person("山田 太郎", "03-1234-5678");
    taro.adr1 = "東京都千代田区千代田1-1";
    taro.adr2 = "皇居ビル";
    taro.etc2 = "二行目だけ";
    taro.mark = '1';
    make_book(dir, {taro});
    RunResult r = zorbat(dir, {"--show", "山田"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out,
              "氏    名   山田 太郎\n"
              "電話番号   03-1234-5678\n"
              "住    所   東京都千代田区千代田1-1\n"
              "           皇居ビル\n"
              "備    考   \n"
              "           二行目だけ\n"
              "検索分類   1\n");
    r = zorbat(dir, {"--show", "秘密"}, {{"ZORLAN_PASSWORD", "himitsu"}});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "氏    名   秘密 次郎\n電話番号   03-0000-0000\n検索区分   G\n");
    r = zorbat(dir, {"--show", "秘密"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
}

// What --sync says when the book and the card store agree.
void expect_in_step(const TempDir& dir) {
    const RunResult r = zorbat(dir, {"--sync"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("住所録へ: 追加 0 件、変更 0 件、改名 0 件、削除 0 件"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("カードへ: 追加 0 件、変更 0 件、改名 0 件、削除 0 件"), std::string::npos)
        << r.out;
}

// The card store's cards, each file's text.
std::vector<std::string> cards_in(const TempDir& dir) {
    std::vector<platform::DirectoryItem> items;
    platform::file_system().list_directory(dir.file("CARDS"), items);
    std::vector<std::string> cards;
    for (const platform::DirectoryItem& item : items) {
        const std::string& name = item.name;
        if (name.size() > 4 && name.substr(name.size() - 4) == ".vcf")
            cards.push_back(zortest::read_file(dir.file("CARDS/" + name)));
    }
    return cards;
}

TEST(ShellCommandLine, AddressesAndReadingsLiveInTheCardStoreKeptInStep) {
    TempDir dir;
    RunResult r = zorbat(
        dir, {"--add", "--name", "山田 太郎", "--reading", "やまだ たろう", "--email",
              "taro@example.jp", "--email", "t.yamada@work.example.com", "--note", "大学の友人"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    Fields taro = person("山田 太郎");
    taro.etc1 = "やまだ たろう";  // the reading is the first remark line, as an import has it
    taro.etc2 = "大学の友人";
    EXPECT_EQ(records_of(dir), std::vector<std::string>{zortest::address_record(taro)});
    const std::vector<std::string> cards = cards_in(dir);
    ASSERT_EQ(cards.size(), 1u);
    for (const char8_t* line :
         {u8"FN:山田 太郎\r\n", u8"X-PHONETIC-LAST-NAME:やまだ\r\n",
          u8"X-PHONETIC-FIRST-NAME:たろう\r\n", u8"EMAIL;TYPE=INTERNET:taro@example.jp\r\n",
          u8"EMAIL;TYPE=INTERNET:t.yamada@work.example.com\r\n"}) {
        EXPECT_NE(cards[0].find(u8s(line)), std::string::npos) << cards[0];
    }
    expect_in_step(dir);

    // Found by an address, by the reading in katakana: the mutt form, every address of it.
    for (const char* text : {"yamada@work", "ヤマダ", "taro"}) {
        r = zorbat(dir, {"--query", text});
        EXPECT_EQ(r.exit_code, 0) << text;
        EXPECT_EQ(r.out,
                  "2 件見つかりました。\n"
                  "taro@example.jp\t山田 太郎\t\nt.yamada@work.example.com\t山田 太郎\t\n")
            << text;
    }
    // Deleted, its card goes with it.
    r = zorbat(dir, {"--delete", "山田 太郎", "--yes"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(cards_in(dir).empty());
    expect_in_step(dir);
}

TEST(ShellCommandLine, TheSenderOfAMessageBecomesAnEntryOrAnAddressOfOne) {
    TempDir dir;
    make_book(dir, {person("山田 花子", "03-1111-2222")});
    // A name in ISO-2022-JP (鈴木 一郎), new to the book.
    const std::string from_suzuki =
        "From: =?ISO-2022-JP?B?GyRCTmtMWhsoQiAbJEIwbE86GyhC?= <ichiro@example.jp>\r\n"
        "Subject: test\r\n\r\nbody\r\n";
    RunResult r = zorbat(dir, {"--add-from"}, {}, from_suzuki);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "登録しました。[鈴木 一郎]\n");
    // The same message again: the address is known.
    r = zorbat(dir, {"--add-from"}, {}, from_suzuki);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "鈴木 一郎 <ichiro@example.jp> は登録済みです。\n");
    // A name the book holds (written without its blank, in UTF-8): the address goes to it.
    r = zorbat(dir, {"--add-from"}, {}, u8s(u8"From: \"山田花子\" <hanako@example.jp>\n\n"));
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "山田 花子 にメールアドレス hanako@example.jp を加えました。\n");
    r = zorbat(dir, {"--query", "hanako", "--format", "tsv"});
    EXPECT_EQ(r.out, "hanako@example.jp\t山田 花子\t\n");
    expect_in_step(dir);
    // The name of an entry this run cannot see: zorlan's refusal, nothing changes.
    const std::vector<std::string> before = records_of(dir);
    r = zorbat(dir, {"--add-from"}, {},
               "From: =?UTF-8?B?56eY5a+GIOasoemDjg==?= <h@example.jp>\n\n");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "同一氏名が登録済みです。[秘密 次郎]\n");
    r = zorbat(dir, {"--add-from"}, {}, "Subject: none\n\n");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "メールに差出人 (From:) のアドレスがありません。\n");
    EXPECT_EQ(records_of(dir), before);
    expect_in_step(dir);
}

// A memo of the entry, packed by the built lha as zorlan packs one.
void store_memo(const TempDir& dir, const std::string& name, const std::string& text) {
    zortest::write_file(dir.file("memo.txt"), text);
    const RunResult packed = zortest::run(
        zortest::built_program("lha"), {"u", "-n2s", dir.file("memo.lzh"), dir.file("memo.txt")});
    ASSERT_EQ(packed.exit_code, 0) << packed.err;
    std::string record = zortest::memo_record_of(zortest::read_file(dir.file("memo.lzh")));
    std::string key = name;
    key.resize(24, ' ');
    const std::string base = dir.file("ZORNOTE");
    ASSERT_GE(zor::db_open(platform::file_system(), base.c_str(), true), 0);
    ASSERT_GE(zor::db_store(base.c_str(), key.data(), record.data(), 2052), 0);
    zor::db_close(base.c_str());
}

TEST(ShellCommandLine, ShowGivesTheCardsPropertiesAndTheMemoToo) {
    TempDir dir;
    const std::string card =
        u8s(u8"BEGIN:VCARD\r\nVERSION:3.0\r\nFN:佐藤 次郎\r\nX-PHONETIC-LAST-NAME:サトウ\r\n"
            u8"TEL;TYPE=CELL:090-1111-2222\r\nTEL;TYPE=WORK:03-3333-4444\r\n"
            u8"EMAIL;TYPE=WORK:jiro@work.example.com\r\n"
            u8"ADR;TYPE=HOME:;;本町1-1;中野区;東京都;164-0001;日本\r\n"
            u8"BDAY:1980-04-01\r\nURL:https://example.jp/jiro\r\nEND:VCARD\r\n");
    ASSERT_EQ(zorbat(dir, {"--add"}, {}, card).exit_code, 0);
    store_memo(dir, "佐藤 次郎", "来年の幹事\r\n二行目\r\n");
    // zorlan's memo work file, as while its editor runs: the show must not touch it.
    zortest::write_file(dir.file("zortmp@"), "being edited");
    const RunResult r = zorbat(dir, {"--show", "さとう"});
    EXPECT_EQ(r.exit_code, 1) << "the name, not the reading";
    const RunResult shown = zorbat(dir, {"--show", "佐藤"});
    EXPECT_EQ(shown.exit_code, 0) << shown.err;
    EXPECT_EQ(shown.out,
              "氏    名   佐藤 次郎\n"
              "読    み   サトウ\n"
              "電話番号   090-1111-2222\n"
              "           03-3333-4444 (work)\n"
              "郵便番号   164-0001\n"
              "住    所   東京都中野区本町1-1\n"
              "備    考   サトウ\n"
              "メール     jiro@work.example.com (work)\n"
              "カード     BDAY 1980-04-01\n"
              "           URL https://example.jp/jiro\n"
              "メ    モ\n"
              "           来年の幹事\n"
              "           二行目\n");
    EXPECT_EQ(zortest::read_file(dir.file("zortmp@")), "being edited");
    std::vector<platform::DirectoryItem> items;
    platform::file_system().list_directory(dir.path(), items);
    for (const platform::DirectoryItem& item : items)
        EXPECT_EQ(item.name.find("zorshow"), std::string::npos) << "its own work files are gone";
}

TEST(ShellCommandLine, CommandLinesItCannotTakeShowTheUsage) {
    TempDir dir;
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--query", "x", "--format", "vcard"},
             {"--query", "x", "--show", "y"},
             {"--show"},
             {"--delete", "x", "--format", "tsv"},
             {"--query", "x", "--name", "y"},
             {"--add", "--name"},
             {"--add", "--name", "x", "--group", "ＧＧ"},
         }) {
        RunResult r = zorbat(dir, args);
        EXPECT_EQ(r.exit_code, 254) << args[0] << " " << args[1];
        EXPECT_FALSE(r.err.empty());
    }
    EXPECT_FALSE(zortest::file_exists(dir.file("ADDRESS.KEY"))) << "no book was made";

    // No book: the mutt form still gives mutt its one line; a query makes no book.
    RunResult r = zorbat(dir, {"--query", "x"});
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_EQ(r.out, "住所録を読めませんでした。\n");
    EXPECT_TRUE(r.err.starts_with("ADDRESS が開けません。")) << r.err;
    EXPECT_FALSE(zortest::file_exists(dir.file("ADDRESS.KEY")));
    // --add with a terminal and no option: it says what it wants rather than wait.
    if (zortest::file_exists("/usr/bin/script")) {
        zortest::RunOptions options = interchangetest::in(dir);
        r = zortest::run("/usr/bin/script",
                         {"-qec", zortest::built_program("zorbat") + " --add", "/dev/null"},
                         options);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_NE(r.out.find("vCard を標準入力に渡して下さい"), std::string::npos) << r.out;
    }
}

}  // namespace
