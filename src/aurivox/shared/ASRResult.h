#pragma once

#include <optional>
#include <string>
#include <vector>

#include "aurivox/shared/ASRPerformanceMetrics.h"
#include "aurivox/shared/TokenTiming.h"
#include "platform/foundation/Json.h"

namespace aurivox {

// One recognized text with its confidence, durations, optional token timings, optional
// performance figures and optional custom-vocabulary terms. A plain value.
struct ASRResult {
    ASRResult() = default;
    ASRResult(std::string text, float confidence, double duration, double processingTime,
              std::optional<std::vector<TokenTiming>> tokenTimings = std::nullopt,
              std::optional<ASRPerformanceMetrics> performanceMetrics = std::nullopt,
              std::optional<std::vector<std::string>> ctcDetectedTerms = std::nullopt,
              std::optional<std::vector<std::string>> ctcAppliedTerms = std::nullopt)
        : text(std::move(text)),
          confidence(confidence),
          duration(duration),
          processingTime(processingTime),
          tokenTimings(std::move(tokenTimings)),
          performanceMetrics(std::move(performanceMetrics)),
          ctcDetectedTerms(std::move(ctcDetectedTerms)),
          ctcAppliedTerms(std::move(ctcAppliedTerms)) {}

    std::string text;
    float confidence = 0;
    double duration = 0;        // seconds of recognized audio
    double processingTime = 0;  // wall time of the recognition, seconds
    std::optional<std::vector<TokenTiming>> tokenTimings;
    std::optional<ASRPerformanceMetrics> performanceMetrics;
    std::optional<std::vector<std::string>> ctcDetectedTerms;  // terms a keyword spotter found
    std::optional<std::vector<std::string>> ctcAppliedTerms;   // terms actually written into text

    // Seconds of audio per second of work, in 32-bit floats and unguarded: a zero
    // processing time gives infinity (not-a-number when the duration is zero too).
    float rtfx() const { return static_cast<float>(duration) / static_cast<float>(processingTime); }

    // A copy with new text and vocabulary terms; everything else unchanged.
    ASRResult withRescoring(std::string newText, std::optional<std::vector<std::string>> detected,
                            std::optional<std::vector<std::string>> applied) const;

    // Keyed record with the member names as keys. The first four are required; an absent
    // optional is left out, and a missing or null one decodes as absent. Unknown keys are
    // ignored. Encoding a non-finite number and decoding a missing or mistyped member throw
    // JsonError; nothing partial is returned.
    platform::foundation::Json toJson() const;
    static ASRResult fromJson(const platform::foundation::Json& json);

    bool operator==(const ASRResult&) const = default;
};

}  // namespace aurivox
