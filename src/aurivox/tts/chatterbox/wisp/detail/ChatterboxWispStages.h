#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "aurivox/tts/chatterbox/SplitMix64.h"
#include "aurivox/tts/chatterbox/detail/ChatterboxRendering.h"
#include "aurivox/tts/chatterbox/wisp/ChatterboxWispModels.h"
#include "platform/coreml/MLFeatureValue.h"
#include "platform/coreml/MLMultiArray.h"

// The host-side stages of a Chatterbox Wisp synthesis, between its model predictions: the
// model inputs built from the tables, the voice and the generator. Each runs on the caller's thread and draws from the generator it is given
// in the synthesis's fixed order.
namespace aurivox::detail::ChatterboxWispStages {

using Inputs = ChatterboxRendering::Inputs;

// [1, 512, 768] float32: the conditioning rows, one text-embedding row per id, the
// start-of-speech row, zeros after.
platform::coreml::MLMultiArrayPtr prefillEmbeds(const ChatterboxWispModels& models,
                                                const std::vector<std::int64_t>& textIds);

// The speech-embedding row of `token` into the first 768 values of a [1, 1, 768] float32 array.
void fillStepEmbeds(platform::coreml::MLMultiArray& step, const ChatterboxTables::Table& speechEmb,
                    std::int64_t token);

// The flow and vocoder inputs of the models' capacity (ChatterboxRendering, with its buckets).
Inputs flowInputs(const ChatterboxWispModels& models, const std::vector<std::int64_t>& speechTokens, SplitMix64& rng);
Inputs vocoderInputs(const ChatterboxWispModels& models, const std::vector<float>& flowMel, std::int64_t melFrames,
                     SplitMix64& rng);

}  // namespace aurivox::detail::ChatterboxWispStages
