// Large working areas: zero-filled, writable end to end, small and large alike.
#include "platform/os/large_area.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(LargeArea, IsZeroFilledAndWritableEndToEnd) {
    for (std::size_t count : {std::size_t{1}, std::size_t{4097}, std::size_t{3} << 20}) {
        platform::LargeArea<std::uint32_t> area = platform::large_area<std::uint32_t>(count);
        ASSERT_NE(area, nullptr) << count;
        EXPECT_EQ(area[0], 0u);
        EXPECT_EQ(area[count - 1], 0u);
        EXPECT_EQ(area[count / 2], 0u);
        for (std::size_t i = 0; i < count; i += 1021)
            area[i] = static_cast<std::uint32_t>(i);
        area[count - 1] = 7;
        EXPECT_EQ(area[count - 1], 7u);
    }
}

}  // namespace
