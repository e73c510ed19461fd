// zorbat's printing job over a book on the disk, with a typesetter that records the pages:
// which entries get a card and in what order, what is said about the others, the settings
// file and the options, and the output file.
#include "postcards/print_job.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/os/console.h"
#include "platform/os/environment.h"
#include "platform/testing/capture_console.h"
#include "platform/testing/fake_environment.h"
#include "tests/postcards/postcards_fixture.h"

namespace {

using namespace zor::postcards;
using postcardstest::Entry;
using postcardstest::record;

// Takes the real typesetter's place so that a run can be checked without fonts or a PDF library.
// It keeps a copy of each page and writes a short marker per call, so the output file spells out
// the calls made: four pages give %PDF-, four page lines and %%EOF.
class RecordingTypesetter : public Typesetter {
  public:
    std::string use_font(const std::string& families) override {
        asked = families;
        return font;
    }
    double width(std::string_view sjis, double size) override { return measure.width(sjis, size); }
    bool begin_document(double w, double h, ByteWriter w_) override {
        page_size = {w, h};
        // Kept for the whole document, as add_page and end_document write through it;
        // begin_document must therefore come first.
        write = std::move(w_);
        return write("%PDF-", 5);
    }
    bool add_page(const Page& page) override {
        pages.push_back(page);
        return write("page\n", 5);
    }
    bool end_document() override { return write("%%EOF\n", 6); }
    // Writes through the writer it is given, not the stored one, so the picture's bytes stay out
    // of the document.
    bool draw_picture(const Page& page, double, ByteWriter w_) override {
        pictured = page;
        return w_("PNG", 3);
    }

    std::string font = "IPAexMincho", asked;
    std::pair<double, double> page_size;
    std::vector<Page> pages;
    Page pictured;
    ByteWriter write;
    postcardstest::HalfAndWholeMeasure measure;
};

// The name set in the middle of a card, without its blank cells.
std::string name_on(const Page& page) {
    std::string name;
    for (const TextRun& run : page.runs) {
        // 50 mm is the middle of the 100 mm card; the tolerance absorbs rounding in the computed
        // x.
        if (run.direction != Direction::vertical || std::abs(run.x - 50.0) > 1e-9) continue;
        for (std::size_t i = 0; i + 1 < run.text.size(); i += 2) {
            if (run.text.compare(i, 2, "　") != 0) name += run.text.substr(i, 2);
        }
    }
    return name;
}

// The book has six entries: two plain ones, and one each without a postal code, with a mark, in
// group G and without an address. Tests call print with the option words and then look at what the
// typesetter, the console and the directory hold.
class PrintJob : public ::testing::Test {
  protected:
    void SetUp() override {
        // Points the settings lookup into the temporary directory, so a test's settings come from
        // zorlan/postcards.cfg there and not from the user's own.
        env_.set("XDG_CONFIG_HOME", dir_.path());
        postcardstest::make_book(
            dir_,
            {record({"青木 一郎", "766-0791", "東京都千代田区神田2丁目27番18号"}),
             record({"上田 聡", "979-2181", "京都府京都市左京区5丁目14番5号"}),
             record({"佐藤 花子", "", "大阪府大阪市北区8丁目22番12号"}),
             record({"田中 優子", "228-8445", "広島県広島市中区1丁目15番18号", "", "", "", '1'}),
             record({"山口 綾", "100-0001", "東京都千代田区千代田1-1", "", "", "", ' ', 'G'}),
             record({"住所 なし", "100-0002", ""})},
            {{'G', "himitsu"}});
    }
    int print(std::vector<std::string> words, bool expect_parsed = true) {
        PrintRequest request;
        const bool parsed = parse_print_request(words, request);
        EXPECT_EQ(parsed, expect_parsed);
        // -1 marks a command line that was refused; the printing is not started then, so such
        // tests can name files like a.pdf freely.
        if (!parsed) return -1;
        PrintHooks hooks;
        // A path with ADDRESS. in it counts as one of the book's files, so ADDRESS.REC is refused
        // as output.
        hooks.is_book_file = [&](std::string_view path) {
            return std::string(path).find("ADDRESS.") != std::string::npos;
        };
        hooks.on_partial_file = [&](const std::string& name) { partials_.push_back(name); };
        return print_addresses(request, dir_.file("ADDRESS"), typesetter_, hooks);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Page& page : typesetter_.pages)
            out.push_back(name_on(page));
        return out;
    }

    zortest::TempDir dir_;
    platform::FakeEnvironment env_;
    // Each guard is declared after the object it is given, so it is destroyed before it.
    platform::ScopedEnvironment env_guard_{env_};
    platform::CaptureConsole console_;
    platform::ScopedConsole console_guard_{console_};
    RecordingTypesetter typesetter_;
    std::vector<std::string> partials_;
};

