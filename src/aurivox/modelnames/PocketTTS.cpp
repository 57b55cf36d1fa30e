/*
 * Picks bundle names by precision and placement. The precision-only overload forwards with gpu
 * placement, and the Mimi decoder and constants entry belong to every set.
 */
#include "aurivox/modelnames/PocketTTS.h"

#include "aurivox/modelnames/detail/FileSet.h"

namespace aurivox::ModelNames::PocketTTS {
namespace {

// Local to this file; callers obtain it through flowlmStepFile().
constexpr std::string_view flowlmStepFp16File = "flowlm_step.mlmodelc";

}  // namespace

std::string_view flowlmStepFile() { return flowlmStepFp16File; }

std::string_view flowlmStepFile(PocketTtsPrecision precision) {
    return precision == PocketTtsPrecision::int8 ? flowlmStepV2File : flowlmStepFp16File;
}

std::set<std::string> requiredModels() {
    static const auto names =
        detail::fileSet({condPrefillFile, flowlmStepFp16File, flowDecoderFusedFile, mimiDecoderFile, constantsBinDir});
    return names;
}

std::set<std::string> requiredModels(PocketTtsPrecision precision) {
    return requiredModels(precision, PocketTtsModelPlacement::gpu);
}

std::set<std::string> requiredModels(PocketTtsPrecision precision, PocketTtsModelPlacement placement) {
    switch (placement) {
        case PocketTtsModelPlacement::ane:
            // precision is ignored here, so int8 and fp16 give the same set.
            return detail::fileSet(
                {condPrefillAneFile, flowlmStepAneFile, flowDecoderFusedFile, mimiDecoderFile, constantsBinDir});
        case PocketTtsModelPlacement::aneState:
            // One state bundle takes the place of the separate prefill, step and flow decoder
            // entries.
            return detail::fileSet({pocketStateFile, mimiDecoderFile, constantsBinDir});
        case PocketTtsModelPlacement::gpu:
            break;
    }
    // Only this placement depends on precision: int8 selects flowlmStepV2File, while any other
    // value gives the same names as requiredModels() without arguments.
    return detail::fileSet(
        {condPrefillFile, flowlmStepFile(precision), flowDecoderFusedFile, mimiDecoderFile, constantsBinDir});
}

}  // namespace aurivox::ModelNames::PocketTTS
