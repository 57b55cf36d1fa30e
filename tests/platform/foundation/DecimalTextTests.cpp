/*
 * Compares the text of doubles and floats with tables of expected strings: the fewest digits that
 * identify the value, ".0" on whole numbers, and an exponent for very large or small ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/foundation/DecimalText.h"

using platform::foundation::decimalText;

namespace {

TEST(DecimalText, WritesDoublesAsTheDefaultConversionDoes) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{48000, "48000.0"}, {100000, "100000.0"}, {30, "30.0"}, {12.5, "12.5"}, {-3, "-3.0"},
                 {0, "0.0"}, {-0.0, "-0.0"}, {0.1, "0.1"}, {1.0 / 3, "0.3333333333333333"}, {0.0001, "0.0001"},
                 {0.00001, "1e-05"}, {1e15, "1000000000000000.0"}, {1e16, "1e+16"}, {1.5e300, "1.5e+300"},
                 {std::numeric_limits<double>::infinity(), "inf"}, {-std::numeric_limits<double>::infinity(), "-inf"},
                 {std::nan(""), "nan"}};
    // Comparing text instead of numbers tells -0.0 from 0.0 and lets the nan row match, since nan
    // never equals itself.
    for (const auto& c : cases) EXPECT_EQ(decimalText(c.value), c.text) << c.value;
}

TEST(DecimalText, WritesFloatsWithTheirOwnShortestDigits) {
    // Floats need digits of their own: 0.1f widened to double would read 0.10000000149011612. The
    // exponent form starts at 16777216, which is 2 to the 24th, while 16777215 is still written
    // out.
    const struct {
        float value;
        const char* text;
    } cases[] = {{0.84f, "0.84"}, {0.7f * 1.2f, "0.84000003"}, {0.7f * 0.8f, "0.56"}, {4, "4.0"}, {0.1f, "0.1"},
                 {-2.5f, "-2.5"}, {0, "0.0"}, {0.0001f, "0.0001"}, {0.00001f, "1e-05"},
                 {16777216.0f, "1.6777216e+07"}, {16777215.0f, "16777215.0"},
                 {std::numeric_limits<float>::infinity(), "inf"}, {-std::numeric_limits<float>::infinity(), "-inf"},
                 {std::nanf(""), "nan"}};
    for (const auto& c : cases) EXPECT_EQ(decimalText(c.value), c.text) << c.value;
}

}  // namespace
