#include "aurivox/diarizer/DiarizerError.h"

#include <gtest/gtest.h>

using aurivox::DiarizerError;

TEST(DiarizerError, DescriptionsOfTheRuntimeCases) {
    EXPECT_STREQ(DiarizerError::memoryAllocationFailed().what(), "Failed to allocate ANE-aligned memory.");
    EXPECT_EQ(DiarizerError::invalidArrayBounds().errorDescription(), "Array bounds exceeded for zero-copy view.");
    EXPECT_EQ(DiarizerError::invalidArrayBounds().errorCase(), DiarizerError::Case::invalidArrayBounds);
}
