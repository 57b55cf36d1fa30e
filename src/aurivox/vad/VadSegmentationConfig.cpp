/*
 * Checks a set of segmentation fields once, in the constructor, so that later readers can rely on
 * the ranges. The checks run in a fixed order and the first field out of range names the
 * exception, in which case no object comes to exist.
 */
#include "aurivox/vad/VadSegmentationConfig.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace aurivox {
namespace {

// Comparisons written so that NaN fails them all.
void requireAtLeastZero(double value, const char* name) {
    if (!(value >= 0)) throw std::invalid_argument(std::string(name) + " must be at least 0");
}

void requireProbability(double value, const char* name) {
    if (!(value >= 0 && value <= 1)) throw std::invalid_argument(std::string(name) + " must lie within 0...1");
}

}  // namespace

VadSegmentationConfig::VadSegmentationConfig(const Fields& fields) : fields_(fields) {
    requireAtLeastZero(fields.minSpeechDuration, "minSpeechDuration");
    requireAtLeastZero(fields.minSilenceDuration, "minSilenceDuration");
    // Zero is refused here, unlike for the other durations, while infinity passes.
    if (!(fields.maxSpeechDuration > 0)) throw std::invalid_argument("maxSpeechDuration must be greater than 0");
    requireAtLeastZero(fields.speechPadding, "speechPadding");
    requireProbability(fields.silenceThresholdForSplit, "silenceThresholdForSplit");
    if (fields.negativeThreshold) requireProbability(*fields.negativeThreshold, "negativeThreshold");
    requireAtLeastZero(fields.negativeThresholdOffset, "negativeThresholdOffset");
    requireAtLeastZero(fields.minSilenceAtMaxSpeech, "minSilenceAtMaxSpeech");
}

VadSegmentationConfig::VadSegmentationConfig() : VadSegmentationConfig(Fields{}) {}

float VadSegmentationConfig::effectiveNegativeThreshold(float baseThreshold) const {
    if (fields_.negativeThreshold) return *fields_.negativeThreshold;
    // A base of 0.5 with the default offset gives 0.35; a base of 0.1 would give a negative value
    // that no probability falls below, so 0.01 is the floor.
    return std::max(baseThreshold - fields_.negativeThresholdOffset, 0.01f);
}

}  // namespace aurivox
