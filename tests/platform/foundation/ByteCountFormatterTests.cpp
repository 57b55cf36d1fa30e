/*
 * Runs a table of byte counts through the memory-style formatter and compares the exact text,
 * including the steps from one unit to the next.
 */
#include <gtest/gtest.h>

#include "platform/foundation/ByteCountFormatter.h"

using platform::foundation::ByteCountFormatter;

namespace {

TEST(ByteCountFormatter, MemoryStyleCountsInPowersOf1024) {
    constexpr std::uint64_t KiB = 1024, MiB = KiB * 1024, GiB = MiB * 1024, TiB = GiB * 1024;
    struct Case {
        std::uint64_t bytes;
        const char* text;
    };
    // The unit changes at 1024, not 1000, so 1000 * KiB stays "1,000 KB". MiB - 1 would round to
    // 1,024 KB and is therefore written as "1 MB".
    const Case cases[] = {
        {0, "Zero KB"},
        {1, "1 byte"},
        {512, "512 bytes"},
        {1000, "1,000 bytes"},
        {KiB, "1 KB"},
        {1536, "2 KB"},                  // kilobytes have no decimals
        {1000 * KiB, "1,000 KB"},
        {MiB - 1, "1 MB"},               // rounding reaches the next unit
        {MiB + MiB / 2, "1.5 MB"},
        {10 * MiB, "10 MB"},
        {16 * GiB, "16 GB"},
        {16318271488ULL, "15.2 GB"},     // 15.197... GB, trailing zero dropped
        {GiB + GiB / 4, "1.25 GB"},
        {3 * TiB, "3 TB"},
    };
    for (const auto& c : cases) EXPECT_EQ(ByteCountFormatter::memoryString(c.bytes), c.text) << c.bytes;
}

}  // namespace
