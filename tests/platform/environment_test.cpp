#include "platform/os/environment.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/testing/fake_environment.h"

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

}  // namespace
