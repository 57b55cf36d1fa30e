#pragma once

#include <cstdint>
#include <optional>

#include "aurivox/asr/TdtConfig.h"
#include "aurivox/shared/ASRConfig.h"
#include "aurivox/shared/Language.h"

namespace aurivox {

// The sliding-window recognizer's settings: each window adds `chunkSeconds` of new audio, with
// `leftContextSeconds` before it decoded again as context and `rightContextSeconds` after it
// awaited before it is decoded; a window is confirmed once `minContextForConfirmation` seconds
// have arrived in total and its confidence reaches `confirmationThreshold`. Durations are
// seconds of 16 kHz audio. A plain value, copied freely between threads.
struct SlidingWindowAsrConfig {
    // The model's largest input: 15.0 s at 16 kHz.
    static constexpr std::int64_t maximumInputSamples = 240000;

    double chunkSeconds;
    double hypothesisChunkSeconds;  // kept for callers; no operation reads it
    double leftContextSeconds;
    double rightContextSeconds;
    double minContextForConfirmation;
    double confirmationThreshold;
    std::optional<TdtConfig> tdtConfig;
    std::optional<Language> language;

    // Both presets: 2 + 11 + 2 s windows, confirmation after 10 s; `defaultConfig` has a 2 s
    // hypothesis chunk and threshold 0.85, `streaming` 1 s and 0.80.
    static SlidingWindowAsrConfig defaultConfig();
    static SlidingWindowAsrConfig streaming();
    // `chunkDuration` of new audio, a hypothesis chunk of min(chunkDuration / 2, 1 s), 2 s of
    // context on each side, confirmation after 10 s at `confirmationThreshold`.
    static SlidingWindowAsrConfig custom(double chunkDuration, double confirmationThreshold);

    SlidingWindowAsrConfig applying(const TdtConfig& config) const;
    SlidingWindowAsrConfig applying(std::optional<Language> hint) const;

    // trunc(left × 16000) + trunc(chunk × 16000) + trunc(right × 16000): each term truncated on
    // its own. A duration that is negative, not finite, or too long for a sample count fails
    // with SlidingWindowAsrError::invalidConfiguration naming the field.
    std::int64_t windowSamples() const;
    // ASRConfig::defaultConfig() with this record's tdtConfig when it has one.
    ASRConfig asrConfig() const;
    // Fails with SlidingWindowAsrError::invalidConfiguration when the window exceeds the
    // model's input ("leftContextSeconds + chunkSeconds + rightContextSeconds = 15.5s (248000
    // samples) exceeds the model's maximum input of 15.0s (240000 samples at 16 kHz)");
    // exactly 240000 samples pass.
    void validate() const;

    bool operator==(const SlidingWindowAsrConfig&) const = default;
};

}  // namespace aurivox
