// The placeholder rules of template lines, as tables of lines in and lines out.
#include "placeholders/placeholders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/book_reader.h"

namespace {

// The address record as the tests lay it out (tests/support/book_reader.h).
using zortest::Fields;

std::string record_of(const Fields& f) {
    return zortest::address_record(f);
}

// The line filled in a buffer of size bytes.
std::string filled(const std::string& line, const Fields& f, bool* memo = nullptr,
                   int size = 1024) {
    std::vector<char> buffer(static_cast<std::size_t>(size), '\0');
    line.copy(buffer.data(), line.size());
    const bool marked = zor::fill_placeholders(buffer.data(), static_cast<std::size_t>(size - 1),
                                               record_of(f).c_str());
    if (memo != nullptr) *memo = marked;
    return buffer.data();
}

TEST(TrimTrailingSpaces, CutsOnlyTheLastRunOfHalfWidthSpaces) {
    struct Case {
        std::string in, out;
    };
    for (const Case& c : std::vector<Case>{{"abc   ", "abc"},
                                           {"    ", ""},
                                           {"", ""},
                                           {"a b  c", "a b  c"},
                                           {" a ", " a"},
                                           {"山田　", "山田　"},
                                           {"山田　  ", "山田　"}}) {
        EXPECT_EQ(zor::trim_trailing_spaces(c.in), c.out) << "[" << c.in << "]";
        char value[128] = {};
        c.in.copy(value, c.in.size());
        zor::trim_trailing_spaces(value, sizeof value);
        EXPECT_EQ(std::string(value), c.out) << "[" << c.in << "]";
    }
}

TEST(FillPlaceholders, TheLinesOfATemplate) {
    const Fields entry{"山田太郎",   "03-1234-5678", "",       "123-4567", "東京都千代田区１－２",
                       "$TEL $MEMO", "友人　",       "$NAME様"};
    struct Case {
        std::string in, out;
        bool memo;
    };
    const std::vector<Case> cases = {
        // A telephone number without its trailing spaces, a fax of spaces only as nothing.
        {"TEL:$TEL FAX:$FAX\n", "TEL:03-1234-5678 FAX:\n", false},
        // The first occurrence only.
        {"$NAME $NAME\n", "山田太郎 $NAME\n", false},
        {"〒$NO  $ADR1\n", "〒123-4567  東京都千代田区１－２\n", false},
        // A full-width space at the end of a value stays.
        {"[$ETC1]\n", "[友人　]\n", false},
        // What a value brings in is never taken for a placeholder.
        {"$ADR2\n", "$TEL $MEMO\n", false},
        {"$ETC2 $NAME\n", "$NAME様 山田太郎\n", false},
        {"$ADR2 / $TEL\n", "$TEL $MEMO / 03-1234-5678\n", false},
        // Nor what a value and the line's text make together.
        {"$TE$FAXL\n", "$TEL\n", false},
        // $MEMO is replaced by nothing and marks the line.
        {"$MEMO\n", "\n", true},
        {"memo: $MEMO $NAME\n", "memo:  山田太郎\n", true},
        {"\n", "\n", false},
        {"no placeholder\n", "no placeholder\n", false},
        {"$NOTE\n", "123-4567TE\n", false},  // "$NO" is found where it starts
        {"$name\n", "$name\n", false},       // placeholders are upper case
        {"$TEL", "03-1234-5678", false},     // the last piece of a long line has no line end
    };
    for (const Case& c : cases) {
        bool memo = false;
        EXPECT_EQ(filled(c.in, entry, &memo), c.out) << c.in;
        EXPECT_EQ(memo, c.memo) << c.in;
    }
}

TEST(FillPlaceholders, WithoutARecordEveryValueIsEmpty) {
    std::string line = "[$NAME] $MEMO\n";
    EXPECT_TRUE(zor::fill_placeholders(line, nullptr));
    EXPECT_EQ(line, "[] \n");
}

TEST(ReplaceFirst, FindsAPlaceholderOnlyWhereACharacterStarts) {
    // "　" is 81h 40h: its trail byte is "@".
    std::vector<zor::Inserted> inserted;
    std::string line = "\x81@A @A\n";
    EXPECT_TRUE(zor::replace_first(line, "@A", "x", inserted));
    EXPECT_EQ(line, "\x81@A x\n");
    std::string none = "\x81@A\n";
    EXPECT_FALSE(zor::replace_first(none, "@A", "x", inserted));
    EXPECT_EQ(none, "\x81@A\n");
}

// A line may hold at most size - 1 bytes once it is filled: a longer one is cut where a
// character ends, and keeps its line end.
TEST(FillPlaceholders, ALineGrowingPastItsBufferIsCutAtACharacterBoundary) {
    Fields f;
    f.adr1 = std::string(60, 'v');
    std::string kanas;
    for (int i = 0; i < 500; ++i)
        kanas += "あ";
    struct Case {
        std::string in;
        std::size_t kept;  // bytes before the line end
    };
    const std::vector<Case> cases = {
        {std::string(1000, 'a') + "$ADR1\n", 1022},
        {"x$ADR1" + kanas + "\n", 1021},  // 1022 would fall inside a character
        {"$ADR1" + std::string(1000, 'a') + "\n", 1022},
        {std::string(1015, 'a') + "$ADR1", 1023},  // no line end: the whole buffer
        {std::string(1000, 'a') + "$FAX$ADR1\n", 1022},
    };
    for (const Case& c : cases) {
        const std::string out = filled(c.in, f);
        const bool line_end = c.in.back() == '\n';
        ASSERT_EQ(out.size(), c.kept + (line_end ? 1 : 0)) << c.in.size();
        if (line_end) {
            EXPECT_EQ(out.back(), '\n');
        }
        // What is kept is the start of the whole replacement, whole characters only.
        std::string whole = c.in;
        if (whole.find("$FAX") != std::string::npos) whole.erase(whole.find("$FAX"), 4);
        whole.replace(whole.find("$ADR1"), 5, f.adr1);
        EXPECT_EQ(out.substr(0, c.kept), whole.substr(0, c.kept));
    }
}

TEST(FillPlaceholders, ALongLineWithoutPlaceholdersIsLeftWhole) {
    std::string line(2000, 'a');
    line += "$ and no placeholder\n";
    std::vector<char> buffer(2560, '\0');
    line.copy(buffer.data(), line.size());
    EXPECT_FALSE(zor::fill_placeholders(buffer.data(), 1023, nullptr));
    EXPECT_EQ(std::string(buffer.data()), line);
}

TEST(FillPlaceholders, AShortBufferAsAMacroLineHasIsNeverOverrun) {
    Fields f;
    f.adr1 = std::string(60, '1');
    f.adr2 = std::string(60, '2');
    f.etc1 = std::string(60, '3');
    f.etc2 = std::string(60, '4');
    const std::string out =
        filled(std::string(100, 'x') + "$ADR1$ADR2$ETC1$ETC2\n", f, nullptr, 256);
    EXPECT_EQ(out, std::string(100, 'x') + f.adr1 + f.adr2 + f.etc1.substr(0, 34) + "\n");
}

}  // namespace

namespace {

TEST(FillPlaceholders, MacrosAlsoHaveTheGroupCode) {
    Fields f;
    f.name = "山田";
    const std::string open = record_of(f);
    std::string grouped = open;
    grouped[383] = 'A';  // the group code, the record's last byte
    struct Case {
        std::string record, line, out;
    };
    for (const Case& c : std::vector<Case>{
             {grouped, "$FLAG|$NAME|$FLAG\n", "A|山田|$FLAG\n"},
             {open, "[$FLAG]\n", "[]\n"},
         }) {
        std::string line = c.line;
        EXPECT_FALSE(zor::fill_placeholders(line, c.record.c_str(), zor::kMacroPlaceholders));
        EXPECT_EQ(line, c.out);
    }
    std::string line = "[$FLAG]\n";
    zor::fill_placeholders(line, grouped.c_str());
    EXPECT_EQ(line, "[$FLAG]\n") << "not a placeholder of the text output";
}

}  // namespace
