// Every program answers --help and --version with exit code 0, whatever else is on the
// command line, and --help gives the program's own usage text.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/support.h"

namespace {

TEST(LongOptions, HelpAndVersionEndWithZero) {
    struct Case {
        const char* program;
        const char* usage_start;  // the first line of the usage text, colours left out
        const char* version;
    } cases[] = {
        {"zorlan", "\n\n\tPOMERIT  (Ver 2.50   By Q.Harubo)\n",
         "zorlan 2.50 (POMERIT Ver 2.50   By Q.Harubo)\n"},
        {"zorbat", "\n\n\tPOMERIT 一括登録 & データベース再編成 (Ver 2.50   By Q.Harubo)\n",
         "zorbat 2.50 (POMERIT Ver 2.50   By Q.Harubo)\n"},
        {"zorsift", "\nUsage: zorsift ", "\nzorsift 2.50\n"},
        {"lha", "lha - LZH archiver", "lha (zorlan) 2.50\n"},
    };
    for (const Case& c : cases) {
        zortest::TempDir dir;
        zortest::RunOptions options;
        options.cwd = dir.path();
        options.env["ZOR_CONSOLE"] = "sjis";
        zortest::RunResult help =
            zortest::run(zortest::built_program(c.program), {"--help"}, options);
        EXPECT_EQ(help.exit_code, 0) << c.program;
        EXPECT_TRUE(help.out.starts_with(c.usage_start)) << c.program << ": " << help.out;
        EXPECT_EQ(help.err, "") << c.program;
        zortest::RunResult version =
            zortest::run(zortest::built_program(c.program), {"--version"}, options);
        EXPECT_EQ(version.exit_code, 0) << c.program;
        EXPECT_EQ(version.out, c.version) << c.program;
    }
}

}  // namespace
