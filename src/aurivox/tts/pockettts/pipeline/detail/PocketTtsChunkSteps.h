#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/tts/pockettts/PocketTtsConstants.h"
#include "aurivox/tts/pockettts/assets/PocketTtsConstantsBundle.h"

// The step loop every generation path shares (the frame stream, and both kinds of session): how
// many steps a chunk may run, when the end of speech is recorded and its tail is over, and when
// the cache ran out before the speech did.
namespace aurivox::PocketTtsSynthesizer::detail {

// The integer cache position of a float counter; processingFailed "PocketTTS KV cache position is
// not a finite number" for one that is no finite number within the 64-bit range.
std::int64_t integerPosition(float position);

// The embedding rows of a normalised chunk text: none for an empty text, else one per token of
// the tokenizer's segmentation.
std::vector<std::vector<float>> embedNormalizedText(const std::string& normalized,
                                                    const PocketTtsConstantsBundle& constants);

// The frame budget of one chunk whose conditioning ended at `position`.
struct ChunkBudget {
    std::int64_t position = 0;
    // 512 - position, 0 when negative.
    std::int64_t capacity = 0;
    // estimateMaxFrames of the chunk's text as cut (not normalised).
    std::int64_t estimate = 0;
    // min(capacity, estimate): the most steps the chunk may run.
    std::int64_t steps = 0;

    static ChunkBudget of(std::int64_t position, std::string_view chunkText);

    // After the loop: the capacity was the binding limit (a tie with the estimate counts) and the
    // speech with its tail did not end inside it. Cancelled loops are never checked.
    bool exhausted(std::optional<std::int64_t> eosStep, std::int64_t tail) const;
    // processingFailed "PocketTTS generation exhausted the KV cache before completing the text:
    // conditioning ended at position <position>, capacity 512".
    [[noreturn]] void throwExhausted() const;
};

// Runs the steps of one chunk. `advance(step)` runs the transformer for the step and returns its
// end-of-speech logit; `emit(step)` decodes that step's latent and delivers its frame. The end of
// speech is the first step whose logit is strictly above -4.0 (a NaN never counts), logged as
// "<label> EOS at step <step>" at info level; the step at EOS + tail (framesAfterEos + 2) yields no frame and
// ends the chunk. A stop is looked at before every step; once seen, the chunk returns at once and
// is not checked for exhaustion. Otherwise a chunk whose cache ran out throws the exhaustion
// error. Errors of `advance` and `emit` pass through.
template <typename Advance, typename Emit>
void runChunkSteps(const ChunkBudget& budget, std::int64_t framesAfterEos, const std::stop_token& stop,
                   const AppLogger& logger, std::string_view label, Advance&& advance, Emit&& emit) {
    const std::int64_t tail = framesAfterEos + PocketTtsConstants::extraFramesAfterDetection;
    std::optional<std::int64_t> eosStep;
    for (std::int64_t step = 0; step < budget.steps; ++step) {
        if (stop.stop_requested()) return;
        const float eosLogit = advance(step);
        if (!eosStep && eosLogit > PocketTtsConstants::eosThreshold) {
            eosStep = step;
            std::string line(label);
            line += " EOS at step ";
            line += std::to_string(step);
            logger.info(line);
        }
        if (eosStep && step >= *eosStep + tail) break;
        emit(step);
    }
    if (stop.stop_requested()) return;
    if (budget.exhausted(eosStep, tail)) budget.throwExhausted();
}

}  // namespace aurivox::PocketTtsSynthesizer::detail
