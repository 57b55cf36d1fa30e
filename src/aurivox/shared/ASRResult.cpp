/*
 * Copies a recognition result with rescored text and converts results to and from JSON. Token
 * timings and performance figures are encoded and decoded by their own types, so their checks
 * apply here too. Decoding fills a local result and hands it over only at the end, so an exception
 * anywhere leaves the caller with nothing.
 */
#include "aurivox/shared/ASRResult.h"

#include "aurivox/shared/detail/RecordCoding.h"
#include "platform/foundation/JsonError.h"
#include "platform/foundation/JsonRead.h"

namespace aurivox {

using platform::foundation::Json;
using platform::foundation::JsonError;
using platform::foundation::JsonRead;

ASRResult ASRResult::withRescoring(std::string newText, std::optional<std::vector<std::string>> detected,
                                   std::optional<std::vector<std::string>> applied) const {
    // Copying first carries over the token timings and metrics, which therefore still describe the
    // recognition before the text was replaced.
    ASRResult copy = *this;
    copy.text = std::move(newText);
    copy.ctcDetectedTerms = std::move(detected);
    copy.ctcAppliedTerms = std::move(applied);
    return copy;
}

Json ASRResult::toJson() const {
    Json json{{"text", text},
              {"confidence", detail::finiteNumber(confidence, "confidence")},
              {"duration", detail::finiteNumber(duration, "duration")},
              {"processingTime", detail::finiteNumber(processingTime, "processingTime")}};
    if (tokenTimings) {
        // Starting from an explicit array keeps a present but empty list as [], distinct from an
        // absent one, which gets no key.
        Json timings = Json::array();
        for (const TokenTiming& timing : *tokenTimings) timings.push_back(timing.toJson());
        json["tokenTimings"] = std::move(timings);
    }
    if (performanceMetrics) json["performanceMetrics"] = performanceMetrics->toJson();
    if (ctcDetectedTerms) json["ctcDetectedTerms"] = *ctcDetectedTerms;
    if (ctcAppliedTerms) json["ctcAppliedTerms"] = *ctcAppliedTerms;
    return json;
}

ASRResult ASRResult::fromJson(const Json& json) {
    JsonRead::requireObject(json, "ASRResult");
    // Members are read in declaration order, so the first missing one is the one reported.
    std::string text = JsonRead::required<std::string>(json, "text");
    const float confidence = JsonRead::required<float>(json, "confidence");
    const double duration = JsonRead::required<double>(json, "duration");
    const double processingTime = JsonRead::required<double>(json, "processingTime");
    // The numbers were read into locals because C++ leaves the evaluation order of parenthesised
    // constructor arguments open.
    ASRResult result(std::move(text), confidence, duration, processingTime);
    if (const auto timings = JsonRead::optional<Json>(json, "tokenTimings")) {
        // Null has already been read as absent, so what arrives here is a real value and must be a
        // list.
        if (!timings->is_array()) throw JsonError("Member \"tokenTimings\" has the wrong type");
        std::vector<TokenTiming> decoded;
        decoded.reserve(timings->size());
        for (const Json& element : *timings) decoded.push_back(TokenTiming::fromJson(element));
        result.tokenTimings = std::move(decoded);
    }
    if (const auto metrics = JsonRead::optional<Json>(json, "performanceMetrics"))
        result.performanceMetrics = ASRPerformanceMetrics::fromJson(*metrics);
    result.ctcDetectedTerms = JsonRead::optional<std::vector<std::string>>(json, "ctcDetectedTerms");
    result.ctcAppliedTerms = JsonRead::optional<std::vector<std::string>>(json, "ctcAppliedTerms");
    return result;
}

}  // namespace aurivox
