#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/tts/supertonic3/assets/Supertonic3VoiceStyle.h"
#include "aurivox/tts/supertonic3/pipeline/preprocess/Supertonic3UnicodeProcessor.h"
#include "aurivox/tts/supertonic3/pipeline/synthesize/Supertonic3LatentSampler.h"
#include "aurivox/tts/supertonic3/pipeline/synthesize/Supertonic3ModelStore.h"
#include "platform/coreml/MLFeatureProvider.h"
#include "platform/coreml/MLMultiArray.h"

namespace aurivox {

// Turns one text chunk in one language and voice into samples at the engine's sample rate
// through the four models: the duration predictor gives the utterance's length, the text
// encoder embeds the text, the vector estimator refines Gaussian noise into the acoustic latent
// over the flow-matching steps (the update rule and time grid live in the model: the host
// passes the step index and count), and the vocoder makes the waveform.
//
// Holds no mutable state: every working value lives inside one call, the models and settings
// are read from the store just before each stage and the predictions run on the calling
// thread, so overlapping calls share the store's models without disturbing each other.
class Supertonic3Synthesizer {
public:
    using UniformSource = Supertonic3LatentSampler::UniformSource;

    struct Result {
        std::vector<float> samples;
        float duration = 0;  // seconds, after speed scaling
    };

    // `uniform` is the latent noise's source; none: the system generator.
    Supertonic3Synthesizer(AppLogger logger, std::shared_ptr<Supertonic3ModelStore> store,
                           Supertonic3UnicodeProcessor processor, UniformSource uniform = {});

    // One chunk. Its predicted duration d becomes max(d / max(speed, 0.05), 0.05) s; the
    // samples are the vocoder's output cut to duration x sample rate (whole when that count is
    // below 1, or the output is shorter). Throws Supertonic3Error: unsupportedLanguage before
    // any model runs; invalidTensorShape ("tensor") for a style whose values do not fill its
    // dims, and for a negative step count; notInitialized for a model no longer loaded;
    // inferenceFailed naming the stage for a failed prediction or a missing or short output;
    // the store's vector-estimator errors. `stop` is checked before each model runs
    // (platform::foundation::CancellationError).
    Result infer(const std::string& text, const std::string& language, const Supertonic3VoiceStyle& style,
                 int totalSteps, float speed, std::stop_token stop = {}) const;

    const Supertonic3UnicodeProcessor& processor() const { return processor_; }
    const std::shared_ptr<Supertonic3ModelStore>& store() const { return store_; }

private:
    using Inputs = std::map<std::string, platform::coreml::MLMultiArrayPtr>;
    using Shape = std::vector<std::int64_t>;

    // The named output of one prediction of `stage`.
    platform::coreml::MLMultiArrayPtr predict(const std::string& stage, const Supertonic3ModelStore::Model& model,
                                              const Inputs& inputs, const std::string& output) const;
    // A float32 array of the shape: the array itself when it is one already.
    static platform::coreml::MLMultiArrayPtr reshape(const platform::coreml::MLMultiArrayPtr& array,
                                                     const Shape& shape);
    static platform::coreml::MLMultiArrayPtr makeInt32(const std::vector<std::int32_t>& values, const Shape& shape);
    static platform::coreml::MLMultiArrayPtr makeFloat32(const std::vector<float>& values, const Shape& shape);

    AppLogger logger_;
    std::shared_ptr<Supertonic3ModelStore> store_;
    Supertonic3UnicodeProcessor processor_;
    UniformSource uniform_;
};

}  // namespace aurivox
