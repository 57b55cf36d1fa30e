#include <gtest/gtest.h>

#include "platform/foundation/CountText.h"

namespace platform::foundation {
namespace {

TEST(CountText, TheSingularIsForOneAloneAndTheCountIsPlainDigits) {
    EXPECT_EQ(countText(1, "minute", "minutes"), "1 minute");
    EXPECT_EQ(countText(0, "minute", "minutes"), "0 minutes");
    EXPECT_EQ(countText(-1, "degree", "degrees"), "-1 degree");
    EXPECT_EQ(countText(12000, "recording", "recordings"), "12000 recordings");
    EXPECT_EQ(countText(2, "person", "people"), "2 people");
}

}  // namespace
}  // namespace platform::foundation
