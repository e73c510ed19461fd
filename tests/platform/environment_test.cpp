#include "platform/os/environment.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/os/process.h"
#include "platform/os/secrets.h"
#include "platform/testing/fake_environment.h"
#include "tests/support/support.h"

namespace {

TEST(Environment, AnEmptyValueIsNoValueAsOnDos) {
    ::setenv("ZOR_TEST_VALUE", "C:\\TMP", 1);
    ::setenv("ZOR_TEST_EMPTY", "", 1);
    ::unsetenv("ZOR_TEST_UNSET");
    platform::Environment& real = platform::environment();
    EXPECT_EQ(real.get("ZOR_TEST_VALUE"), "C:\\TMP");
    EXPECT_EQ(real.get("ZOR_TEST_EMPTY"), std::nullopt);
    EXPECT_EQ(real.get("ZOR_TEST_UNSET"), std::nullopt);
    ::unsetenv("ZOR_TEST_VALUE");
    ::unsetenv("ZOR_TEST_EMPTY");

    platform::FakeEnvironment fake;
    fake.set("TMP", "");
    fake.set("TEMP", "/var/tmp");
    EXPECT_EQ(fake.get("TMP"), std::nullopt);
    EXPECT_EQ(fake.get("TEMP"), "/var/tmp");
}

// A secret handed over in a variable: its value once, then it is gone from the process's
// environment, its text overwritten where the process kept it, and no child sees it.
TEST(Environment, ATakenVariableIsWipedAndNotPassedOn) {
    ::setenv("ZOR_TEST_SECRET", "sesame", 1);
    const char* kept = std::getenv("ZOR_TEST_SECRET");
    platform::Environment& real = platform::environment();
    EXPECT_EQ(real.take("ZOR_TEST_SECRET"), "sesame");
    EXPECT_EQ(std::getenv("ZOR_TEST_SECRET"), nullptr);
    EXPECT_EQ(real.take("ZOR_TEST_SECRET"), std::nullopt);
    // setenv's copy stays allocated by the C library after unsetenv: it reads as zeros.
    EXPECT_EQ(std::string(kept, 6), std::string(6, '\0'));

    zortest::TempDir dir;
    const std::string out = dir.file("env");
    platform::CommandRequest request;
    request.program = "/usr/bin/env";
    request.output = platform::Redirect{platform::Redirect::Kind::file, out};
    request.search = platform::Search::path;
    ::setenv("ZOR_TEST_OTHER", "kept", 1);
    ASSERT_EQ(platform::processes().run_command(request), 0);
    ::unsetenv("ZOR_TEST_OTHER");
    const std::string seen = zortest::read_file(out);
    EXPECT_NE(seen.find("ZOR_TEST_OTHER=kept"), std::string::npos);
    EXPECT_EQ(seen.find("ZOR_TEST_SECRET"), std::string::npos);

    platform::FakeEnvironment fake;
    fake.set("SECRET", "x");
    EXPECT_EQ(fake.take("SECRET"), "x");
    EXPECT_EQ(fake.get("SECRET"), std::nullopt);
}

TEST(Environment, ErasingAnArgumentZeroesItInTheArgumentMemory) {
    char program[] = "zorlan", password[] = "sesame", option[] = "-s";
    char* argv[] = {program, password, option, nullptr};
    EXPECT_EQ(platform::program_arguments(3, argv), (std::vector<std::string>{"sesame", "-s"}));
    platform::erase_argument(1);
    platform::erase_argument(3);   // out of range: nothing
    platform::erase_argument(-1);  // nothing
    EXPECT_EQ(std::string(program), "zorlan");
    EXPECT_EQ(std::string(password, sizeof password), std::string(sizeof password, '\0'));
    EXPECT_EQ(std::string(option), "-s");
    // Once let go of, the memory is not touched.
    platform::keep_argument_memory(0, nullptr);
    platform::erase_argument(0);
    EXPECT_EQ(std::string(program), "zorlan");
}

TEST(Secrets, WipeZeroesEveryByteAStringHeld) {
    std::string text(40, 'x');
    text.resize(3);  // the bytes beyond the size still hold x
    const char* bytes = text.data();
    platform::wipe(text);
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(std::string(bytes, 40), std::string(40, '\0'));
}

}  // namespace
