/*
 * Pins down the arithmetic behind the synthesis with small inputs worked out by hand: the time
 * schedule, the mapping of frames to tokens, the estimate of the total length, and the update that
 * moves the state along the schedule. The functions are static and need no model. In a synthesis
 * the estimated length is what gets spread over the tokens, and the schedule supplies the two
 * times of each update. Exact comparison is used where a value must not drift, such as the ends of
 * the schedule.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "aurivox/tts/tarntts/TarnTtsError.h"
#include "aurivox/tts/tarntts/TarnTtsSolver.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

using mirelo::testing::thrownBy;
using Index = std::vector<std::int64_t>;

// The values fit t = τu ÷ (1 + (τ − 1)u) for even u. With τ = 0.5 and u = 1/4 that is 0.125 ÷
// 0.875 = 1/7; u = 1/2 gives 1/3 and u = 3/4 gives 0.6. N steps need N + 1 times, hence five
// entries.
TEST(TarnTtsSolver, TheShiftedScheduleOfFourSteps) {
    const std::vector<double> times = TarnTtsSolver::timeSteps(4, 0.5);
    ASSERT_EQ(times.size(), 5u);
    EXPECT_EQ(times[0], 0.0);
    EXPECT_DOUBLE_EQ(times[1], 1.0 / 7);
    EXPECT_DOUBLE_EQ(times[2], 1.0 / 3);
    EXPECT_DOUBLE_EQ(times[3], 0.6);
    EXPECT_EQ(times[4], 1.0);
    // No shift (τ = 1) is the even schedule; one step goes straight from 0 to 1.
    EXPECT_EQ(TarnTtsSolver::timeSteps(2, 1.0), (std::vector<double>{0, 0.5, 1}));
    EXPECT_EQ(TarnTtsSolver::timeSteps(1, 0.5), (std::vector<double>{0, 1}));
}

// Each token gets the whole quotient of frames by tokens, and the frames left over go to the pad
// slot, whose index is the token count. For 3 tokens and 10 frames that is 3 frames each and one
// frame at index 3. With 40 frames for 50 tokens the quotient is 0, which is refused.
TEST(TarnTtsSolver, FramesSpreadEvenlyOverTheTokensAndThePadSlot) {
    EXPECT_EQ(TarnTtsSolver::tokensIndex(3, 10), (Index{0, 0, 0, 1, 1, 1, 2, 2, 2, 3}));
    EXPECT_EQ(TarnTtsSolver::tokensIndex(3, 9), (Index{0, 0, 0, 1, 1, 1, 2, 2, 2}));
    EXPECT_EQ(TarnTtsSolver::tokensIndex(2, 2), (Index{0, 1}));
    EXPECT_EQ(TarnTtsSolver::tokensIndex(1, 3), (Index{0, 0, 0}));
    const auto degenerate = thrownBy<TarnTtsError>([] { TarnTtsSolver::tokensIndex(50, 40); });
    EXPECT_EQ(degenerate.errorCase(), TarnTtsError::Case::degenerateDuration);
    EXPECT_EQ(degenerate.featuresLength(), 40);
    EXPECT_EQ(degenerate.tokensCount(), 50);
}

TEST(TarnTtsSolver, TheTextTakesThePromptsRateDividedByTheSpeed) {
    // q = P ÷ Np × Nt = 100 ÷ 30 × 20 = 66.67.
    EXPECT_EQ(TarnTtsSolver::featuresLength(100, 30, 20, 1.0), 100 + 67);
    // The text's share is rounded up before the prompt is added: 66.67 ÷ 2 = 33.33 becomes 34, and
    // at half speed 133.33 becomes 134. An infinite speed leaves a share of 0 and is not refused
    // here.
    EXPECT_EQ(TarnTtsSolver::featuresLength(100, 30, 20, 2.0), 100 + 34);
    EXPECT_EQ(TarnTtsSolver::featuresLength(100, 30, 20, 0.5), 100 + 134);
    EXPECT_EQ(TarnTtsSolver::featuresLength(10, 5, 5, std::numeric_limits<double>::infinity()), 10);
    // Divide, multiply, divide, in that order: 7 ÷ 25 × 25 is just above 7 in double precision.
    EXPECT_EQ(TarnTtsSolver::featuresLength(7, 25, 25, 1.0), 7 + 8);
}

// This function rejects only estimates that do not fit a signed 64-bit number; the frame limit
// named in the message is not applied to smaller results, as the accepted 2^62 shows. Here 469
// divided by the smallest float is about 3.3 × 10^47, hence the leading "33".
TEST(TarnTtsSolver, AnEstimateBeyondSixtyFourBitsIsTooLong) {
    const double tiny = std::numeric_limits<float>::denorm_min();
    const auto error = thrownBy<TarnTtsError>([&] { TarnTtsSolver::featuresLength(469, 1, 1, tiny); });
    EXPECT_EQ(error.errorCase(), TarnTtsError::Case::inputTooLong);
    EXPECT_TRUE(error.text().starts_with("features length 33"));
    EXPECT_TRUE(error.text().ends_with(" > 1024 frames (shorter text or shorter prompt required)"));
    // The estimate is written out in whole digits.
    EXPECT_EQ(error.text().find_first_not_of("0123456789", 16), error.text().find(' ', 16)) << error.text();
    // 2^62 frames still count; 2^63 do not.
    EXPECT_EQ(TarnTtsSolver::featuresLength(1, 1, 1, std::ldexp(1.0, -62)), 1 + (std::int64_t{1} << 62));
    // 2^63 is one more than the largest signed 64-bit value. The message still adds the single
    // prompt frame exactly, ending in 809, where a sum in double precision would stay at 808.
    EXPECT_EQ(thrownBy<TarnTtsError>([] { TarnTtsSolver::featuresLength(1, 1, 1, std::ldexp(1.0, -63)); }).text(),
              "features length 9223372036854775809 > 1024 frames (shorter text or shorter prompt required)");
}

// Whatever the internal form, the result must equal x + (t1 − t0) × v. For the first element of
// the last step that is 0.5 + 0.4 × 1 = 0.9. The flag marks the final step, the one that ends at
// time 1.
TEST(TarnTtsSolver, TheAnchoredUpdateIsAnEulerStep) {
    const std::vector<double> x{0.5, -1.25, 2.0};
    const std::vector<double> v{1.0, 0.25, -3.0};
    const auto step = TarnTtsSolver::anchorEulerUpdate(x, v, 1.0 / 7, 1.0 / 3, false);
    const auto last = TarnTtsSolver::anchorEulerUpdate(x, v, 0.6, 1.0, true);
    for (std::size_t i = 0; i < x.size(); ++i) {
        EXPECT_DOUBLE_EQ(step[i], x[i] + (1.0 / 3 - 1.0 / 7) * v[i]);
        EXPECT_DOUBLE_EQ(last[i], x[i] + 0.4 * v[i]);
    }

    // The single-precision form over whole buffers gives the same values.
    std::vector<float> state{0.5F, -1.25F, 2.0F};
    const std::vector<float> velocity{1.0F, 0.25F, -3.0F};
    // The scratch buffer is as long as the state.
    std::vector<float> scratch(3);
    TarnTtsSolver::anchorEulerUpdate(state, velocity, 1.0F / 7, 1.0F / 3, false, scratch);
    for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(state[i], step[i], 1e-6);
    // The update writes its result into `state`, so the start values have to be restored before
    // the second comparison.
    state = {0.5F, -1.25F, 2.0F};
    TarnTtsSolver::anchorEulerUpdate(state, velocity, 0.6F, 1.0F, true, scratch);
    for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(state[i], last[i], 1e-6);
}

}  // namespace
}  // namespace aurivox
