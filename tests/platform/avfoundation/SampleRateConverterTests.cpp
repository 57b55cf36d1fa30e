/*
 * Streams a one-second sine through the converter in uneven pieces and compares the result with
 * the same sine computed at the new rate, then checks that unusable constructor arguments throw.
 * The helper follows the converter's calling order: offer input until it is used up, then pass
 * null input until nothing more comes out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/avfoundation/AVFoundationError.h"
#include "platform/avfoundation/SampleRateConverter.h"

using namespace platform::avfoundation;

namespace {

// Converts a whole signal in uneven pieces, then flushes.
std::vector<float> convert(SampleRateConverter& converter, const std::vector<float>& input) {
    std::vector<float> output;
    std::vector<float> block(1500);
    float* out[] = {block.data()};
    std::size_t at = 0;
    while (at < input.size()) {
        const float* in[] = {input.data() + at};
        std::size_t used = 0;
        const std::size_t produced = converter.process(in, std::min<std::size_t>(777, input.size() - at), used, out, block.size());
        output.insert(output.end(), block.begin(), block.begin() + static_cast<long>(produced));
        // Advances by what the converter took, not by the 777 offered, so frames it left unread
        // are offered again.
        at += used;
    }
    // Null input drains what the converter still holds back; the first call that produces nothing
    // ends the loop.
    for (std::size_t used = 0, produced; (produced = converter.process(nullptr, 0, used, out, block.size())) > 0;)
        output.insert(output.end(), block.begin(), block.begin() + static_cast<long>(produced));
    return output;
}

TEST(SampleRateConverter, KeepsLengthPitchAndLevelAcrossARateChange) {
    std::vector<float> input(44100);
    for (std::size_t i = 0; i < input.size(); ++i) input[i] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 1000 * i / 44100.0));
    SampleRateConverter converter(44100, 48000, 1);
    const std::vector<float> output = convert(converter, input);
    EXPECT_NEAR(static_cast<double>(output.size()), 48000, 2);

    // Aligned with the input: sample i matches the ideal sine at i / 48000 s.
    double worst = 0, sum = 0;
    // Leaves out both ends, where the sine starts and stops abruptly; 47000 - 1000 gives the 46000
    // in the mean below.
    for (std::size_t i = 1000; i < 47000; ++i) {
        worst = std::max(worst, std::fabs(output[i] - 0.5 * std::sin(2 * std::numbers::pi * 1000 * i / 48000.0)));
        sum += output[i] * output[i];
    }
    EXPECT_LT(worst, 1e-3);
    EXPECT_NEAR(std::sqrt(sum / 46000), 0.5 / std::sqrt(2.0), 1e-3);
}

TEST(SampleRateConverter, RefusesRatesAndChannelCountsItCannotUse) {
    EXPECT_THROW(SampleRateConverter(0, 48000, 1), AVFoundationError);
    EXPECT_THROW(SampleRateConverter(48000, std::nan(""), 1), AVFoundationError);
    EXPECT_THROW(SampleRateConverter(48000, 16000, 0), AVFoundationError);
}

}  // namespace
