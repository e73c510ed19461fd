#include "db/scramble.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/os/environment.h"
#include "platform/testing/fake_environment.h"

namespace {

class ScrambleTest : public ::testing::Test {
  protected:
    ~ScrambleTest() override { zor::set_scramble_constant(zor::default_scramble_constant); }
};

TEST_F(ScrambleTest, XorsEachByteWithItsIndexModulo256AndTheConstant) {
    zor::set_scramble_constant(0x3C);
    std::string bytes(300, '\x5A');
    zor::scramble(bytes.data(), static_cast<int>(bytes.size()));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        ASSERT_EQ(static_cast<unsigned char>(bytes[i]), (0x5A ^ (i % 256) ^ 0x3C)) << i;
    }
    zor::scramble(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_EQ(bytes, std::string(300, '\x5A'));
}

TEST_F(ScrambleTest, SpansOfEveryLengthTheSystemUses) {
    zor::set_scramble_constant(0xA7);
    for (int length : {0, 1, 5, 7, 8, 9, 15, 16, 24, 255, 256, 257, 384, 2052}) {
        std::string bytes(static_cast<std::size_t>(length), '\0');
        for (int i = 0; i < length; ++i)
            bytes[static_cast<std::size_t>(i)] = static_cast<char>(i * 37 + 11);
        const std::string plain = bytes;
        zor::scramble(bytes.data(), length);
        for (int i = 0; i < length; ++i) {
            ASSERT_EQ(
                static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]),
                static_cast<unsigned char>(plain[static_cast<std::size_t>(i)]) ^ (i % 256) ^ 0xA7)
                << length << " " << i;
        }
    }
}

TEST_F(ScrambleTest, ParsesDecimalAndHexConstantsOnly) {
    struct Case {
        const char* text;
        int value;  // -1: refused
    } cases[] = {
        {"0", 0},        {"255", 255}, {"007", 7},    {"0x0", 0},   {"0xff", 255}, {"0XA5", 0xA5},
        {"0x00ff", 255}, {"256", -1},  {"0x100", -1}, {"-1", -1},   {"", -1},      {"0x", -1},
        {" 1", -1},      {"1 ", -1},   {"12a", -1},   {"0xg1", -1}, {"+5", -1},
    };
    for (const Case& c : cases) {
        std::optional<std::uint8_t> got = zor::parse_scramble_constant(c.text);
        if (c.value < 0) {
            EXPECT_FALSE(got.has_value()) << c.text;
        } else {
            ASSERT_TRUE(got.has_value()) << c.text;
            EXPECT_EQ(*got, c.value) << c.text;
        }
    }
}

TEST_F(ScrambleTest, SettingReplacesTheDefaultAndAnInvalidOneIsReported) {
    platform::FakeEnvironment env;
    platform::ScopedEnvironment scoped(env);

    EXPECT_EQ(zor::load_scramble_setting(), 0);
    EXPECT_EQ(zor::scramble_constant(), zor::default_scramble_constant);

    env.set("ZOR_SCRAMBLE", "");
    EXPECT_EQ(zor::load_scramble_setting(), 0);
    EXPECT_EQ(zor::scramble_constant(), zor::default_scramble_constant);

    env.set("ZOR_SCRAMBLE", "0x7e");
    EXPECT_EQ(zor::load_scramble_setting(), 0);
    EXPECT_EQ(zor::scramble_constant(), 0x7E);

    env.set("ZOR_SCRAMBLE", "300");
    EXPECT_EQ(zor::load_scramble_setting(), -1);
    EXPECT_EQ(zor::scramble_constant(), 0x7E);
}

}  // namespace
