// zorbat's DOS-style command line read into its struct, before anything runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zorbat/base/modes.h"
#include "zorbat/command_line.h"

namespace {

using zorbat::CommandLine;
using Stop = CommandLine::Stop;

TEST(CommandLineParse, OptionGroupsFileNamesAndWhereReadingStops) {
    struct Case {
        std::vector<std::string> words;
        Stop stop;
        // Compared only when reading runs to the end; the 0 in rows that stop is a filler.
        std::int16_t mode;
        bool install;
        std::string file;
    };
    // Words are read left to right and the first stop wins. In "-iu" the i has set install before
    // u stops, while in "-ui" the u stops before i is reached. The row a, b, -q stops at b, so
    // file stays a and -q never turns the result into usage.
    const Case cases[] = {
        {{}, Stop::none, zorbat::kModeOriginal, false, ""},
        {{"-c", "in.csv"}, Stop::none, zorbat::kModeCsv, false, "in.csv"},
        {{"in.csv", "/C"}, Stop::none, zorbat::kModeCsv, false, "in.csv"},
        {{"-xs"}, Stop::none, zorbat::kModeReorganise, false, ""},  // the last letter wins
        {{"/@"}, Stop::none, zorbat::kModeForceRecover, false, ""},
        {{"/data/in.txt", "-o"}, Stop::none, zorbat::kModeOriginal, false, "/data/in.txt"},
        {{"-iu", "-q"}, Stop::integrity_check, 0, true, ""},
        {{"-ui"}, Stop::integrity_check, 0, false, ""},  // "u" ends the reading
        {{"-q", "-u"}, Stop::usage, 0, false, ""},
        {{"a", "b", "-q"}, Stop::second_file, 0, false, "a"},
    };
    for (const Case& c : cases) {
        const CommandLine line = zorbat::parse_command_line(c.words);
        const std::string shown = ::testing::PrintToString(c.words);
        EXPECT_EQ(line.stop, c.stop) << shown;
        if (c.stop == Stop::none) {
            EXPECT_EQ(line.mode, c.mode) << shown;
        }
        // Checked for stopped lines too: what was read before the stop is kept.
        EXPECT_EQ(line.integrity_install, c.install) << shown;
        EXPECT_EQ(line.file_name, c.file) << shown;
    }
    // The name that caused the second_file stop is kept apart from file_name, which still holds
    // the first.
    EXPECT_EQ(zorbat::parse_command_line({"a", "b"}).extra_file, "b");
}

}  // namespace
