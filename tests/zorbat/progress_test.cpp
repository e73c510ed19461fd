// The progress lines of the rebuild jobs: the bar rules, the lines in text VRAM, and how a
// terminal and a file get them.
#include "zorbat/rebuild/progress.h"

#include <gtest/gtest.h>

#include "platform/os/console.h"
#include "platform/pc98/machine.h"
#include "platform/pc98/text_vram.h"
#include "platform/testing/capture_console.h"

namespace {

const std::string kDot = "\xA5";

std::string counts(long entries, long stored) {
    char text[96];
    std::snprintf(text, sizeof text, "データ件数 : %6ld件  再編成件数 : %6ld件", entries, stored);
    return text;
}

// The text of a row of text VRAM, single-byte cells only, up to the first blank run.
std::string row_text(int row, int length) {
    const platform::TextVram& vram = platform::text_vram();
    std::string text;
    for (int x = 0; x < length; ++x)
        text += static_cast<char>(vram.characters[platform::TextVram::offset(row - 1, x)]);
    return text;
}

class Progress : public ::testing::Test {
  protected:
    void SetUp() override { platform::reset_machine(); }
    void TearDown() override { platform::reset_machine(); }
    platform::CaptureConsole console;
    platform::ScopedConsole scoped{console};
};

TEST_F(Progress, ATerminalSeesTheBarOfFiveOnlyAfterTheFifthEntry) {
    console.terminal = true;
    zorbat::RebuildProgress progress(5, 3);
    progress.show();
    std::string expected =
        "\033[03;01H" + counts(5, 0) + "\033[05;01HDone..  " + kDot + "     0%\033[07;01H";
    for (long i = 1; i <= 4; ++i)
        expected += "\033[03;01H" + counts(5, i) + "\033[07;01H";
    for (int i = 0; i < 4; ++i)
        progress.stored();
    EXPECT_EQ(console.out, expected);
    progress.stored();
    expected += "\033[03;01H" + counts(5, 5) + "\033[05;01HDone..  o   100%\033[07;01H";
    progress.finish();
    EXPECT_EQ(console.out, expected);

    // The same lines in text VRAM, colour 7 (attribute E1h).
    EXPECT_EQ(row_text(5, 16), "Done..  o   100%");
    EXPECT_EQ(platform::text_vram().attributes[platform::TextVram::offset(4, 0)], 0xE1);
}

TEST_F(Progress, AFileGetsEachLineOnceInItsLastState) {
    zorbat::RebuildProgress progress(100, 12);
    progress.show();
    for (int i = 0; i < 90; ++i)
        progress.stored();
    EXPECT_EQ(console.out, "");
    progress.finish();
    progress.finish();
    EXPECT_EQ(console.out,
              counts(100, 90) + "\nDone..  " + std::string(18, 'o') + kDot + kDot + "    90%\n");
    EXPECT_EQ(row_text(14, 8), "Done..  ") << "text VRAM has it in a file too";
}

TEST_F(Progress, NoEntriesCountedStepsByOne) {
    // An entry count of 0 while entries are found: no division by zero, one "o" each.
    zorbat::RebuildProgress progress(0, 3);
    progress.show();
    for (int i = 0; i < 3; ++i)
        progress.stored();
    progress.finish();
    EXPECT_EQ(console.out, counts(0, 3) + "\nDone..  ooo   100%\n");
}

TEST_F(Progress, TheBarStopsAtItsFiftyNineBytes) {
    zorbat::RebuildProgress progress(39, 3);  // step 1: one "o" a stored entry
    for (int i = 0; i < 70; ++i)
        progress.stored();
    EXPECT_EQ(std::string(progress.bar()), std::string(59, 'o'));
}

TEST_F(Progress, ALargeBookRedrawsATerminalAFewHundredTimes) {
    console.terminal = true;
    zorbat::RebuildProgress progress(100000, 3);
    progress.show();
    for (int i = 0; i < 100000; ++i)
        progress.stored();
    progress.finish();
    std::size_t redraws = 0;
    for (std::size_t at = console.out.find("\033[03;01H"); at != std::string::npos;
         at = console.out.find("\033[03;01H", at + 1)) {
        ++redraws;
    }
    EXPECT_LE(redraws, 300u);
    EXPECT_NE(console.out.rfind(counts(100000, 100000)), std::string::npos);
    EXPECT_NE(console.out.find("Done..  " + std::string(20, 'o') + "   100%"), std::string::npos);
}

}  // namespace
