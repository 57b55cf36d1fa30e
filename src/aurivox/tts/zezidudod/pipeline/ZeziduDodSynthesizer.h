#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stop_token>

#include "aurivox/tts/zezidudod/pipeline/ZeziduDodModelStore.h"
#include "aurivox/tts/zezidudod/pipeline/ZeziduDodSynthesisResult.h"

namespace aurivox {

// Token ids and two style vectors to 24,000 Hz samples through the seven Kokoro stages, run in
// order, each stage's model taken from the store when the stage starts. Every output that feeds
// a later stage is copied into a new array of the element type that stage takes. Between stages
// only the durations are computed; frame counts follow the shapes the models give.
//
// Stateless: any thread, several calls at once on one store. A stop is honoured at the checks
// between stages; a prediction that runs is not interrupted, so a stop during one takes effect
// at the next check (platform::foundation::CancellationError).
namespace ZeziduDodSynthesizer {

// Throws ZeziduDodError (invalidVoicePack for a style vector not of 128 values, modelNotLoaded,
// predictionFailed, unexpectedOutputShape, nonFiniteModelOutput, acousticFramesExceedCap),
// CancellationError, and Core ML's array errors unchanged.
ZeziduDodSynthesisResult synthesize(std::span<const std::int32_t> inputIds, std::span<const float> styleS,
                                    std::span<const float> styleTimbre, float speed, const ZeziduDodModelStore& store,
                                    std::stop_token stop = {});

// The same with the stage models coming from `model`, asked when each stage starts (the store's
// model(for:) in the form above). It throws what the lookup throws.
using ModelLookup = std::function<std::shared_ptr<platform::coreml::MLModel>(ZeziduDodStage)>;
ZeziduDodSynthesisResult synthesize(std::span<const std::int32_t> inputIds, std::span<const float> styleS,
                                    std::span<const float> styleTimbre, float speed, const ModelLookup& model,
                                    std::stop_token stop = {});

// The frames per token: every value checked finite first, then rounded half away from zero and
// clamped to 1 ... 2,000.
std::vector<std::int32_t> durations(std::span<const float> values);

}  // namespace ZeziduDodSynthesizer

}  // namespace aurivox
