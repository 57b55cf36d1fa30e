#pragma once

#include <limits>
#include <optional>

namespace aurivox {

// How speech probabilities become speech segments (and streaming speech events): start and
// end thresholds, minimum speech and silence, the longest segment and where it is cut, and
// the padding around each segment. Durations in seconds. An immutable value whose ranges are
// checked when it is made.
class VadSegmentationConfig {
public:
    // The fields by name, with their defaults: VadSegmentationConfig({.speechPadding = 0.3}).
    struct Fields {
        double minSpeechDuration = 0.15;       // shorter speech is dropped
        double minSilenceDuration = 0.75;      // silence needed to end a segment
        double maxSpeechDuration = 14.0;       // length that forces a cut; infinity: no limit
        double speechPadding = 0.1;            // added on each side of a segment
        float silenceThresholdForSplit = 0.3f;  // a pause this quiet is a preferred cut
        std::optional<float> negativeThreshold;  // end threshold; none: derived from the start one
        float negativeThresholdOffset = 0.15f;   // distance between start and end thresholds
        double minSilenceAtMaxSpeech = 0.098;    // a pause must be longer to become a cut candidate
        bool useMaxPossibleSilenceAtMaxSpeech = true;  // fallback cut: longest (true) or latest pause
    };

    // Throws std::invalid_argument (naming the field) unless minSpeechDuration,
    // minSilenceDuration, speechPadding, negativeThresholdOffset and minSilenceAtMaxSpeech are
    // >= 0, maxSpeechDuration > 0, 0 <= silenceThresholdForSplit <= 1 and negativeThreshold
    // is absent or within 0 ... 1. NaN is outside every range.
    explicit VadSegmentationConfig(const Fields& fields);
    // The defaults of Fields.
    VadSegmentationConfig();

    static VadSegmentationConfig defaultConfig() { return VadSegmentationConfig(); }

    double minSpeechDuration() const { return fields_.minSpeechDuration; }
    double minSilenceDuration() const { return fields_.minSilenceDuration; }
    double maxSpeechDuration() const { return fields_.maxSpeechDuration; }
    double speechPadding() const { return fields_.speechPadding; }
    float silenceThresholdForSplit() const { return fields_.silenceThresholdForSplit; }
    std::optional<float> negativeThreshold() const { return fields_.negativeThreshold; }
    float negativeThresholdOffset() const { return fields_.negativeThresholdOffset; }
    double minSilenceAtMaxSpeech() const { return fields_.minSilenceAtMaxSpeech; }
    bool useMaxPossibleSilenceAtMaxSpeech() const { return fields_.useMaxPossibleSilenceAtMaxSpeech; }
    const Fields& fields() const { return fields_; }

    // negativeThreshold when set, else max(baseThreshold - negativeThresholdOffset, 0.01).
    float effectiveNegativeThreshold(float baseThreshold) const;

private:
    Fields fields_;
};

}  // namespace aurivox
