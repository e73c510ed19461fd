#include <gtest/gtest.h>

#include "platform/os/dos_name.h"
#include "platform/os/sjis.h"

namespace {

namespace dn = platform::dos_name;

TEST(DosName, DirectoryPrefixTakesEitherSeparator) {
    struct Case {
        const char* path;
        const char* prefix;
        const char* base;
    };
    const Case cases[] = {
        {"A:\\BIN\\ZORLAN.EXE", "A:\\BIN\\", "ZORLAN.EXE"},
        {"/usr/local/bin/zorbat", "/usr/local/bin/", "zorbat"},
        {"data/sub\\file", "data/sub\\", "file"},
        {"zorlan", "", "zorlan"},
        {"dir\\", "dir\\", ""},
        {"表\\x", "表\\", "x"},  // 95h 5Ch, then a real separator
        {"ソ表", "", "ソ表"},    // both trail bytes are 5Ch
        {"/d/ソ", "/d/", "ソ"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dn::directory_prefix(c.path), c.prefix) << c.path;
        EXPECT_EQ(dn::base_name(c.path), c.base) << c.path;
    }
}

TEST(DosName, ExtensionReplacement) {
    EXPECT_EQ(dn::with_extension("A:\\BIN\\ZORLAN.EXE", "sys"), "A:\\BIN\\ZORLAN.sys");
    EXPECT_EQ(dn::with_extension("/opt/zor/zorlan", "sys"), "/opt/zor/zorlan.sys");
    EXPECT_EQ(dn::with_extension("/opt/zor.d/zorlan", "sys"), "/opt/zor.d/zorlan.sys");
    EXPECT_EQ(dn::with_extension(".profile", "sys"), ".profile.sys");
    EXPECT_TRUE(dn::has_extension("a/b.c"));
    EXPECT_FALSE(dn::has_extension("a.d/b"));
}

TEST(DosName, CaseFoldingLeavesTrailBytesAlone) {
    EXPECT_TRUE(dn::names_equal("ZORLAN.sys", "zorlan.SYS"));
    EXPECT_FALSE(dn::names_equal("ZORLAN.sys", "ZORLAN.sy"));
    // 82h 61h and 82h 41h are different characters although 61h/41h are a and A.
    EXPECT_FALSE(dn::names_equal("\x82\x61", "\x82\x41"));
    EXPECT_EQ(dn::upper("ab\x82\x61z"), "AB\x82\x61Z");
}

TEST(DosName, ComponentsDropDotsAndEmptyParts) {
    EXPECT_EQ(dn::components(".\\a//b\\.\\c\\"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(dn::components("表\\ソ"), (std::vector<std::string>{"表", "ソ"}));
    EXPECT_TRUE(dn::is_absolute("/x"));
    EXPECT_TRUE(dn::is_absolute("\\x"));
    EXPECT_FALSE(dn::is_absolute("x"));
}

TEST(DosName, SlashWordsWithAFurtherSeparatorArePaths) {
    EXPECT_TRUE(dn::is_slash_path("/srv/data.csv"));
    EXPECT_TRUE(dn::is_slash_path("/tmp\\x"));
    EXPECT_FALSE(dn::is_slash_path("/S"));
    EXPECT_FALSE(dn::is_slash_path("/C5:10"));
    EXPECT_FALSE(dn::is_slash_path("-s/x"));
    EXPECT_FALSE(dn::is_slash_path("/表")) << "a 5Ch trail byte is not a separator";
}

TEST(Sjis, CutLengthNeverSplitsACharacter) {
    EXPECT_EQ(platform::sjis::cut_length("ABCDE", 3), 3u);
    EXPECT_EQ(platform::sjis::cut_length("A氏名", 2), 1u);
    EXPECT_EQ(platform::sjis::cut_length("A氏名", 3), 3u);
    EXPECT_EQ(platform::sjis::cut_length("氏", 24), 2u);
    EXPECT_EQ(platform::sjis::cut_length("\x81", 24), 1u) << "a lone lead byte is one byte";
}

}  // namespace
