// zorbat --postcards and --labels as a user runs them: the built programs on the demo book.
#include <gtest/gtest.h>

#include "tests/support/support.h"

namespace {

using zortest::run;

// The demo book, made as demo/book makes it, with the demo's settings for the cards.
void make_demo_book(const zortest::TempDir& dir) {
    for (const char* name : {"zorlan.cfg", "address.csv", "postcards.cfg"}) {
        zortest::write_file(dir.file(name),
                            zortest::read_file(std::string(ZOR_SOURCE_DIR) + "/demo/" + name));
    }
    const zortest::RunOptions in_book = zortest::sjis_run_in(dir);
    ASSERT_EQ(run(zortest::built_program("zorbat"), {"-w"}, in_book).exit_code, 0);
    ASSERT_EQ(run(zortest::built_program("zorbat"), {"-c", "address.csv"}, in_book).exit_code, 0);
}

int pdf_pages(const std::string& pdf) {
    const zortest::RunResult info = run("/usr/bin/pdfinfo", {pdf});
    const std::size_t at = info.out.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.out.substr(at + 6));
}

TEST(PostcardsCommandLine, TheDemoBookPrintsAsCardsAndLabels) {
    if (!zortest::file_exists("/usr/bin/pdfinfo")) GTEST_SKIP() << "poppler-utils is not installed";
    zortest::TempDir dir;
    make_demo_book(dir);
    zortest::RunOptions in_book = zortest::sjis_run_in(dir);
    in_book.env["ZORLAN_PASSWORD"] = std::nullopt;
    in_book.env["XDG_CONFIG_HOME"] = dir.path();
    const std::string zorbat = zortest::built_program("zorbat");
    zortest::RunResult r =
        run(zorbat,
            {"--postcards", "cards.pdf", "--settings", "postcards.cfg", "--preview", "card.png"},
            in_book);
    if (r.exit_code == 255 && r.err.find("cairo") != std::string::npos)
        GTEST_SKIP() << "built without cairo";
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const int cards = pdf_pages(dir.file("cards.pdf"));
    EXPECT_GT(cards, 30);
    EXPECT_EQ(r.out, "はがき " + std::to_string(cards) +
                         " 枚を cards.pdf に書き出しました。\n"
                         "1 枚目を card.png に描きました。\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(zortest::read_file(dir.file("card.png")).substr(1, 3), "PNG");

    r = run(zorbat, {"--labels", "labels.pdf", "--sheet", "a4-24"}, in_book);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(pdf_pages(dir.file("labels.pdf")), (cards + 23) / 24);

    // What the command line cannot take gets the usage and 254; the book is only read.
    const std::string key = zortest::read_file(dir.file("ADDRESS.KEY"));
    r = run(zorbat, {"--labels", "labels.pdf"}, in_book);
    EXPECT_EQ(r.exit_code, 254);
    EXPECT_EQ(r.err, "--labels には --sheet が要ります。\n");
    EXPECT_NE(r.out.find("--postcards"), std::string::npos);
    EXPECT_NE(run(zorbat, {"--help"}, in_book).out.find("--labels FILE.pdf --sheet"),
              std::string::npos);
    EXPECT_EQ(zortest::read_file(dir.file("ADDRESS.KEY")), key);
}

// The typesetting libraries come in a module of their own, which only the printing jobs
// load: a zorbat without it beside it (nor in ../lib/zorlan/) registers and prints nothing,
// and says which module it could not load.
TEST(PostcardsCommandLine, WithoutTheTypesettingModuleOnlyPrintingIsRefused) {
    if (!zortest::file_exists(zortest::built_program("zorlan-typesetter.so"))) {
        GTEST_SKIP() << "built without cairo";
    }
    zortest::TempDir dir;
    make_demo_book(dir);
    const std::string lone = dir.file("zorbat");
    zortest::write_file(lone, zortest::read_file(zortest::built_program("zorbat")));
    ASSERT_EQ(run("/bin/chmod", {"0755", lone}).exit_code, 0);
    zortest::RunOptions in_book = zortest::sjis_run_in(dir);
    in_book.env["XDG_CONFIG_HOME"] = dir.path();
    zortest::RunResult r = run(lone, {"--labels", "labels.pdf", "--sheet", "a4-24"}, in_book);
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_EQ(r.err.rfind("印刷の部品を読み込めません: " + dir.path() +
                              "/../lib/zorlan/zorlan-typesetter.so: ",
                          0),
              0u)
        << r.err;
    EXPECT_FALSE(zortest::file_exists(dir.file("labels.pdf")));
    EXPECT_EQ(run(lone, {"-x"}, in_book).exit_code, 0) << "the other jobs need no module";
}

}  // namespace