// The codes 228-8445, 766-0791 and 979-2181 give the order of the first three cards; 様 is the
// honorific when no setting names another.
TEST_F(PrintJob, CardsOfTheEntriesTheRunSeesByPostalCode) {
    EXPECT_EQ(print({"--postcards", dir_.file("cards.pdf")}), 0);
    // By postal code; the entry without one last; the entry of group G unseen; the entry
    // without an address named and left out.
    EXPECT_EQ(names(),
              (std::vector<std::string>{"田中優子様", "青木一郎様", "上田聡様", "佐藤花子様"}));
    EXPECT_EQ(console_.err,
              "住所 なし: 住所がありません。印刷しませんでした。\n"
              "佐藤 花子: 郵便番号がありません。枠を空けて印刷します。\n");
    EXPECT_EQ(console_.out, "はがき 4 枚を " + dir_.file("cards.pdf") +
                                " に書き出しました。\n印刷しなかった宛先 1 件\n");
    EXPECT_EQ(zortest::read_file(dir_.file("cards.pdf")), "%PDF-page\npage\npage\npage\n%%EOF\n");
    EXPECT_EQ(zortest::file_mode(dir_.file("cards.pdf")), 0600u);
    // The hook gets the name of the partial file and then an empty string once there is none to
    // tell of.
    EXPECT_EQ(partials_, (std::vector<std::string>{dir_.file("cards.pdf.part"), ""}));
    EXPECT_EQ(typesetter_.asked, kDefaultFonts);
    EXPECT_EQ(typesetter_.page_size, (std::pair<double, double>{100, 148}));
}

// Runs one book through different selections, with and without the password that opens group G.
// Where no --order is given, postal codes decide, even for a list: 青木 (766) comes before 上田 (979)
// although the file has them the other way round.
TEST_F(PrintJob, SelectionAndOrder) {
    // Holds an empty line, a name with a blank before it and a name the book lacks, all with CR LF
    // ends.
    zortest::write_file(dir_.file("list.txt"),
                        "上田 聡\r\n\r\n 山口 綾\r\n青木 一郎\r\n誰 でもない\r\n");
    struct Case {
        std::vector<std::string> words;
        const char* password;
        std::vector<std::string> names;
    } const cases[] = {
        {{"--marked"}, "", {"田中優子様"}},
        // The book's key order: the names' Shift-JIS bytes.
        {{"--unmarked", "--order", "name"}, "", {"佐藤花子様", "上田聡様", "青木一郎様"}},
        {{"--name", "青"}, "", {"青木一郎様"}},
        {{}, "himitsu", {"山口綾様", "田中優子様", "青木一郎様", "上田聡様", "佐藤花子様"}},
        {{"--group", "G"}, "himitsu", {"山口綾様"}},
        {{"--list", dir_.file("list.txt"), "--order", "list"},
         "himitsu",
         {"上田聡様", "山口綾様", "青木一郎様"}},
        {{"--list", dir_.file("list.txt")}, "", {"青木一郎様", "上田聡様"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.words));
        typesetter_.pages.clear();
        console_.err.clear();
        // Set on every pass, because the run takes the variable away again.
        env_.set("ZORLAN_PASSWORD", c.password);
        std::vector<std::string> words = {"--postcards", dir_.file("cards.pdf")};
        words.insert(words.end(), c.words.begin(), c.words.end());
        EXPECT_EQ(print(words), 0);
        EXPECT_EQ(names(), c.names);
        EXPECT_FALSE(env_.get("ZORLAN_PASSWORD")) << "taken out of the environment";
    }
    // The list's names that the run does not see are named.
    EXPECT_EQ(console_.err, "山口 綾: 住所録にありません。\n誰 でもない: 住所録にありません。\n");
}

