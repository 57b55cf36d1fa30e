#pragma once

#include "aurivox/asr/parakeet/TdtDecoderV3.h"

namespace aurivox {

// The decoder of the v2 vocabulary: the greedy decode with blank id 1024, without language
// or vocabulary.
class TdtDecoderV2 {
public:
    // Keeps the configuration when its blank id is 1024, else a copy with blank id 1024.
    explicit TdtDecoderV2(ASRConfig config);

    ASRConfig config;

    // TdtDecoderV3::decodeWithTimings of a decoder made from `config`, with no language and
    // no vocabulary.
    TdtHypothesis decodeWithTimings(const platform::coreml::MLMultiArrayPtr& encoderOutput, int encoderSequenceLength,
                                    int actualAudioFrames, const platform::coreml::MLModel& decoderModel,
                                    const platform::coreml::MLModel& jointModel, TdtDecoderState& decoderState,
                                    int contextFrameAdjustment, bool isLastChunk, int globalFrameOffset,
                                    const std::unordered_set<int>* punctuationTokenIds = nullptr,
                                    std::optional<int> emitTokensAfterGlobalFrame = std::nullopt,
                                    std::optional<int> initialTimeIndexOverride = std::nullopt,
                                    std::stop_token stop = {}) const;
};

}  // namespace aurivox
