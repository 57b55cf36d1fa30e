/*
 * Giving huge-page advice on a range must leave later reads and writes of it unchanged, and a
 * small or null range is accepted without effect.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "platform/foundation/HugePages.h"

using platform::foundation::adviseHugePages;

namespace {

TEST(HugePages, TheAdviceLeavesMemoryAsItBehaves) {
    std::vector<float> large;
    large.reserve(8u << 20);  // 32 MiB, not yet touched
    adviseHugePages(large.data(), large.capacity() * sizeof(float));
    // Filling happens after the advice; the last value, 8388607, is still exact in a float.
    large.resize(large.capacity());
    std::iota(large.begin(), large.end(), 0.0f);
    EXPECT_EQ(large[12345], 12345.0f);
    EXPECT_EQ(large.back(), static_cast<float>(large.size() - 1));

    std::vector<float> small(100, 1.0f);
    adviseHugePages(small.data(), small.size() * sizeof(float));  // too small: nothing
    adviseHugePages(nullptr, 1u << 30);
    EXPECT_EQ(small[99], 1.0f);
}

}  // namespace