// Each failure ends with 255 and leaves neither the output nor its .part file. The cases are an
// unseen group, an entry dropped for want of an address, no font and a list that is not there.
TEST_F(PrintJob, NothingToPrintOrNoWayToPrintItWritesNothing) {
    struct Case {
        std::vector<std::string> words;
        const char* font;
        const char* err;
    } const cases[] = {
        {{"--group", "G"}, "IPAexMincho", "印刷する宛先がありません。\n"},
        {{"--name", "住所"},
         "IPAexMincho",
         "住所 なし: 住所がありません。印刷しませんでした。\n印刷する宛先がありません。\n"},
        {{},
         "",
         "明朝体のフォント (IPAexMincho,Noto Serif CJK JP) が見つかりません。"
         "fonts-ipaexfont-mincho か fonts-noto-cjk を入れて下さい。\n"},
        {{"--list", "none.txt"}, "IPAexMincho", "none.txt が開けません。\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.words));
        console_.err.clear();
        typesetter_.font = c.font;
        std::vector<std::string> words = {"--postcards", dir_.file("cards.pdf")};
        words.insert(words.end(), c.words.begin(), c.words.end());
        EXPECT_EQ(print(words), 255);
        EXPECT_EQ(console_.err, c.err);
        EXPECT_FALSE(zortest::file_exists(dir_.file("cards.pdf")));
        EXPECT_FALSE(zortest::file_exists(dir_.file("cards.pdf.part")));
    }
    // Never onto the book's own files; an existing file stays as it was when the run fails.
    console_.err.clear();
    // The last case left a font in place, so what stops this run is the book's file name.
    EXPECT_EQ(print({"--postcards", dir_.file("ADDRESS.REC")}), 255);
    EXPECT_EQ(console_.err,
              dir_.file("ADDRESS.REC") + " は住所録のファイルです。書き出しませんでした。\n");
    zortest::write_file(dir_.file("old.pdf"), "old");
    typesetter_.font = "";
    EXPECT_EQ(print({"--postcards", dir_.file("old.pdf")}), 255);
    EXPECT_EQ(zortest::read_file(dir_.file("old.pdf")), "old");
}

// Each line is turned down by parse_print_request, so the message is all there is to check. Start
// 13 is past the last of the twelve labels on a4-12, and the order "list" needs a --list.
TEST_F(PrintJob, CommandLinesItCannotTake) {
    struct Case {
        std::vector<std::string> words;
        const char* err;
    } const cases[] = {
        {{"--postcards"}, "--postcards には値が要ります。\n"},
        {{"--postcards", "a.pdf", "--labels", "b.pdf"},
         "--postcards と --labels は一度にどちらか一つです。\n"},
        {{"--labels", "a.pdf"}, "--labels には --sheet が要ります。\n"},
        {{"--labels", "a.pdf", "--sheet", "a4-10"},
         "ラベル用紙 a4-10 はありません。a4-12, a4-21, a4-24 のどれかです。\n"},
        {{"--labels", "a.pdf", "--sheet", "a4-12", "--start", "13"},
         "--start の値 [13] が違います。\n"},
        {{"--postcards", "a.pdf", "--sheet", "a4-12"}, "--sheet は使えないオプションです。\n"},
        {{"--postcards", "a.pdf", "--order", "list"}, "--order の値 [list] が違います。\n"},
        {{"--postcards", "a.pdf", "--group", "GG"}, "--group の値 [GG] が違います。\n"},
        {{"--postcards", "a.pdf", "--colour"}, "--colour は使えないオプションです。\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.words));
        console_.err.clear();
        print(c.words, false);
        EXPECT_EQ(console_.err, c.err);
    }
}

// Options win over the settings file, and the file over the defaults: --sender-name replaces 山田
// 太郎, while 殿 from the file replaces 様.
TEST_F(PrintJob, SenderFromTheSettingsFileAndTheOptions) {
    zortest::make_directory(dir_.file("zorlan"));
    // Tabs part the fields: key, description, value. The line with ! is a remark, and NULL for
    // adr2 means no value.
    zortest::write_file(dir_.file("zorlan/postcards.cfg"),
                        "! 差出人\n"
                        "name\t差出人の氏名\t山田 太郎\t\n"
                        "no\t郵便番号\t105-0011\t\n"
                        "adr1\t住所１\t東京都港区芝公園4-2-8\t\n"
                        "adr2\t住所２\tNULL\t\n"
                        "honorific\t敬称\t殿\t\n");
    EXPECT_EQ(print({"--postcards", dir_.file("cards.pdf"), "--name", "青", "--sender-name",
                     "山田 次郎"}),
              0);
    ASSERT_EQ(typesetter_.pages.size(), 1u);
    std::string all;
    // The bars show where runs end, so the search below proves that the name directly follows the
    // first address line, with nothing from adr2 between them.
    for (const TextRun& run : typesetter_.pages[0].common->runs)
        all += run.text + "|";
    EXPECT_EQ(name_on(typesetter_.pages[0]), "青木一郎殿");
    EXPECT_NE(all.find("|東京都港区芝公園四―二―八|山田　次郎|"), std::string::npos)
        << zortest::utf8(all);
    EXPECT_EQ(typesetter_.pages[0].common->frames.size(), 14u);  // the sender's boxes too

    // --no-sender, --no-boxes; a wrong value in the file is named with its line.
    typesetter_.pages.clear();
    EXPECT_EQ(
        print({"--postcards", dir_.file("cards.pdf"), "--name", "青", "--no-sender", "--no-boxes"}),
        0);
    ASSERT_EQ(typesetter_.pages.size(), 1u);
    EXPECT_TRUE(typesetter_.pages[0].common->frames.empty());
    EXPECT_TRUE(typesetter_.pages[0].common->runs.empty());
    // A sender too long for its place at the smallest type: no card at all.
    console_.err.clear();
    const std::string street = "北海道札幌市中央区北一条西二十丁目大通公園前通り";
    // 72 characters for the first line and 48 for the second; the sender is common to all the
    // cards, so the run fails as a whole.
    EXPECT_EQ(print({"--postcards", dir_.file("cards.pdf"), "--sender-adr1",
                     street + street + street, "--sender-adr2", street + street}),
              255);
    EXPECT_EQ(console_.err, "差出人の住所と氏名が枠に収まりません。\n");
    zortest::write_file(dir_.file("own.cfg"), "boxes\tx\tmaybe\t\n");
    console_.err.clear();
    EXPECT_EQ(print({"--postcards", dir_.file("cards.pdf"), "--settings", dir_.file("own.cfg")}),
              255);
    EXPECT_EQ(console_.err, dir_.file("own.cfg") + " の 1 行目: boxes の値 [maybe] が違います。\n");
}

// With the password, five entries have an address. Starting at label 11 of 12, two fit on the
// first sheet and three go on the next; the summary counts labels and sheets apart.
TEST_F(PrintJob, LabelsFillTheSheetFromTheLabelAsked) {
    env_.set("ZORLAN_PASSWORD", "himitsu");
    EXPECT_EQ(print({"--labels", dir_.file("labels.pdf"), "--sheet", "a4-12", "--start", "11",
                     "--preview", dir_.file("first.png")}),
              0);
    // Labels 11 and 12 of the first sheet, then three on the second.
    ASSERT_EQ(typesetter_.pages.size(), 2u);
    EXPECT_EQ(typesetter_.page_size, (std::pair<double, double>{210, 297}));
    auto lefts = [](const Page& page) {
        std::vector<double> out;
        for (const TextRun& run : page.runs) {
            if (run.text.starts_with("〒")) out.push_back(run.y);
        }
        return out;
    };
    EXPECT_EQ(lefts(typesetter_.pages[0]).size(), 2u);
    EXPECT_EQ(lefts(typesetter_.pages[1]).size(), 2u);  // the entry without a code has no 〒 line
    // Label 11 is in the sixth row of two: 21.6 mm of margin and five rows of 42.3 mm put its top
    // at 233.1 mm, and the 〒 line lies below that.
    EXPECT_GT(lefts(typesetter_.pages[0])[0], 21.6 + 5 * 42.3);
    EXPECT_EQ(console_.out, "ラベル 5 枚 (用紙 2 枚) を " + dir_.file("labels.pdf") +
                                " に書き出しました。\n印刷しなかった宛先 1 件\n1 枚目を " +
                                dir_.file("first.png") + " に描きました。\n");
    EXPECT_EQ(typesetter_.pictured.runs.size(), typesetter_.pages[0].runs.size());
    EXPECT_EQ(zortest::read_file(dir_.file("first.png")), "PNG");
}

// A long run tells a terminal how far it has come, on one line rewritten in place that a
// line about an entry does not run into; a file or a pipe gets none of it.
TEST_F(PrintJob, LongRunsShowTheirProgressOnATerminal) {
    std::vector<std::string> records;
    for (int i = 0; i < 250; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "100-%04d", i);
        // Entry 150 has no address: its note on stderr falls between the marks for 100 and 200.
        records.push_back(record(
            {"山田 " + std::to_string(1000 + i), code, i == 150 ? "" : "東京都港区芝公園4-2-8"}));
    }
    // Goes into the same directory as the book from SetUp; --name with 山田 and a blank keeps the
    // count to these 250.
    postcardstest::make_book(dir_, records);
    for (const bool terminal : {true, false}) {
        SCOPED_TRACE(terminal);
        console_.terminal = terminal;
        console_.out.clear();
        typesetter_.pages.clear();
        EXPECT_EQ(print({"--postcards", dir_.file("cards.pdf"), "--name", "山田 "}), 0);
        EXPECT_EQ(typesetter_.pages.size(), 249u);
        const std::string summary = "はがき 249 枚を " + dir_.file("cards.pdf") +
                                    " に書き出しました。\n印刷しなかった宛先 1 件\n";
        // Progress comes at each hundred and at the end, and counts the entry left out too. After
        // 100 a line break closes the rewritten line before the note; \r brings the next mark back
        // to the left edge.
        EXPECT_EQ(console_.out, terminal ? "\r印刷中 100 / 250 件\n"  // the note on stderr
                                           "\r印刷中 200 / 250 件\r印刷中 250 / 250 件\n" +
                                               summary
                                         : summary);
    }
}

}  // namespace
