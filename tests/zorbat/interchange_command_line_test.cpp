// zorbat --import and --export as programs: the book they make or read (through the tests'
// own reading of the files), their output byte for byte, their exit codes and refusals.
#include <gtest/gtest.h>
#include <sched.h>

#include <cstdio>

#include "db/book_lock.h"
#include "platform/os/file_system.h"
#include "tests/zorbat/interchange_fixture.h"

namespace {

using interchangetest::records_of;
using interchangetest::u8s;
using interchangetest::zorbat;
using zortest::Fields;
using zortest::RunResult;

std::string hex(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        char h[3];
        std::snprintf(h, sizeof h, "%02X", c);
        out += h;
    }
    return out;
}

const std::string kCards =
    u8s(u8"BEGIN:VCARD\r\n"                                  // 1
        u8"VERSION:3.0\r\n"                                  // 2
        u8"FN:青木 一郎\r\n"                                 // 3
        u8"TEL;TYPE=HOME:03-1111-1111\r\n"                   // 4
        u8"TEL;TYPE=FAX:03-1111-1112\r\n"                    // 5
        u8"ADR:;;本町1-1;中野区;東京都;164-0001;日本\r\n"    // 6
        u8"NOTE:テスト\r\n"                                  // 7
        u8"END:VCARD\r\n"                                    // 8
        u8"BEGIN:VCARD\r\n"                                  // 9: never ended
        u8"FN:途中\r\n"                                      // 10
        u8"BEGIN:VCARD\r\n"                                  // 11
        u8"FN:井上 花子\r\n"                                 // 12
        u8"TEL:090-2222-2222\r\n"                            // 13
        u8"END:VCARD\r\n"                                    // 14
        u8"BEGIN:VCARD\r\n"                                  // 15: a second 青木 一郎
        u8"FN:青木 一郎\r\n"                                 // 16
        u8"TEL:03-9999-9999\r\n"                             // 17
        u8"END:VCARD\r\n"                                    // 18
        u8"BEGIN:VCARD\r\n"                                  // 19
        u8"FN:長い名前の人がここにいてとても長いのです\r\n"  // 20: longer than 24 bytes
        u8"END:VCARD\r\n"                                    // 21
        u8"BEGIN:VCARD\r\n"                                  // 22: no name at all
        u8"N:;;;;\r\n"                                       // 23
        u8"TEL:1\r\n"                                        // 24
        u8"END:VCARD\r\n");                                  // 25

// The book after the cards; with replaced, the later card of 青木 一郎 is his entry.
std::vector<std::string> expected_from_cards(bool replaced) {
    Fields inoue, aoki, long_name;
    inoue.name = "井上 花子";
    inoue.tel = "090-2222-2222";
    aoki.name = "青木 一郎";
    if (replaced) {
        aoki.tel = "03-9999-9999";
    } else {
        aoki.tel = "03-1111-1111";
        aoki.fax = "03-1111-1112";
        aoki.no = "164-0001";
        aoki.adr1 = "東京都中野区本町1-1";
        aoki.etc1 = "テスト";
    }
    long_name.name = "長い名前の人がここにいて";
    // Key order of the Shift-JIS names: 井 88E4h, 青 90C2h, 長 92B7h.
    return {zortest::address_record(inoue), zortest::address_record(aoki),
            zortest::address_record(long_name)};
}

