/*
 * Builds the sliding window's configurations and checks them against the model's input limit. The
 * presets and the custom form set the durations and threshold; the applying methods return changed
 * copies and leave the original as it was. The window length is the sum of three durations
 * converted at 16 kHz, and validation relies on that conversion, so a bad duration is reported
 * before the total is judged.
 */
#include "aurivox/asr/parakeet/slidingwindow/SlidingWindowAsrConfig.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "aurivox/asr/parakeet/slidingwindow/SlidingWindowAsrError.h"
#include "platform/foundation/DecimalText.h"

namespace aurivox {

namespace {

using platform::foundation::decimalText;

// Far beyond any real window, and far inside what a 64-bit sample count can hold.
constexpr double longestSeconds = 1e12;

std::int64_t samplesOf(double seconds, const char* field) {
    // Checked before the cast, since converting NaN, infinity or a value beyond int64 is
    // undefined. At the limit, 1e12 s is 1.6e16 samples, so even three of them add up without
    // overflow.
    if (!std::isfinite(seconds) || seconds < 0 || seconds > longestSeconds)
        throw SlidingWindowAsrError::invalidConfiguration(std::string(field) + " = " + decimalText(seconds) +
                                                          " is not a duration from 0 to 1e12 s");
    // Each duration is cut to whole samples by itself: 0.00009 s is 1.44 samples and gives 1, so
    // three of them give 3, not 4.
    return static_cast<std::int64_t>(std::trunc(seconds * 16000));
}

SlidingWindowAsrConfig preset(double hypothesisChunkSeconds, double confirmationThreshold) {
    return SlidingWindowAsrConfig{11.0, hypothesisChunkSeconds, 2.0, 2.0, 10.0, confirmationThreshold,
                                  std::nullopt, std::nullopt};
}

}  // namespace

SlidingWindowAsrConfig SlidingWindowAsrConfig::defaultConfig() { return preset(2.0, 0.85); }

SlidingWindowAsrConfig SlidingWindowAsrConfig::streaming() { return preset(1.0, 0.80); }

SlidingWindowAsrConfig SlidingWindowAsrConfig::custom(double chunkDuration, double confirmationThreshold) {
    // The hypothesis chunk is half the chunk but at most one second: 1.5 s gives 0.75, 11 s gives
    // 1.0.
    return SlidingWindowAsrConfig{chunkDuration, std::min(chunkDuration * 0.5, 1.0), 2.0, 2.0, 10.0,
                                  confirmationThreshold, std::nullopt, std::nullopt};
}

SlidingWindowAsrConfig SlidingWindowAsrConfig::applying(const TdtConfig& config) const {
    SlidingWindowAsrConfig copy = *this;
    copy.tdtConfig = config;
    return copy;
}

SlidingWindowAsrConfig SlidingWindowAsrConfig::applying(std::optional<Language> hint) const {
    SlidingWindowAsrConfig copy = *this;
    copy.language = hint;
    return copy;
}

std::int64_t SlidingWindowAsrConfig::windowSamples() const {
    return samplesOf(leftContextSeconds, "leftContextSeconds") + samplesOf(chunkSeconds, "chunkSeconds") +
           samplesOf(rightContextSeconds, "rightContextSeconds");
}

ASRConfig SlidingWindowAsrConfig::asrConfig() const {
    const ASRConfig& standard = ASRConfig::defaultConfig();
    if (!tdtConfig) return standard;
    // The settings listed keep their standard values while the TDT ones are replaced; the
    // arguments go by position, so their order must follow the constructor's.
    return ASRConfig(standard.sampleRate(), *tdtConfig, standard.encoderHiddenSize(),
                     standard.parallelChunkConcurrency(), standard.streamingEnabled(), standard.streamingThreshold(),
                     standard.melChunkContextOverride(), standard.dualDecodeArbitration(), standard.seamGapRepair(),
                     standard.seamGapRepairMinGapSeconds());
}

void SlidingWindowAsrConfig::validate() const {
    const std::int64_t samples = windowSamples();
    // A total exactly at the limit passes.
    if (samples <= maximumInputSamples) return;
    throw SlidingWindowAsrError::invalidConfiguration(
        "leftContextSeconds + chunkSeconds + rightContextSeconds = " +
        decimalText((leftContextSeconds + chunkSeconds) + rightContextSeconds) + "s (" + std::to_string(samples) +
        " samples) exceeds the model's maximum input of 15.0s (240000 samples at 16 kHz)");
}

}  // namespace aurivox
