// The placeholder rules of template lines, as tables of lines in and lines out.
#include "text_output/placeholders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The test's own layout of the address record's text fields.
struct Fields {
    std::string name, tel, fax, no, adr1, adr2, etc1, etc2;
};

std::string record_of(const Fields& f) {
    std::string r(384, ' ');
    auto put = [&r](int offset, const std::string& v) { r.replace(offset, v.size(), v); };
    put(0, f.name);
    put(24, f.tel);
    put(40, f.fax);
    put(56, f.no);
    put(72, f.adr1);
    put(132, f.adr2);
    put(192, f.etc1);
    put(252, f.etc2);
    return r;
}

std::string filled(const std::string& line, const Fields& f, bool* memo = nullptr,
                   int size = 1024) {
    std::vector<char> buffer(static_cast<std::size_t>(size), '\0');
    line.copy(buffer.data(), line.size());
    const bool marked = zor::fill_placeholders(buffer.data(), size, record_of(f).c_str());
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
        char value[zor::kValueBytes] = {};
        c.in.copy(value, c.in.size());
        zor::trim_trailing_spaces(value, sizeof value);
        EXPECT_EQ(std::string(value), c.out) << "[" << c.in << "]";
    }
}

TEST(FillPlaceholders, TheLinesOfATemplate) {
    const Fields entry{"山田太郎", "03-1234-5678", "",       "123-4567", "東京都千代田区１－２",
                       "",         "友人　",       "$NAME様"};
    struct Case {
        std::string in, out;
        bool memo;
    };
    const std::vector<Case> cases = {
        // A telephone number without its trailing spaces, a fax of spaces only as nothing.
        {"TEL:$TEL FAX:$FAX\n", "TEL:03-1234-5678 FAX:\n", false},
        // The first occurrence only.
        {"$NAME $NAME\n", "山田太郎 $NAME\n", false},
        {"〒$NO\n", "〒123-4567\n", false},
        {"$ADR1$ADR2\n", "東京都千代田区１－２\n", false},
        // A full-width space at the end of a value stays.
        {"[$ETC1]\n", "[友人　]\n", false},
        // In table order: $ETC2 comes after $NAME, so a name in its value stays as it is.
        {"$ETC2\n", "$NAME様\n", false},
        {"$NAME: $ETC2\n", "山田太郎: $NAME様\n", false},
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

TEST(ReplaceFirst, FindsAPlaceholderOnlyWhereACharacterStarts) {
    // "　" is 81h 40h: its trail byte is "@".
    char line[64] = "\x81@A @A\n";
    EXPECT_TRUE(zor::replace_first(line, sizeof line, "@A", "x"));
    EXPECT_EQ(std::string(line), "\x81@A x\n");
    char none[64] = "\x81@A\n";
    EXPECT_FALSE(zor::replace_first(none, sizeof none, "@A", "x"));
    EXPECT_EQ(std::string(none), "\x81@A\n");
}

TEST(ReplaceFirst, ShrinksAndGrowsWithoutLosingTheRest) {
    char line[64] = "ab$TELcd\n";
    EXPECT_TRUE(zor::replace_first(line, sizeof line, "$TEL", ""));
    EXPECT_EQ(std::string(line), "abcd\n");
    char grow[64] = "ab$TELcd\n";
    EXPECT_TRUE(zor::replace_first(grow, sizeof grow, "$TEL", "0123456789"));
    EXPECT_EQ(std::string(grow), "ab0123456789cd\n");
}

// A line may hold at most size - 1 bytes while it is changed: a longer one is cut where a
// character ends, and keeps its line end.
TEST(ReplaceFirst, ALineGrowingPastItsBufferIsCutAtACharacterBoundary) {
    const std::string value(60, 'v');
    struct Case {
        std::string in;
        std::size_t kept;  // bytes before the line end
    };
    const std::string kana = "あ";  // two bytes
    std::string kanas;
    for (int i = 0; i < 500; ++i)
        kanas += kana;
    const std::vector<Case> cases = {
        {std::string(1000, 'a') + "$ADR1\n", 1022},
        {"x$ADR1" + kanas + "\n", 1021},  // 1022 would fall inside a character
        {"$ADR1" + std::string(1000, 'a') + "\n", 1022},
        {std::string(1015, 'a') + "$ADR1", 1023},  // no line end: the whole buffer
    };
    for (const Case& c : cases) {
        std::vector<char> line(1024, '\0');
        c.in.copy(line.data(), c.in.size());
        ASSERT_TRUE(zor::replace_first(line.data(), 1024, "$ADR1", value.c_str()));
        const std::string out = line.data();
        const bool line_end = c.in.back() == '\n';
        ASSERT_EQ(out.size(), c.kept + (line_end ? 1 : 0)) << c.in.size();
        if (line_end) {
            EXPECT_EQ(out.back(), '\n');
        }
        // What is kept is the start of the whole replacement, whole characters only.
        std::string whole = c.in;
        whole.replace(whole.find("$ADR1"), 5, value);
        EXPECT_EQ(out.substr(0, c.kept), whole.substr(0, c.kept));
    }
}

TEST(FillPlaceholders, EveryPlaceholderOfALongLineStaysInsideTheBuffer) {
    Fields f;
    f.adr1 = std::string(60, '1');
    f.adr2 = std::string(60, '2');
    f.etc1 = std::string(60, '3');
    f.etc2 = std::string(60, '4');
    // A buffer of 256 bytes, as a macro line has: the line is cut once it is full, and
    // the placeholders after that find nothing more to replace.
    const std::string out =
        filled(std::string(100, 'x') + "$ADR1$ADR2$ETC1$ETC2\n", f, nullptr, 256);
    EXPECT_EQ(out, std::string(100, 'x') + f.adr1 + f.adr2 + f.etc1.substr(0, 34) + "\n");
}

}  // namespace
