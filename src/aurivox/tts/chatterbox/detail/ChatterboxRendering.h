#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "aurivox/tts/chatterbox/SplitMix64.h"
#include "aurivox/tts/chatterbox/assets/ChatterboxTables.h"
#include "platform/coreml/MLFeatureProvider.h"
#include "platform/coreml/MLFeatureValue.h"
#include "platform/coreml/MLMultiArray.h"

// What both Chatterbox engines do around their flow model and vocoder, and how they read model
// outputs: the flow and vocoder inputs built from the voice and the generator (drawn in the
// synthesis's fixed order), the finishing of the vocoder's samples, and the checked reading of
// an output. Runs on the caller's thread.
namespace aurivox::detail::ChatterboxRendering {

using Inputs = std::map<std::string, platform::coreml::MLFeatureValue>;

// The flow model's inputs for the voice's prompt tokens followed by `speechTokens`, in windows of
// `tokenBucket` tokens and `frameBucket` mel frames: 2 × 80 × 2(P + S) generator steps of noise,
// band by band.
Inputs flowInputs(const ChatterboxTables::Voice& voice, const std::vector<std::int64_t>& speechTokens,
                  std::int64_t tokenBucket, std::int64_t frameBucket, SplitMix64& rng);

// The vocoder's inputs: the generated part of the flow's mel (`flowMel` read flat, the voice's
// 2P prompt frames skipped), 8 phases and 2 × 9 × frameBucket × 480 generator steps of noise.
Inputs vocoderInputs(const ChatterboxTables::Voice& voice, const std::vector<float>& flowMel, std::int64_t melFrames,
                     std::int64_t frameBucket, SplitMix64& rng);

// The vocoder's samples cut to melFrames × 480, the first 480 set to 0 and the next 480 faded in.
void finishSamples(std::vector<float>& samples, std::int64_t melFrames);

// The named output when it is a multi-array, else null.
platform::coreml::MLMultiArrayPtr output(const platform::coreml::MLFeatureProvider& outputs, const std::string& name);

// An output read flat; ChatterboxError::processingFailed "<stage> output <name> holds <n> values,
// expected <needed>" when it holds fewer values than the engine reads from it.
std::vector<float> readAtLeast(const platform::coreml::MLMultiArray& array, std::string_view stage,
                               const std::string& name, std::int64_t needed);

}  // namespace aurivox::detail::ChatterboxRendering
