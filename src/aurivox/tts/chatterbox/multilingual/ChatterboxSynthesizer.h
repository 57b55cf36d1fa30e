#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stop_token>
#include <string_view>
#include <vector>

#include "aurivox/tts/chatterbox/SplitMix64.h"
#include "aurivox/tts/chatterbox/multilingual/ChatterboxModels.h"

namespace aurivox {

// One multilingual Chatterbox synthesis: the text, punctuation-cleaned and tokenized with its
// language tag, is prefilled behind the voice's conditioning rows for two streams (with and
// without the text embeddings); the decode model then extends both one token at a time, its
// caches seeded from the prefill into the model state, each draw taken from the guided logits
// after the alignment analyzer has had its say; the flow model turns the voice's prompt tokens
// and the speech tokens into mel frames and the vocoder renders them at 24,000 Hz. Every draw
// (tokens, flow noise, phases, vocoder noise) comes from one SplitMix64 seeded by the caller, in
// that fixed order.
//
// A plain value made per call; it keeps nothing between calls. It runs on the caller's thread,
// one prediction after the other; several syntheses may run at once on the shared models.
class ChatterboxSynthesizer {
public:
    struct Result {
        std::vector<float> samples;  // 24,000 Hz
        std::int64_t speechTokenCount = 0;  // speech tokens given to the flow model
        double prefillSeconds = 0;
        double decodeSeconds = 0;
        std::int64_t decodedTokenCount = 0;  // tokens drawn, a drawn stop token included
        double flowSeconds = 0;
        double vocoderSeconds = 0;
    };

    explicit ChatterboxSynthesizer(std::shared_ptr<const ChatterboxModels> models) : models_(std::move(models)) {}

    // Throws ChatterboxError::unsupportedLanguage (the lower-cased code), ::textTooLong (the
    // prefill window cannot hold the conditioning, the text and two start rows),
    // ::generationTooLong (the prompt and speech tokens exceed the flow's 500 slots),
    // ::processingFailed (a missing or short model output, no speech token generated), and the
    // model layer's errors unchanged. `stop` is checked before the prefill, before each decode
    // step, before the flow and before the vocoder; a prediction that runs is not interrupted
    // (platform::foundation::CancellationError).
    Result synthesize(std::string_view text, std::string_view language, float cfgWeight, float temperature,
                      float repetitionPenalty, float minP, float topP, std::uint64_t seed,
                      std::stop_token stop = {}) const;

    // One token drawn from the logits, which are changed in place, in this order: the repetition
    // penalty on the distinct ids of `generated` (when not 1), temperature (when not 1; at least
    // 1e-6), softmax, min-p (when > 0), top-p (when < 1; stable order of probability, the id that
    // reaches the mass kept), then one draw in ascending id order. Exactly one generator step per
    // call; single precision except the uniform draw. Never fails.
    static std::int64_t sample(std::span<float> logits, std::span<const std::int64_t> generated, float temperature,
                               float repetitionPenalty, float minP, float topP, SplitMix64& rng);

private:
    std::shared_ptr<const ChatterboxModels> models_;
};

}  // namespace aurivox
