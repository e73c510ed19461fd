// Every program answers --help and --version first on its command line with exit code 0,
// whatever follows them, and --help gives the program's own usage text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/support.h"

namespace {

TEST(LongOptions, HelpAndVersionFirstEndWithZeroWhateverFollows) {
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
    // Alone, and before words that would start a job (a registration of x) or be refused.
    const std::vector<std::vector<std::string>> rests = {{}, {"-o", "x"}, {"x", "-?"}};
    for (const Case& c : cases) {
        for (const std::vector<std::string>& rest : rests) {
            zortest::TempDir dir;
            zortest::RunOptions options;
            options.cwd = dir.path();
            options.env["ZOR_CONSOLE"] = "sjis";
            const std::string what =
                std::string(c.program) + " with " + std::to_string(rest.size());
            std::vector<std::string> words = {"--help"};
            words.insert(words.end(), rest.begin(), rest.end());
            zortest::RunResult help =
                zortest::run(zortest::built_program(c.program), words, options);
            EXPECT_EQ(help.exit_code, 0) << what;
            EXPECT_TRUE(help.out.starts_with(c.usage_start)) << what << ": " << help.out;
            EXPECT_EQ(help.err, "") << what;
            words[0] = "--version";
            zortest::RunResult version =
                zortest::run(zortest::built_program(c.program), words, options);
            EXPECT_EQ(version.exit_code, 0) << what;
            EXPECT_EQ(version.out, c.version) << what;
            EXPECT_FALSE(zortest::file_exists(dir.file("ADDRESS.KEY"))) << what << ": no job ran";
        }
    }
}

}  // namespace
