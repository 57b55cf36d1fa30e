#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "aurivox/tts/chatterbox/SplitMix64.h"
#include "aurivox/tts/chatterbox/wisp/ChatterboxWispModels.h"
#include "platform/coreml/MLFeatureValue.h"
#include "platform/coreml/MLMultiArray.h"

// The host-side stages of a Chatterbox Wisp synthesis, between its model predictions: the
// model inputs built from the tables, the voice and the generator, and the finishing of the
// vocoder's samples. Each runs on the caller's thread and draws from the generator it is given
// in the synthesis's fixed order.
namespace aurivox::detail::ChatterboxWispStages {

using Inputs = std::map<std::string, platform::coreml::MLFeatureValue>;

// [1, 512, 768] float32: the conditioning rows, one text-embedding row per id, the
// start-of-speech row, zeros after.
platform::coreml::MLMultiArrayPtr prefillEmbeds(const ChatterboxWispModels& models,
                                                const std::vector<std::int64_t>& textIds);

// The speech-embedding row of `token` into the first 768 values of a [1, 1, 768] float32 array.
void fillStepEmbeds(platform::coreml::MLMultiArray& step, const ChatterboxTables::Table& speechEmb,
                    std::int64_t token);

// The flow model's inputs for the speech tokens (silence tail included): 2 × 80 × 2(P + S)
// generator steps of noise, band by band.
Inputs flowInputs(const ChatterboxWispModels& models, const std::vector<std::int64_t>& speechTokens, SplitMix64& rng);

// The vocoder's inputs: the generated part of the flow's mel (`flowMel` read flat, the prompt
// frames skipped), 8 phases and 2 × 9 × F × 480 generator steps of noise.
Inputs vocoderInputs(const ChatterboxWispModels& models, const std::vector<float>& flowMel, std::int64_t melFrames,
                     SplitMix64& rng);

// The vocoder's samples cut to melFrames × 480, the first 480 set to 0 and the next 480 faded in.
void finishSamples(std::vector<float>& samples, std::int64_t melFrames);

}  // namespace aurivox::detail::ChatterboxWispStages
