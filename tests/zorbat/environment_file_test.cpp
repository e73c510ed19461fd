// zorbat -w: settings texts against blocks built from the environment file's layout.
#include "zorbat/settings/environment_file.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/os/console.h"
#include "platform/testing/fake_machine.h"
#include "tests/support/book_bytes.h"

namespace {

// A block: all zero, 99 in select, inmode and time unless given (the tests' own layout).
std::string block(const std::map<std::string, std::string>& strings,
                  const std::map<std::string, int>& numbers = {}) {
    zortest::EnvironmentBytes b;
    for (const auto& [k, v] : numbers)
        b.number(zortest::environment_field(k), v);
    for (const auto& [k, v] : strings) {
        EXPECT_LT(v.size(), static_cast<std::size_t>(zortest::environment_field(k).width)) << k;
        b.string(zortest::environment_field(k), v);
    }
    return b.bytes;
}

class Conversion : public ::testing::Test, protected platform::FakeMachine {
  protected:
    std::string convert(const std::string& settings) {
        fs.write_file("zorlan.cfg", settings);
        EXPECT_EQ(zorbat::convert_settings_text(), 0);
        return fs.read_file("ZORLAN.SYS");
    }
};

TEST_F(Conversion, SettingsTextsGiveTheirBlocks) {
    struct Case {
        const char* what;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"comments only", "! settings\n!editor\tx\tvi\t\n", block({})},
        {"every key, CR LF",
         "editor\tエディタ\tvi\t\r\n"
         "dbms\tデータ\tC:\\DATA\\\t\r\n"
         "temp\t作業\t/tmp/\t\r\n"
         "name\t氏名\t山\t\r\n"
         "tel\t電話\t03\t\r\n"
         "fax\tＦＡＸ\t06\t\r\n"
         "no\t番号\t1\t\r\n"
         "adr\t住所１\t東京都\t\r\n"
         "adr1\t住所２\t!大阪\t\r\n"
         "sever\t\tsaver\t\r\n"
         "time\t秒\t600\t\r\n"
         "ets\t備考１\tA\t\r\n"
         "ets1\t備考２\tB\t\r\n"
         "select\t\t1\t\r\n"
         "inmode\t\t0\t\r\n"
         "auto\t\t1\t\r\n",
         block({{"editor", "vi"},
                {"dbms", "C:\\DATA\\"},
                {"temp", "/tmp/"},
                {"name", "山"},
                {"tel", "03"},
                {"fax", "06"},
                {"no", "1"},
                {"adr", "東京都"},
                {"adr1", "!大阪"},
                {"sever", "saver"},
                {"ets", "A"},
                {"ets1", "B"}},
               {{"time", 600}, {"select", 0}, {"inmode", 0}, {"auto", 1}})},
        {"NULL clears, also after an earlier value",
         "dbms\t\tD:\\\t\ndbms\t\tNULL\t\nname\t\tNULLx\t\ntel\t\tNUL\t\n",
         block({{"tel", "NUL"}})},
        {"no closing TAB keeps the line end", "editor\t\tvi\ntime\t\t120\r\ninmode\t\t1\n",
         block({{"editor", "vi\n"}}, {{"time", 120}, {"inmode", 1}})},
        {"text after the third TAB is ignored", "tel\t\t0120\tremark\tmore\n",
         block({{"tel", "0120"}})},
        {"repeated keys: the last line wins", "tel\t\t1\t\ntime\t\t5\t\ntel\t\t2\t\ntime\t\t7\t\n",
         block({{"tel", "2"}}, {{"time", 7}})},
        {"adr1 and ets1 lines are not adr and ets lines",
         "adr1\tcomment\tB\t\nadr\t\tA\t\nets\t\tC\t\nets1\t\tD\t\n",
         block({{"adr", "A"}, {"adr1", "B"}, {"ets", "C"}, {"ets1", "D"}})},
        {"keys are case-sensitive prefixes", "Editor\t\tvi\t\nnotes\t\tx\t\nTIME\t\t5\t\n",
         block({{"no", "x"}})},
        {"a line without two TABs sets an empty value", "tel\t\t9\t\ntel only one\tTAB\n",
         block({})},
        {"long values keep their field less one byte",
         "editor\t\t123456789012345\t\nsever\t\tＡＢＣＤＥＦ\t\n",
         block({{"editor", "12345678901"}, {"sever", "ＡＢＣＤＥ"}})},
    };
    for (const Case& c : cases) {
        fs.remove("ZORLAN.SYS");
        EXPECT_EQ(convert(c.text), c.expected) << c.what;
    }
}

TEST_F(Conversion, NumberRules) {
    struct Case {
        const char* key;
        const char* value;
        int stored;
    };
    const Case cases[] = {
        {"time", "0", 300},    {"time", "-5", 300}, {"time", "abc", 300}, {"time", "99", 99},
        {"time", " 45s", 45},  {"time", "", 300},   {"select", "0", 1},   {"select", "", 1},
        {"select", "NULL", 1}, {"select", "1", 0},  {"select", "2", 0},   {"select", "x", 0},
        {"select", "05", 1},   {"inmode", "2", 0},  {"inmode", "1", 1},   {"inmode", "+1", 1},
        {"inmode", "abc", 0},  {"auto", "1", 1},    {"auto", "7", 0},
    };
    for (const Case& c : cases) {
        fs.remove("ZORLAN.SYS");
        std::string text = std::string(c.key) + "\t\t" + c.value + "\t\n";
        EXPECT_EQ(convert(text), block({}, {{c.key, c.stored}})) << c.key << "=" << c.value;
    }
}

TEST_F(Conversion, RunningTwiceGivesTheSameFileAndAnOlderLongerFileKeepsItsTail) {
    std::string text = "dbms\t\tdata/\t\ntime\t\t10\t\n";
    std::string first = convert(text);
    EXPECT_EQ(convert(text), first);
    fs.write_file("ZORLAN.SYS", std::string(1100, 'x'));
    EXPECT_EQ(convert(text), first + std::string(74, 'x'));
}

TEST_F(Conversion, WithoutASettingsTextNothingIsWritten) {
    fs.write_file("ZORLAN.SYS", "old");
    EXPECT_EQ(zorbat::convert_settings_text(), -1);
    EXPECT_EQ(fs.read_file("ZORLAN.SYS"), "old");
    EXPECT_EQ(console.err,
              "zorlan.cfg が開けません。ZORLAN.SYS は作成しません。\n"
              "新しい住所録は zorbat --new-book で作れます。\n");
}

}  // namespace
