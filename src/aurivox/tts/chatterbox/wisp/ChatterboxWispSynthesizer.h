#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stop_token>
#include <string_view>
#include <vector>

#include "aurivox/tts/chatterbox/SplitMix64.h"
#include "aurivox/tts/chatterbox/wisp/ChatterboxWispModels.h"

namespace aurivox {

// One Chatterbox Wisp synthesis: the text, normalised and tokenized, is prefilled behind the
// voice's conditioning rows and a start-of-speech row; the decode model then extends it one
// sampled speech token at a time, its caches seeded from the prefill into the model state; the
// flow model turns the voice's prompt tokens and the speech tokens into mel frames and the
// vocoder renders them at 24,000 Hz. Every draw (tokens, flow noise, phases, vocoder noise)
// comes from one SplitMix64 seeded by the caller, in that fixed order.
//
// A plain value made per call; it keeps nothing between calls. It runs on the caller's thread,
// one prediction after the other; several syntheses may run at once on the shared models.
class ChatterboxWispSynthesizer {
public:
    struct Result {
        std::vector<float> samples;  // 24,000 Hz
        std::int64_t tokenCount = 0;  // speech tokens given to the flow model, the 3 silence tokens included
        double prefillSeconds = 0;
        double decodeSeconds = 0;
        std::int64_t decodeSteps = 0;  // tokens sampled, a drawn stop token included
        double flowSeconds = 0;
        double vocoderSeconds = 0;
    };

    explicit ChatterboxWispSynthesizer(std::shared_ptr<const ChatterboxWispModels> models)
        : models_(std::move(models)) {}

    // Throws ChatterboxError::textTooLong (more text tokens than the prefill window holds beside
    // the conditioning), ::generationTooLong (more speech tokens than the flow bucket holds
    // beside the prompt, before the token is fed), ::processingFailed (a missing or short model
    // output, no speech token generated), and the model layer's errors unchanged. `stop` is
    // checked before the prefill, before each decode step, before the flow and before the
    // vocoder; a prediction that runs is not interrupted (platform::foundation::CancellationError).
    Result synthesize(std::string_view text, float temperature, std::int64_t topK, float topP, float repetitionPenalty,
                      std::uint64_t seed, std::stop_token stop = {}) const;

    // One token drawn from the scores, which are changed in place, in this order: temperature
    // (when > 0 and != 1), top-k (ties at the k-th score kept), top-p (stable order of
    // probability; the id that reaches the mass is kept), the repetition penalty on the distinct
    // ids of `generated` that survived with a finite score, then one draw over the remaining
    // probabilities. Exactly one generator step per call. Single precision throughout except the
    // uniform draw; 0 when no score has any probability left.
    static std::int64_t sample(std::span<float> logits, std::span<const std::int64_t> generated, float temperature,
                               std::int64_t topK, float topP, float repetitionPenalty, SplitMix64& rng);

private:
    std::shared_ptr<const ChatterboxWispModels> models_;
};

}  // namespace aurivox
