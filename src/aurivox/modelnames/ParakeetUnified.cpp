/*
 * Composes encoder names from precision and context, and selects the required set by the variant's
 * text. fp16 is the unmarked precision: only int8 names carry a precision suffix.
 */
#include "aurivox/modelnames/ParakeetUnified.h"

#include "aurivox/modelnames/detail/FileSet.h"

namespace aurivox::ModelNames::ParakeetUnified {

std::string streamingEncoderFile(UnifiedEncoderPrecision precision, std::string_view contextSuffix) {
    return "parakeet_unified_encoder_streaming_" + std::string(contextSuffix) +
           (precision == UnifiedEncoderPrecision::int8 ? "_int8.mlmodelc" : ".mlmodelc");
}

std::string_view offlineEncoderFile(UnifiedEncoderPrecision precision) {
    return precision == UnifiedEncoderPrecision::int8 ? offlineEncoderInt8File : offlineEncoderFp16File;
}

std::set<std::string> requiredModels(std::optional<std::string_view> variant) {
    // Not static, because the encoder added below depends on the argument.
    auto names = detail::fileSet({decoderFile, jointDecisionFile, vocab, metadata});
    if (variant && variant->starts_with("offline")) {
        // Plain "offline" gets int8; "offline-fp16" gets fp16. The comparison is case-sensitive.
        names.emplace(variant->ends_with("fp16") ? offlineEncoderFp16File : offlineEncoderInt8File);
    }
    return names;
}

}  // namespace aurivox::ModelNames::ParakeetUnified
