// demo/run on a build whose macros were not made: it stops with a message instead of
// starting a demo whose Macr (SHIFT+f5) has nothing to run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/support.h"

namespace {

TEST(DemoRun, AMissingMacroStopsTheDemoWithAMessage) {
    zortest::TempDir build;
    std::filesystem::create_directory(build.file("bin"));
    for (const char* program : {"zorlan", "zorbat", "zorsift", "lha"}) {
        std::filesystem::create_symlink(zortest::built_program(program),
                                        build.file("bin/") + program);
    }
    zortest::RunOptions options;
    options.cwd = build.path();
    zortest::RunResult r = zortest::run(
        "/bin/bash", {std::string(ZOR_SOURCE_DIR) + "/demo/run", build.path()}, options);
    EXPECT_EQ(r.exit_code, 1) << r.out;
    EXPECT_EQ(r.err, build.file("macros/phone.mac") +
                         " is missing: build the macros first (./dev demo does).\n");
    EXPECT_FALSE(zortest::file_exists(build.file("bin/ZORLAN.MAC")));
    EXPECT_TRUE(zortest::file_exists(build.file("demo/ADDRESS.KEY"))) << "the book was made";
}

}  // namespace
