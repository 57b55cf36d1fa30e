#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "aurivox/tts/chatterbox/multilingual/ChatterboxModels.h"
#include "platform/coreml/MLMultiArray.h"

// The host-side stages of a multilingual Chatterbox synthesis between its model predictions.
// Each runs on the caller's thread.
namespace aurivox::detail::ChatterboxStages {

// [2, 256, 1024] float32 for both streams: the voice's conditioning rows; per text id j its
// text-embedding row plus position row j (the unconditional stream gets the position row alone);
// two start-of-speech rows (speech row 6561 plus speech position row 0); zeros after.
platform::coreml::MLMultiArrayPtr buildPrefillEmbeds(const ChatterboxModels& models,
                                                     const std::vector<std::int64_t>& textIds);

// The prefill's two query rows of contextLen values, each the mean of the three heads
// ("align_attn" read flat: head, query row, 1024 keys).
std::array<std::vector<float>, 2> prefillAlignRows(std::span<const float> attention, std::int64_t contextLen);

// A decode step's row of contextLen values, the mean of the three heads (head, 1024 keys).
std::vector<float> decodeAlignRow(std::span<const float> attention, std::int64_t contextLen);

// Both streams of the [2, 1, 1024] step array: speech row `token` plus speech position row
// step + 1.
void fillStepEmbeds(platform::coreml::MLMultiArray& stepEmbeds, const ChatterboxTables& tables, std::int64_t token,
                    std::int64_t step);

// Classifier-free guidance over the two streams' logits (conditional first, 8194 each) into
// `guided`: cond + weight × (cond − uncond), for every weight, 0 included.
void guide(std::span<const float> logits, float cfgWeight, std::span<float> guided);

}  // namespace aurivox::detail::ChatterboxStages