TEST(InterchangeCommandLine, CardsComeInAndWhatDidNotIsSaid) {
    zortest::TempDir dir;
    zortest::write_file(dir.file("cards.vcf"), kCards);
    RunResult r = zorbat(dir, {"--import", "cards.vcf"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(
        r.out,
        "住所録がないので、新しく作ります: " + dir.path() +
            "/ADDRESS (.KEY, .REC)\n"
            "  どのディレクトリからも使える住所録は zorbat --new-book で作れます。\n"
            "19 行目 長い名前の人がここにいて: NAME を切り詰めました。\n"
            "重複 青木 一郎 (15 行目): 登録しませんでした\n"
            "取り込み 3 件 (置き換え 0 件)、重複 1 件 (登録せず)、切り詰め 1 項目、〓 0 文字、"
            "読み飛ばし 2 件\n");
    EXPECT_EQ(r.err,
              "cards.vcf の 9 行目: END:VCARD がありません。読み飛ばしました。\n"
              "cards.vcf の 22 行目: 氏名がありません。読み飛ばしました。\n");
    EXPECT_EQ(records_of(dir), expected_from_cards(false));
    // The book lock is given back, and its file says so.
    EXPECT_EQ(zortest::read_file(dir.file("ADDRESS.LCK")), "");

    // Again: every name is in the book now.
    r = zorbat(dir, {"--import", "cards.vcf"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.out.find("重複 井上 花子 (11 行目): 住所録にあるので登録しませんでした\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("取り込み 0 件 (置き換え 0 件)、重複 4 件 (登録せず)"), std::string::npos);
    EXPECT_EQ(records_of(dir), expected_from_cards(false));

    // With --replace the later card of a name wins, and every name replaces its entry.
    r = zorbat(dir, {"--import", "cards.vcf", "--replace"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.out.find("重複 青木 一郎 (15 行目): 置き換えました\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("取り込み 3 件 (置き換え 3 件)、重複 4 件 (置き換え)"), std::string::npos);
    EXPECT_EQ(records_of(dir), expected_from_cards(true));
}

// A large file is read in pieces on several processors: what comes of it (the book, the
// messages in the order of the file, the summary) is what one processor makes of it.
TEST(InterchangeCommandLine, ALargeFileReadInPiecesGivesWhatOneProcessorGives) {
    std::string cards = kCards;
    for (int i = 0; i < 60000; ++i) {
        cards += "BEGIN:VCARD\r\nFN:name" + std::to_string(i * 7919 % 60000) + "\r\nTEL:03-" +
                 std::to_string(i) + "\r\nNOTE:a note of some length\r\nEND:VCARD\r\n";
        if (i % 9999 == 0) cards += kCards;  // its faults, cuts and duplicates all through
    }
    ASSERT_GT(cards.size(), std::size_t{4} << 20);
    zortest::TempDir many, one;
    zortest::write_file(many.file("cards.vcf"), cards);
    zortest::write_file(one.file("cards.vcf"), cards);
    const RunResult in_pieces = zorbat(many, {"--import", "cards.vcf"});
    RunResult whole;
    {
        // The child inherits this process's processors: one of them only.
        cpu_set_t all, first;
        ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
        CPU_ZERO(&first);
        for (int c = 0; c < CPU_SETSIZE; ++c) {
            if (CPU_ISSET(c, &all)) {
                CPU_SET(c, &first);
                break;
            }
        }
        ASSERT_EQ(sched_setaffinity(0, sizeof first, &first), 0);
        whole = zorbat(one, {"--import", "cards.vcf"});
        ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    }
    EXPECT_EQ(in_pieces.exit_code, 0) << in_pieces.err;
    EXPECT_EQ(in_pieces.exit_code, whole.exit_code);
    // Each names the book it makes, in its own directory.
    std::string out = in_pieces.out;
    out.replace(out.find(many.path()), many.path().size(), one.path());
    EXPECT_EQ(out, whole.out);
    EXPECT_EQ(in_pieces.err, whole.err);
    EXPECT_NE(whole.err.find("cards.vcf の 22 行目: 氏名がありません。"), std::string::npos);
    EXPECT_EQ(zortest::read_file(many.file("ADDRESS.KEY")),
              zortest::read_file(one.file("ADDRESS.KEY")));
    EXPECT_EQ(zortest::read_file(many.file("ADDRESS.REC")),
              zortest::read_file(one.file("ADDRESS.REC")));
}

TEST(InterchangeCommandLine, ShiftJisCsvOfTheCsvMacroAndCharactersWithoutAForm) {
    zortest::TempDir dir;
    // What macros/csv.mac writes: Shift-JIS, no header.
    zortest::write_file(dir.file("ADDRBOOK.CSV"),
                        "\"鈴木\",\"03-1\",\"\",\"100\",\"東京\",\"\",\"備考\",\"\",\"B\"\r\n");
    // UTF-8 with an emoji and a Hangul syllable, which Shift-JIS lacks.
    zortest::write_file(dir.file("utf8.csv"), "NAME,ETC1\r\nx\xF0\x9F\x98\x80,\xED\x95\x9C\r\n");
    RunResult r = zorbat(dir, {"--import", "ADDRBOOK.CSV"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    r = zorbat(dir, {"--import", "utf8.csv"});
    EXPECT_EQ(r.out,
              "取り込み 1 件 (置き換え 0 件)、重複 0 件 (登録せず)、切り詰め 0 項目、〓 2 文字、"
              "読み飛ばし 0 件\n");
    Fields suzuki, x;
    suzuki.name = "鈴木";
    suzuki.tel = "03-1";
    suzuki.no = "100";
    suzuki.adr1 = "東京";
    suzuki.etc1 = "備考";
    suzuki.group = 'B';
    x.name = "x〓";
    x.etc1 = "〓";
    EXPECT_EQ(records_of(dir), (std::vector<std::string>{zortest::address_record(x),
                                                         zortest::address_record(suzuki)}));
}

// An input that has no length to tell (a pipe, a named pipe, a process substitution) is read
// to its end, and "-" is the standard input.
TEST(InterchangeCommandLine, PipesAndStandardInputAreReadToTheirEnd) {
    const std::string cards =
        u8s(u8"BEGIN:VCARD\r\nFN:井上 花子\r\nTEL:090-2\r\nEND:VCARD\r\n"
            u8"BEGIN:VCARD\r\nFN:青木 一郎\r\nEND:VCARD\r\n"
            u8"BEGIN:VCARD\r\nFN:途中\r\n");
    const std::string summary =
        "取り込み 2 件 (置き換え 0 件)、重複 0 件 (登録せず)、切り詰め 0 項目、〓 0 文字、"
        "読み飛ばし 1 件\n";
    for (const char* file : {"-", "/dev/stdin"}) {
        zortest::TempDir dir;
        zortest::RunOptions options = interchangetest::in(dir);
        options.input = cards;
        RunResult r = zortest::run(zortest::built_program("zorbat"), {"--import", file}, options);
        EXPECT_EQ(r.exit_code, 0) << file << r.err;
        EXPECT_TRUE(r.out.ends_with(summary)) << file << r.out;
        const std::string named = std::string(file) == "-" ? "標準入力" : file;
        EXPECT_EQ(r.err, named + " の 8 行目: END:VCARD がありません。読み飛ばしました。\n");
        EXPECT_EQ(records_of(dir).size(), 2u) << file;
    }

    // A named pipe, written by another program while zorbat reads it.
    zortest::TempDir dir;
    zortest::write_file(dir.file("cards.vcf"), cards);
    zortest::make_fifo(dir.file("fifo"));
    zortest::Background writer("/bin/sh", {"-c", "cat cards.vcf > fifo"}, dir.path());
    RunResult r = zorbat(dir, {"--import", "fifo"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(r.out.ends_with(summary)) << r.out;
    EXPECT_EQ(records_of(dir).size(), 2u);
}

// A Google Contacts CSV as Google writes it: every column of a row there, a company's row
// with an empty Name, the numbers in the order the user put them in.
TEST(InterchangeCommandLine, AGoogleContactsCsvAsGoogleWritesIt) {
    zortest::TempDir dir;
    zortest::write_file(
        dir.file("google.csv"),
        u8s(u8"Name,Given Name,Family Name,Organization 1 - Name,Phone 1 - Type,Phone 1 - Value,"
            u8"Phone 2 - Type,Phone 2 - Value,Phone 3 - Type,Phone 3 - Value\r\n"
            u8"佐藤 花子,花子,佐藤,,Mobile,090-1,Home,03-2,Work,03-3\r\n"
            u8",,,株式会社山田商店,Work,03-4,Work Fax,03-5,,\r\n"
            u8"鈴木 一郎,一郎,鈴木,,Work,03-6,* Mobile,090-7,,\r\n"));
    RunResult r = zorbat(dir, {"--import", "google.csv"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "") << "the company's row has a name";
    Fields sato, yamada, suzuki;
    sato.name = "佐藤 花子";
    sato.tel = "03-2";  // home before mobile and work
    yamada.name = "株式会社山田商店";
    yamada.tel = "03-4";
    yamada.fax = "03-5";
    suzuki.name = "鈴木 一郎";
    suzuki.tel = "090-7";  // the one marked "*" first
    EXPECT_EQ(records_of(dir), (std::vector<std::string>{zortest::address_record(yamada),
                                                         zortest::address_record(sato),
                                                         zortest::address_record(suzuki)}));
}

// Without a book, the import makes one where zorbat works, and says where (and how to make
// a book of one's own instead).
TEST(InterchangeCommandLine, AnImportWithoutABookSaysWhereItMakesOne) {
    zortest::TempDir dir;
    zortest::write_file(dir.file("cards.vcf"), kCards);
    RunResult r = zorbat(dir, {"--import", "cards.vcf"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string made =
        "住所録がないので、新しく作ります: " + dir.path() +
        "/ADDRESS (.KEY, .REC)\n"
        "  どのディレクトリからも使える住所録は zorbat --new-book で作れます。\n";
    EXPECT_TRUE(r.out.starts_with(made)) << r.out;
    EXPECT_EQ(records_of(dir), expected_from_cards(false));
    r = zorbat(dir, {"--import", "cards.vcf"});
    EXPECT_EQ(r.out.find("新しく作ります"), std::string::npos) << "the book is there now";
}

// A book of an open entry, a marked one and one of group G with the password "himitsu".
void make_grouped_book(const zortest::TempDir& dir) {
    Fields open, marked, secret;
    open.name = "公開太郎";
    open.tel = "03-1";
    open.fax = "03-2";
    open.no = "100-0001";
    open.adr1 = "東京都千代田区1,2";
    open.adr2 = "ビル;3F";
    open.etc1 = "一";
    open.etc2 = "二";
    marked.name = "Marked";
    secret.name = "秘密花子";
    secret.tel = "06-9";
    secret.group = 'G';
    std::string marked_record = zortest::address_record(marked);
    marked_record[337] = '1';
    interchangetest::make_book(
        dir, {zortest::address_record(secret), marked_record, zortest::address_record(open)});
    interchangetest::write_password_table(dir, {{'G', "himitsu"}});
}

TEST(InterchangeCommandLine, ExportShowsWhatThePasswordLetsZorlanShowInKeyOrder) {
    zortest::TempDir dir;
    make_grouped_book(dir);
    RunResult r = zorbat(dir, {"--export", "vcard"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "書き出し 2 件、〓 0 文字\n");
    EXPECT_EQ(r.out,
              u8s(u8"BEGIN:VCARD\r\nVERSION:4.0\r\nUID:zorlan-4D61726B6564\r\n"
                  u8"FN:Marked\r\nN:Marked;;;;\r\nX-ZORLAN-MARK:1\r\nEND:VCARD\r\n"
                  u8"BEGIN:VCARD\r\nVERSION:4.0\r\nUID:zorlan-") +
                  hex("公開太郎") +
                  u8s(u8"\r\nFN:公開太郎\r\nN:公開太郎;;;;\r\nTEL:03-1\r\n"
                      u8"TEL;TYPE=fax:03-2\r\nADR:;ビル\\;3F;東京都千代田区1\\,2;;;100-0001;\r\n"
                      u8"NOTE:一\\n二\r\nEND:VCARD\r\n"));

    r = zorbat(dir, {"--export", "csv", "book.csv"}, {{"ZORLAN_PASSWORD", "himitsu"}});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "書き出し 3 件、〓 0 文字\n");
    EXPECT_EQ(zortest::file_mode(dir.file("book.csv")), 0600u);
    EXPECT_EQ(zortest::read_file(dir.file("book.csv")),
              u8s(u8"NAME,TEL,FAX,NO,ADR1,ADR2,ETC1,ETC2,FLAG,MARK\r\n"
                  u8"Marked,,,,,,,,,1\r\n"
                  u8"公開太郎,03-1,03-2,100-0001,\"東京都千代田区1,2\",ビル;3F,一,二,,\r\n"
                  u8"秘密花子,06-9,,,,,,,G,\r\n"));

    // The cards come back as the same entries.
    zortest::TempDir again;
    r = zorbat(dir, {"--export", "vcard", again.file("book.vcf")},
               {{"ZORLAN_PASSWORD", "himitsu"}});
    ASSERT_EQ(r.exit_code, 0);
    ASSERT_EQ(zorbat(again, {"--import", "book.vcf"}).exit_code, 0);
    EXPECT_EQ(records_of(again), records_of(dir));

    // A wrong password shows what no password shows.
    r = zorbat(dir, {"--export", "csv"}, {{"ZORLAN_PASSWORD", "wrong"}});
    EXPECT_EQ(r.out.find(u8s(u8"秘密")), std::string::npos);
    EXPECT_EQ(r.err, "書き出し 2 件、〓 0 文字\n");
}

// The book's own files are refused as FILE (they were emptied, then removed); an existing
// file takes the export as a new file of its owner's, and a link under the name is
// replaced, never written through.
TEST(InterchangeCommandLine, AnExportNeverTakesTheBooksFilesNorFollowsALink) {
    zortest::TempDir dir;
    make_grouped_book(dir);
    const std::string key = zortest::read_file(dir.file("ADDRESS.KEY"));
    const std::string records = zortest::read_file(dir.file("ADDRESS.REC"));
    for (const auto& [format, name] : {std::pair{"vcard", "address.rec"}, {"csv", "ADDRESS.KEY"}}) {
        RunResult r = zorbat(dir, {"--export", format, name});
        EXPECT_EQ(r.exit_code, 255) << name;
        EXPECT_EQ(r.err, std::string(name) + " は住所録のファイルです。書き出しませんでした。\n");
    }
    EXPECT_EQ(zortest::read_file(dir.file("ADDRESS.KEY")), key);
    EXPECT_EQ(zortest::read_file(dir.file("ADDRESS.REC")), records);

    zortest::write_file(dir.file("old.csv"), "old");
    zortest::set_mode(dir.file("old.csv"), 0644);
    zortest::write_file(dir.file("elsewhere.txt"), "not to be written");
    zortest::make_symlink("elsewhere.txt", dir.file("link.csv"));
    for (const char* name : {"old.csv", "link.csv"}) {
        RunResult r = zorbat(dir, {"--export", "csv", name});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_FALSE(zortest::is_symlink(dir.file(name)));
        EXPECT_EQ(zortest::file_mode(dir.file(name)), 0600u) << name;
        EXPECT_TRUE(zortest::read_file(dir.file(name)).starts_with("NAME,TEL,")) << name;
    }
    EXPECT_EQ(zortest::read_file(dir.file("elsewhere.txt")), "not to be written");
}

TEST(InterchangeCommandLine, TheCsvExportComesBackAsTheSameBook) {
    zortest::TempDir from, to;
    // Entries stored in no particular order, then reorganised: the book as -s leaves it.
    std::vector<std::string> records;
    // 髙 in its NEC-selected code (EEE0h), as typing it in zorlan stores it.
    const char* names[] = {"山田太郎", "Lee, Ann", " 先頭空白", "\"引用\"",
                           "ｶﾀｶﾅ",     "①②",       "\xEE\xE0橋"};
    int n = 0;
    for (const char* name : names) {
        Fields f;
        f.name = name;
        f.tel = "03-" + std::to_string(++n);
        f.adr1 = "東京都\t港区";
        f.etc2 = "二行目だけ";
        f.group = n % 3 == 0 ? 'G' : ' ';
        records.push_back(zortest::address_record(f));
        if (n == 2) records.back()[337] = '0';
    }
    interchangetest::make_book(from, records);
    interchangetest::write_password_table(from, {{'G', "pw"}});
    ASSERT_EQ(zorbat(from, {"-s"}).exit_code, 0);

    RunResult r =
        zorbat(from, {"--export", "csv", to.file("book.csv")}, {{"ZORLAN_PASSWORD", "pw"}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "書き出し 7 件、〓 0 文字\n");
    r = zorbat(to, {"--import", "book.csv"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(zortest::read_file(to.file("ADDRESS.KEY")),
              zortest::read_file(from.file("ADDRESS.KEY")));
    // Slot 1 holds the password table, which is no entry and stays behind.
    EXPECT_EQ(zortest::read_file(to.file("ADDRESS.REC")).substr(384),
              zortest::read_file(from.file("ADDRESS.REC")).substr(384));
}

// A UTF-16 file (Excel's "Unicode text", Outlook's and PowerShell's exports), CSV or vCard,
// with or without its byte order mark, reads as no name at all: it is refused before the
// book is touched, naming UTF-16 and the conversion; --charset names the codeset instead.
TEST(InterchangeCommandLine, Utf16InputIsRefusedWithItsConversion) {
    const auto utf16 = [](const std::string& text, bool big_endian) {
        std::string out;
        for (char c : text)
            out += big_endian ? std::string{'\0', c} : std::string{c, '\0'};
        return out;
    };
    struct Case {
        std::string bytes;
        const char* codeset;
    };
    for (const std::string& text : {std::string("Name,Home Phone\r\nAbe,03-1111\r\n"),
                                    std::string("BEGIN:VCARD\r\nFN:Abe\r\nEND:VCARD\r\n")}) {
        const Case cases[] = {{"\xFF\xFE" + utf16(text, false), "UTF-16"},
                              {"\xFE\xFF" + utf16(text, true), "UTF-16"},
                              {utf16(text, false), "UTF-16LE"},
                              {utf16(text, true), "UTF-16BE"}};
        for (const Case& c : cases) {
            zortest::TempDir dir;
            zortest::write_file(dir.file("in.txt"), c.bytes);
            RunResult r = zorbat(dir, {"--import", "in.txt"});
            EXPECT_EQ(r.exit_code, 255) << c.codeset << text;
            EXPECT_EQ(r.err, std::string("in.txt は UTF-16 のファイルです。何も取り込みません。"
                                         "UTF-8 に変換してから取り込んで下さい:  iconv -f ") +
                                 c.codeset + " -t UTF-8 in.txt > in.txt.utf8\n")
                << c.codeset << text;
            EXPECT_FALSE(zortest::file_exists(dir.file("ADDRESS.KEY"))) << "no book was made";
            zortest::RunOptions options = interchangetest::in(dir);
            options.input = c.bytes;
            r = zortest::run(zortest::built_program("zorbat"), {"--import", "-"}, options);
            EXPECT_EQ(r.exit_code, 255) << c.codeset << text;
            EXPECT_EQ(r.err, std::string("標準入力 は UTF-16 のファイルです。何も取り込みません。"
                                         "UTF-8 に変換してから取り込んで下さい:  ... | iconv -f ") +
                                 c.codeset + " -t UTF-8 | zorbat --import -\n")
                << c.codeset << text;
        }
    }
    // Named, the codeset is read as it says, ASCII text in UTF-16LE included.
    zortest::TempDir dir;
    zortest::write_file(dir.file("in.csv"), utf16("Name,Home Phone\r\nAbe,03-1111\r\n", false));
    RunResult r = zorbat(dir, {"--import", "in.csv", "--charset", "UTF-16LE"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    Fields abe;
    abe.name = "Abe";
    abe.tel = "03-1111";
    EXPECT_EQ(records_of(dir), std::vector<std::string>{zortest::address_record(abe)});
}

TEST(InterchangeCommandLine, Refusals) {
    zortest::TempDir dir;
    struct Case {
        std::vector<std::string> args;
        int exit_code;
        std::string err;
    } cases[] = {
        {{"--import", "missing.vcf"}, 255, "登録ファイルが存在しません。[missing.vcf]\n"},
        {{"--import"}, 254, "--import の後に値がありません。\n"},
        {{"--export", "ldif"}, 254, "--export の形式は vcard か csv です。[ldif]\n"},
        {{"--export", "csv", "--replace"}, 254, "--replace はここでは使えません。\n"},
        {{"--import", "x.csv", "-c"}, 254, "-c はここでは使えません。\n"},
        {{"--import", "x.csv", "--charset", "NO-SUCH"},
         254,
         "--charset NO-SUCH は iconv の知らない文字コードです。\n"},
        {{"--import", "x.csv"},
         255,
         "1 行目の見出しに氏名の列がありません。--columns で列を指定して下さい。\n"},
    };
    zortest::write_file(dir.file("x.csv"), "a,b\r\n1,2\r\n");
    for (const Case& c : cases) {
        RunResult r = zorbat(dir, c.args);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.args[0] << " " << r.err;
        EXPECT_EQ(r.err, c.err) << c.args[0];
    }
    EXPECT_FALSE(zortest::file_exists(dir.file("ADDRESS.KEY"))) << "nothing was made";
    RunResult no_book = zorbat(dir, {"--export", "vcard"});
    EXPECT_EQ(no_book.exit_code, 255);
    EXPECT_TRUE(no_book.err.starts_with("ADDRESS が開けません。")) << no_book.err;
    EXPECT_EQ(no_book.out, "");

    // Another program holds the book: nothing is read or written.
    zortest::write_file(dir.file("cards.vcf"), kCards);
    std::string refusal;
    const int lock =
        zor::lock_book(platform::file_system(), dir.file("ADDRESS").c_str(), "zorlan", refusal);
    ASSERT_GE(lock, 0);
    RunResult r = zorbat(dir, {"--import", "cards.vcf"});
    zor::unlock_book(platform::file_system(), lock);
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_NE(r.err.find("が使用中です。"), std::string::npos) << r.err;
    EXPECT_FALSE(zortest::file_exists(dir.file("ADDRESS.KEY")));
}

}  // namespace
