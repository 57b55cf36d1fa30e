#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/tts/tarntts/TarnTtsModelStore.h"
#include "aurivox/tts/tarntts/TarnTtsSynthesisResult.h"
#include "platform/coreml/MLFeatureProvider.h"
#include "platform/coreml/MLFeatureValue.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLMultiArray.h"

namespace aurivox {

// The TarnTTS core: two token-id sequences (the prompt's transcript and the text to speak) and the
// prompt recording at 24 kHz become 48 kHz speech in the prompt's voice. The prompt is measured,
// raised when quiet and analysed into log-mel frames; the frames the text needs are estimated from
// the prompt's rate; the text encoder runs once; a flow-matching decoder is integrated over four
// fixed time steps from seeded Gaussian noise; and only the newly generated frames are rendered by
// the vocoder of the smallest bucket that holds them.
//
// An immutable value: every synthesis makes its own arrays, so several threads may synthesize with
// one synthesizer at once. The models are read through the store (whose calls are serialised) and
// predictions run outside it, so two syntheses may run predictions on the shared models together.
// Exactly one text-encoder, four decoder and one vocoder prediction per synthesis.
class TarnTtsSynthesizer {
public:
    // `store` must not be null.
    TarnTtsSynthesizer(AppLogger logger, std::shared_ptr<TarnTtsModelStore> store);

    // One utterance; throws TarnTtsError. In this order: empty prompt ids, then empty text ids
    // (tokenizerFailed), no samples, a speed not above 0 or NaN (invalidPromptAudio); only the
    // first 5 s of the prompt are used; a silent prompt, one too short for a mel frame
    // (invalidPromptAudio); more than 255 ids (inputTooLong); more than 1024 frames in all
    // (inputTooLong), fewer than 2 generated (tokenizerFailed), more generated than the largest
    // vocoder bucket (inputTooLong); an id outside the signed 32-bit range (tokenizerFailed);
    // then the models' failures: notInitialized once the store holds no text encoder or decoder,
    // inferenceFailed at "allocation", "TextEncoder", "FmDecoder step <k>" or "Vocoder<B>",
    // degenerateDuration from the frame map, and the store's vocoder errors. A seed of 0 selects
    // the fallback seed 0xDEADBEEFCAFEBABE.
    TarnTtsSynthesisResult synthesize(const std::vector<std::int64_t>& promptTokenIds,
                                      const std::vector<std::int64_t>& textTokenIds,
                                      std::span<const float> promptAudio24k, float speed, std::uint64_t seed) const;

    // Copies the first rowCount rows of rowLength values of a model output into `into` (row i from
    // position rowLength·i on), as 32-bit floats: rows at the stride of the second-to-last
    // dimension, values at the stride of the last, each read through the array's element type
    // (half and double precision converted). Accepted only with a floating-point element type, rank
    // 2 or more, the last dimension at least rowLength and the second-to-last at least rowCount, so
    // nothing is read past the output's end; otherwise inferenceFailed at `stage` with "unexpected
    // output layout: shape [..] strides [..] dtype <code> for <rowCount>×<rowLength> read". `into`
    // holds rowCount × rowLength floats.
    static void copyRows(const platform::coreml::MLMultiArray& from, float* into, std::int64_t rowCount,
                         std::int64_t rowLength, const std::string& stage);

    const AppLogger& logger() const { return logger_; }
    const std::shared_ptr<TarnTtsModelStore>& store() const { return store_; }

private:
    using Inputs = std::map<std::string, platform::coreml::MLFeatureValue>;

    // A zero-filled array; a failure is inferenceFailed at "allocation".
    static platform::coreml::MLMultiArrayPtr makeArray(std::vector<std::int64_t> shape,
                                                       platform::coreml::MLMultiArrayDataType dataType);
    // One prediction; any failure is inferenceFailed at the stage with the error's text.
    static std::shared_ptr<platform::coreml::MLFeatureProvider> predict(const std::string& stage,
                                                                        const platform::coreml::MLModel& model,
                                                                        Inputs inputs);

    AppLogger logger_;
    std::shared_ptr<TarnTtsModelStore> store_;
};

}  // namespace aurivox
