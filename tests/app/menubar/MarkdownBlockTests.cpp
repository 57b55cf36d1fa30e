#include "app/menubar/MarkdownBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace mirelo {
namespace {

struct ClockCase {
    double seconds;
    const char* text;
};

class MarkdownBlockClock : public testing::TestWithParam<ClockCase> {};

TEST_P(MarkdownBlockClock, WritesMinutesOrHours) {
    EXPECT_EQ(MarkdownBlock::clock(GetParam().seconds), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, MarkdownBlockClock,
                         testing::Values(ClockCase{-5, "0:00"}, ClockCase{-3, "0:00"}, ClockCase{0, "0:00"},
                                         ClockCase{5, "0:05"}, ClockCase{59.4, "0:59"}, ClockCase{59.5, "1:00"},
                                         ClockCase{75, "1:15"}, ClockCase{754, "12:34"}, ClockCase{3599.4, "59:59"},
                                         ClockCase{3599.5, "1:00:00"}, ClockCase{3600, "1:00:00"},
                                         ClockCase{3725, "1:02:05"}, ClockCase{43389, "12:03:09"},
                                         ClockCase{std::nan(""), "0:00"}));

TEST(MarkdownBlockClockLimits, HugeAndInfiniteTimesDoNotFail) {
    const std::string largest = "2562047788015215:30:07";  // the largest 64-bit count of seconds
    EXPECT_EQ(MarkdownBlock::clock(1e300), largest);
    EXPECT_EQ(MarkdownBlock::clock(std::numeric_limits<double>::infinity()), largest);
    EXPECT_EQ(MarkdownBlock::clock(-std::numeric_limits<double>::infinity()), "0:00");
}

}  // namespace
}  // namespace mirelo
