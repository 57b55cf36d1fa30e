/*
 * Checks the conversion between "#RRGGBB" text and colour components from 0 to 1, in both
 * directions. Reading accepts surrounding spaces and tabs and a missing hash, but no other length
 * or character; writing gives one canonical form, and normalising joins the two.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/config/HexColor.h"

using namespace mirelo;

namespace {

TEST(HexColor, ReadsSixDigitsWithOptionalHashAndBlanks) {
    struct Case {
        const char* in;
        std::optional<HexColor::Components> out;
    };
    // Equality is exact, so a component must be the very double that byte / 255.0 gives: 0x45 is
    // 69, hence 69 / 255.0.
    const Case cases[] = {
        {"#FF453B", HexColor::Components{1.0, 0x45 / 255.0, 0x3B / 255.0}},
        {" \tff453b  ", HexColor::Components{1.0, 0x45 / 255.0, 0x3B / 255.0}},
        {"#000000", HexColor::Components{0, 0, 0}},
        {"#fff", std::nullopt},
        {"#FF453B80", std::nullopt},
        {"red", std::nullopt},
        {"#FF45ZB", std::nullopt},
        {"##FF453B", std::nullopt},
        {"#FF453B\n", std::nullopt},
        {"+FF453", std::nullopt},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"#FF 53B", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(HexColor::components(c.in), c.out) << '"' << c.in << '"';
}

TEST(HexColor, WritesUpperCaseRoundedAndClamped) {
    EXPECT_EQ(HexColor::string(1, 0, 0), "#FF0000");
    EXPECT_EQ(HexColor::string(0.5, 0.5, 0.5), "#808080");  // 127.5 rounds away from zero
    // Clamped to 1, 0 and 0.999: the last is 254.745 of 255 and rounds to FF.
    EXPECT_EQ(HexColor::string(1.7, -0.2, 0.999), "#FF00FF");
    EXPECT_EQ(HexColor::string(0x15 / 255.0, 0x9B / 255.0, 0xD7 / 255.0), HexColor::azure);
    EXPECT_EQ(HexColor::string(std::nan(""), 0, 0), "#000000");
}

TEST(HexColor, NormalizeGivesTheCanonicalFormOrTheFallbackAsIs) {
    EXPECT_EQ(HexColor::normalize("  7c3aed ", HexColor::recordingRed), HexColor::violet);
    // The fallback is returned unchecked, even when it is no colour.
    EXPECT_EQ(HexColor::normalize("#abc", "not a colour"), "not a colour");
    EXPECT_EQ(HexColor::normalize("violet", HexColor::recordingRed), "#FF453B");
}

TEST(HexColor, WritingReadingAndWritingAgainIsStable) {
    for (const auto named : {HexColor::recordingRed, HexColor::azure, HexColor::violet}) {
        const auto parts = HexColor::components(named);
        ASSERT_TRUE(parts);
        EXPECT_EQ(HexColor::string(parts->r, parts->g, parts->b), named);
    }
    // 0.61 is 155.55 of 255 and becomes 156, or 9C; only this first write may lose precision.
    const std::string once = HexColor::string(0.3, 0.61, 0.07);
    const auto parts = HexColor::components(once);
    ASSERT_TRUE(parts);
    EXPECT_EQ(HexColor::string(parts->r, parts->g, parts->b), once);
}

}  // namespace
