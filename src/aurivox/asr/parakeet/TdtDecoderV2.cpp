/*
 * Runs the shared greedy decoder with the blank id fixed at 1024. The constructor corrects the
 * configuration once, and decodeWithTimings then forwards its arguments to a TdtDecoderV3. The id
 * matters because that decoder compares it with the joint's token to tell a blank from a token to
 * take.
 */
#include "aurivox/asr/parakeet/TdtDecoderV2.h"

namespace aurivox {

namespace {

constexpr int v2BlankId = 1024;

// The copy is rebuilt through the constructor, so a setting added to ASRConfig has to be passed on
// here too, or the copy will not carry it.
ASRConfig withV2Blank(ASRConfig config) {
    if (config.tdtConfig().blankId == v2BlankId) return config;
    TdtConfig tdt = config.tdtConfig();
    tdt.blankId = v2BlankId;
    return ASRConfig(config.sampleRate(), tdt, config.encoderHiddenSize(), config.parallelChunkConcurrency(),
                     config.streamingEnabled(), config.streamingThreshold(), config.melChunkContextOverride(),
                     config.dualDecodeArbitration(), config.seamGapRepair(), config.seamGapRepairMinGapSeconds());
}

}  // namespace

TdtDecoderV2::TdtDecoderV2(ASRConfig config) : config(withV2Blank(std::move(config))) {}

TdtHypothesis TdtDecoderV2::decodeWithTimings(const platform::coreml::MLMultiArrayPtr& encoderOutput,
                                              int encoderSequenceLength, int actualAudioFrames,
                                              const platform::coreml::MLModel& decoderModel,
                                              const platform::coreml::MLModel& jointModel,
                                              TdtDecoderState& decoderState, int contextFrameAdjustment,
                                              bool isLastChunk, int globalFrameOffset,
                                              const std::unordered_set<int>* punctuationTokenIds,
                                              std::optional<int> emitTokensAfterGlobalFrame,
                                              std::optional<int> initialTimeIndexOverride,
                                              std::stop_token stop) const {
    // A decoder for each call keeps this method const, since the decode changes its decoder's
    // prediction options.
    TdtDecoderV3 decoder(config);
    // With no language, the joint is not asked for candidate lists and token replacement returns
    // at once.
    return decoder.decodeWithTimings(encoderOutput, encoderSequenceLength, actualAudioFrames, decoderModel,
                                     jointModel, decoderState, contextFrameAdjustment, isLastChunk,
                                     globalFrameOffset, std::nullopt, nullptr, punctuationTokenIds,
                                     emitTokensAfterGlobalFrame, initialTimeIndexOverride, std::move(stop));
}

}  // namespace aurivox
