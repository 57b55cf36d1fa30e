/*
 * Builds timeline configurations from frame counts or from seconds and converts the four duration
 * fields between the two units. Only frame counts are stored: a setter divides by the current
 * frameDurationSeconds and rounds, and a getter multiplies back, so a value read back can differ
 * from the one set. The frame duration must therefore be in place before a seconds setter runs;
 * changing it afterwards leaves the counts alone but alters what the getters return.
 */
#include "aurivox/diarizer/timeline/DiarizerTimelineConfig.h"

#include "aurivox/diarizer/timeline/detail/FrameRounding.h"

namespace aurivox {

namespace {

constexpr float defaultFrameDurationSeconds = 0.08f;

float secondsOf(const DiarizerTimelineConfig& config, std::int64_t frames) {
    return config.frameDurationSeconds * static_cast<float>(frames);
}

}  // namespace

DiarizerTimelineConfig DiarizerTimelineConfig::makeDefault(std::int64_t numSpeakers, float frameDurationSeconds) {
    DiarizerTimelineConfig config;
    config.numSpeakers = numSpeakers;
    config.frameDurationSeconds = frameDurationSeconds;
    return config;
}

DiarizerTimelineConfig DiarizerTimelineConfig::sortformerDefault() {
    return makeDefault(4, defaultFrameDurationSeconds);
}

DiarizerTimelineConfig DiarizerTimelineConfig::withFrames(
    std::optional<std::int64_t> numSpeakers, std::optional<float> frameDurationSeconds, float onsetThreshold,
    float offsetThreshold, std::int64_t onsetPadFrames, std::int64_t offsetPadFrames, std::int64_t minFramesOn,
    std::int64_t minFramesOff, DiarizerActivityType activityType, std::optional<std::int64_t> maxStoredFrames,
    bool storeSegments) {
    DiarizerTimelineConfig config;
    // Only an absent value is replaced; a given 0 is kept as it is.
    config.numSpeakers = numSpeakers.value_or(1);
    config.frameDurationSeconds = frameDurationSeconds.value_or(defaultFrameDurationSeconds);
    config.onsetThreshold = onsetThreshold;
    config.offsetThreshold = offsetThreshold;
    config.onsetPadFrames = onsetPadFrames;
    config.offsetPadFrames = offsetPadFrames;
    config.minFramesOn = minFramesOn;
    config.minFramesOff = minFramesOff;
    config.activityType = activityType;
    config.maxStoredFrames = maxStoredFrames;
    config.storeSegments = storeSegments;
    return config;
}

DiarizerTimelineConfig DiarizerTimelineConfig::withSeconds(
    std::optional<std::int64_t> numSpeakers, std::optional<float> frameDurationSeconds, float onsetThreshold,
    float offsetThreshold, float onsetPadSeconds, float offsetPadSeconds, float minDurationOn, float minDurationOff,
    DiarizerActivityType activityType, std::optional<std::int64_t> maxStoredFrames, bool storeSegments) {
    // The zeros hold the place of the four frame counts. This call comes first because it settles
    // frameDurationSeconds, by which the setters below divide.
    DiarizerTimelineConfig config = withFrames(numSpeakers, frameDurationSeconds, onsetThreshold, offsetThreshold, 0,
                                               0, 0, 0, activityType, maxStoredFrames, storeSegments);
    // Each of these setters can throw std::invalid_argument, and then the caller gets no config at
    // all.
    config.setOnsetPadSeconds(onsetPadSeconds);
    config.setOffsetPadSeconds(offsetPadSeconds);
    config.setMinDurationOn(minDurationOn);
    config.setMinDurationOff(minDurationOff);
    return config;
}

float DiarizerTimelineConfig::onsetPadSeconds() const { return secondsOf(*this, onsetPadFrames); }
void DiarizerTimelineConfig::setOnsetPadSeconds(float seconds) {
    // With frames of 0.08 s, 0.25 s gives 3.125 and is stored as 3 frames, which onsetPadSeconds()
    // reads back as about 0.24.
    onsetPadFrames = detail::framesFromSeconds(seconds, frameDurationSeconds);
}
float DiarizerTimelineConfig::offsetPadSeconds() const { return secondsOf(*this, offsetPadFrames); }
void DiarizerTimelineConfig::setOffsetPadSeconds(float seconds) {
    offsetPadFrames = detail::framesFromSeconds(seconds, frameDurationSeconds);
}
float DiarizerTimelineConfig::minDurationOn() const { return secondsOf(*this, minFramesOn); }
void DiarizerTimelineConfig::setMinDurationOn(float seconds) {
    // A duration under half a frame becomes 0: 0.03 s at 0.08 s per frame is 0.375, which leaves
    // no minimum.
    minFramesOn = detail::framesFromSeconds(seconds, frameDurationSeconds);
}
float DiarizerTimelineConfig::minDurationOff() const { return secondsOf(*this, minFramesOff); }
void DiarizerTimelineConfig::setMinDurationOff(float seconds) {
    minFramesOff = detail::framesFromSeconds(seconds, frameDurationSeconds);
}

}  // namespace aurivox
