/*
 * Turns encoder frames into tokens with timestamps, confidences and durations by greedy transducer
 * decoding. decodeWithTimings moves a frame index t: each step joins one frame with the projection
 * of the last taken token, and the decided duration advances t. Blanks reuse the projection, while
 * a taken token runs the prediction network and so advances the arrays in decoderState. When a
 * language is given, a decision's candidate lists can replace its token before it is taken. At the
 * end decoderState receives what the next window needs: the arrays, the last token and where t
 * stopped.
 */
#include "aurivox/asr/parakeet/TdtDecoderV3.h"

#include <algorithm>
#include <cmath>

#include "aurivox/asr/parakeet/EncoderFrameView.h"
#include "aurivox/asr/parakeet/ReusableJointInputProvider.h"
#include "aurivox/asr/parakeet/TdtDurationMapping.h"
#include "aurivox/shared/ANEMemoryUtils.h"
#include "aurivox/shared/ASRConstants.h"
#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/MLMultiArrayExtensions.h"
#include "aurivox/shared/TokenLanguageFilter.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"
#include "platform/foundation/Cancellation.h"

namespace aurivox {

using platform::coreml::MLFeatureValue;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;
using platform::foundation::Cancellation;

namespace {

// The text a script is judged by: the piece without any word-start mark.
std::string strippedText(const std::string& piece) {
    // The marker must not be empty, or the loop below would never advance. A piece made only of
    // markers comes back empty, which the callers treat as fitting any script.
    const std::string_view marker = ASRConstants::sentencePieceWordBoundary;
    std::string text;
    text.reserve(piece.size());
    for (std::size_t at = 0; at < piece.size();) {
        if (piece.compare(at, marker.size(), marker) == 0) {
            at += marker.size();
        } else {
            text.push_back(piece[at++]);
        }
    }
    return text;
}

float clampedConfidence(float probability) {
    // std::clamp would let NaN through, and one NaN would spoil the summed score. Infinity also
    // becomes 0, while a finite 1.2 becomes 1.
    if (!std::isfinite(probability)) return 0;
    return std::clamp(probability, 0.0f, 1.0f);
}

const std::unordered_set<int>& defaultPunctuationTokens() {
    // Built on first use and kept for the life of the program. begin and end come from two calls,
    // so punctuationTokens must return the same container both times.
    static const std::unordered_set<int> tokens(ASRConstants::punctuationTokens().begin(),
                                                ASRConstants::punctuationTokens().end());
    return tokens;
}

}  // namespace

TdtDecoderV3::TdtDecoderV3(ASRConfig config, AppLogger logger)
    : logger(std::move(logger)), config(std::move(config)) {}

const std::unordered_set<int>& TdtDecoderV3::englishBlocklistIds() {
    // decodeWithTimings consults these ids only for French, through applyEnglishBlocklist; a label
    // outside the set passes that step unchanged.
    static const std::unordered_set<int> ids{
        506,  1502, 575,  1976, 2530, 1180, 3247, 1868, 1050, 7603, 1974, 5831, 1647, 3109, 924,
        4020, 4250, 1714, 4908, 4223, 6167, 2783, 4396, 3357, 4611, 3470, 6843, 4333, 4980, 1491,
        3592, 2681, 1960, 547,  2336, 750,  1842, 3285, 3629, 1103, 4384, 1535, 4421, 5726};
    return ids;
}

// Changes label and score together or not at all. Each early return keeps the joint's own choice:
// for a blank, a missing input, a label the vocabulary lacks, a piece already in the wanted
// script, or no fitting candidate.
void TdtDecoderV3::tokenLanguageFilter(int& label, float& score, const std::optional<std::vector<int>>& topKIds,
                                       const std::optional<std::vector<float>>& topKLogits,
                                       std::optional<Language> language, const Vocabulary* vocabulary, int blankId) {
    if (label == blankId || !language || !vocabulary || !topKIds || !topKLogits) return;
    if (topKIds->empty() || vocabulary->empty()) return;
    const auto piece = vocabulary->find(label);
    if (piece == vocabulary->end()) return;
    const std::string text = strippedText(piece->second);
    const Script wanted = script(*language);
    if (text.empty() || TokenLanguageFilter::matches(text, wanted)) return;
    const auto candidate = TokenLanguageFilter::filterTopK(*topKIds, *topKLogits, *vocabulary, wanted);
    if (!candidate) return;
    label = candidate->tokenId;
    score = clampedConfidence(candidate->probability);
}

void TdtDecoderV3::applyEnglishBlocklist(int& label, float& score, const std::vector<int>& topKIds,
                                         const std::vector<float>& topKLogits, const Vocabulary& vocabulary,
                                         int blankId) {
    const auto& blocklist = englishBlocklistIds();
    if (label == blankId || !blocklist.contains(label)) return;
    // The two lists are read in parallel, so only indices present in both count. Returning on 0
    // also guarantees that max_element below has an element to point at.
    const std::size_t n = std::min(topKIds.size(), topKLogits.size());
    if (n == 0) return;
    std::optional<std::size_t> winner;
    for (std::size_t i = 0; i < n; ++i) {
        const int id = topKIds[i];
        // A candidate must be neither blank nor blocklisted and must be in the vocabulary;
        // otherwise the replacement could drop the token or bring in another blocked one.
        if (id == blankId || blocklist.contains(id)) continue;
        const auto piece = vocabulary.find(id);
        if (piece == vocabulary.end()) continue;
        const std::string text = strippedText(piece->second);
        if (!text.empty() && !TokenLanguageFilter::matches(text, Script::latin)) continue;
        // The strict comparison keeps the earlier candidate when logits tie, and the list need not
        // be sorted.
        if (!winner || topKLogits[i] > topKLogits[*winner]) winner = i;
    }
    if (!winner) return;
    // The softmax runs over every logit, not only the first n.
    const float largest = *std::max_element(topKLogits.begin(), topKLogits.end());
    // Subtracting the largest logit keeps each exponent at or below 0, so exp cannot overflow. For
    // logits 2, 1, 0 the sum is about 1 + 0.368 + 0.135 = 1.503, and a winner with logit 1 scores
    // about 0.245. The score is thus a share among the candidates, not the joint's own
    // probability.
    float sum = 0;
    for (const float logit : topKLogits) sum += std::exp(logit - largest);
    label = topKIds[*winner];
    score = sum > 0 ? std::exp(topKLogits[*winner] - largest) / sum : 0.0f;
}

MLMultiArrayPtr TdtDecoderV3::extractFeatureValue(const platform::coreml::MLFeatureProvider& provider,
                                                  const std::string& key, const std::string& errorMessage) {
    const auto value = provider.featureValue(key);
    if (!value || !value->multiArrayValue()) throw ASRError::processingFailed(errorMessage);
    return value->multiArrayValue();
}

TdtHypothesis TdtDecoderV3::decodeWithTimings(const MLMultiArrayPtr& encoderOutput, int encoderSequenceLength,
                                              int actualAudioFrames, const platform::coreml::MLModel& decoderModel,
                                              const platform::coreml::MLModel& jointModel,
                                              TdtDecoderState& decoderState, int contextFrameAdjustment,
                                              bool isLastChunk, int globalFrameOffset, std::optional<Language> language,
                                              const Vocabulary* vocabulary,
                                              const std::unordered_set<int>* punctuationTokenIds,
                                              std::optional<int> emitTokensAfterGlobalFrame,
                                              std::optional<int> initialTimeIndexOverride, std::stop_token stop) {
    const TdtConfig& tdt = config.tdtConfig();
    const int blankId = tdt.blankId;

    TdtHypothesis hypothesis;
    // This copy shares its arrays with decoderState. The two early returns below leave
    // decoderState as it came, its timeJump included.
    hypothesis.decState = decoderState;
    if (encoderSequenceLength < 2) return hypothesis;

    const EncoderFrameView frames(encoderOutput, encoderSequenceLength, config.encoderHiddenSize());
    const int effectiveLength = std::min(actualAudioFrames, encoderSequenceLength);
    // Frames from effectiveLength on are padding to the main loop, even where the encoder output
    // is longer.
    const int lastFrame = effectiveLength - 1;

    // The start frame comes from the override if given, else from the previous window's timeJump,
    // else from the adjustment alone. A jump of -3 with adjustment 5 starts at 2, and with
    // adjustment 0 it is raised to 0. A jump of 0 with adjustment 0 is the special case that
    // starts at 25. The override is used as it is, without the lower bound.
    int t = contextFrameAdjustment;
    if (initialTimeIndexOverride) {
        t = *initialTimeIndexOverride;
    } else if (decoderState.timeJump) {
        const int jump = *decoderState.timeJump;
        t = (jump == 0 && contextFrameAdjustment == 0) ? 25 : std::max(0, jump + contextFrameAdjustment);
    }
    if (t >= effectiveLength) return hypothesis;

    // Buffers of the call, made once: the joint's inputs and outputs are filled in place.
    const auto targets = MLMultiArray::make({1, 1}, MLMultiArrayDataType::int32);
    const auto targetLength = MLMultiArray::make({1}, MLMultiArrayDataType::int32);
    targetLength->setValue(0, 1);
    const auto encoderStep = ANEMemoryUtils::createAlignedArray({1, config.encoderHiddenSize(), 1},
                                                                MLMultiArrayDataType::float32, true);
    const auto decoderStep = ANEMemoryUtils::createAlignedArray({1, ASRConstants::decoderHiddenSize, 1},
                                                                MLMultiArrayDataType::float32, true);
    const ReusableJointInputProvider jointInput(encoderStep, decoderStep);
    float* const encoderDestPtr = static_cast<float*>(encoderStep->dataPointer());
    // The stride is read from the array rather than assumed to be 1, because the aligned
    // allocation decides the memory layout.
    const std::int64_t encoderDestStride = encoderStep->strides()[1];
    const auto tokenIdBacking = MLMultiArray::make({1, 1, 1}, MLMultiArrayDataType::int32);
    const auto tokenProbBacking = MLMultiArray::make({1, 1, 1}, MLMultiArrayDataType::float32);
    const auto durationBacking = MLMultiArray::make({1, 1, 1}, MLMultiArrayDataType::int32);

    // The prediction network on the caller's arrays: it writes its new state into them.
    const auto predict = [&](int label) {
        // The targets array is reused, so a label is valid only until the next predict call.
        targets->setValue(0, label);
        const platform::coreml::MLDictionaryFeatureProvider input({
            {"targets", MLFeatureValue(targets)},
            {"target_length", MLFeatureValue(targetLength)},
            {"h_in", MLFeatureValue(decoderState.hiddenState)},
            {"c_in", MLFeatureValue(decoderState.cellState)},
        });
        // The backings are set again before each run because update may have pointed decoderState
        // at other arrays. The same arrays serve as input and output, so each call advances the
        // state and cannot simply be repeated.
        modelInference.predictionOptions.outputBackings = {{"h_out", decoderState.hiddenState},
                                                           {"c_out", decoderState.cellState}};
        const auto output = decoderModel.prediction(input, modelInference.predictionOptions);
        // The state is updated before the projection is checked, so if extractFeatureValue throws,
        // decoderState has already advanced.
        decoderState.update(*output);
        return extractFeatureValue(*output, "decoder", "Invalid decoder output");
    };

    // The label to feed the network when no projection is cached; take keeps it current, and it
    // becomes the lastToken handed back.
    std::optional<int> carried = decoderState.lastToken;
    // Before each joint decision of a new step: the cached projection, else the network on
    // the carried label (not cached).
    const auto decoderStepReady = [&] {
        const MLMultiArrayPtr projection =
            decoderState.predictorOutput ? decoderState.predictorOutput : predict(carried.value_or(blankId));
        TdtModelInference::normalizeDecoderProjection(*projection, decoderStep);
    };
    const bool wantsTopK = language.has_value();
    const auto joint = [&](int frame) {
        return modelInference.runJointPrepared(frames, frame, *decoderStep, jointModel, *encoderStep, encoderDestPtr,
                                               encoderDestStride, jointInput, tokenIdBacking, tokenProbBacking,
                                               durationBacking, wantsTopK);
    };
    const bool french = language == Language::french;
    // The script filter runs first, and for French the blocklist then judges the label it left, so
    // a replacement can itself be replaced. Blanks are never replaced, which leaves the timing of
    // silent frames alone.
    const auto replaceByCandidates = [&](const TdtJointDecision& decision, int& label, float& confidence) {
        if (label == blankId) return;
        tokenLanguageFilter(label, confidence, decision.topKIds, decision.topKLogits, language, vocabulary, blankId);
        if (french && decision.topKIds && decision.topKLogits && vocabulary)
            applyEnglishBlocklist(label, confidence, *decision.topKIds, *decision.topKLogits, *vocabulary, blankId);
    };
    const auto take = [&](int label, int globalFrame, float confidence, int duration) {
        // The bound is inclusive: with 100, a token at global frame 99 is suppressed and one at
        // 100 is emitted. A suppressed token adds nothing to the score.
        if (!emitTokensAfterGlobalFrame || globalFrame >= *emitTokensAfterGlobalFrame) {
            hypothesis.ySequence.push_back(label);
            hypothesis.timestamps.push_back(globalFrame);
            hypothesis.tokenConfidences.push_back(confidence);
            hypothesis.tokenDurations.push_back(duration);
            hypothesis.score += confidence;
        } else {
            hypothesis.suppressedTokens.push_back(label);
            hypothesis.suppressedTimestamps.push_back(globalFrame);
        }
        hypothesis.lastToken = label;
        // The network runs for suppressed tokens too, because later decisions depend on the full
        // token history. Its projection is cached for the next step, and the hypothesis is pointed
        // at the same arrays that decoderState now holds.
        auto projection = predict(label);
        hypothesis.decState->hiddenState = decoderState.hiddenState;
        hypothesis.decState->cellState = decoderState.cellState;
        decoderState.predictorOutput = std::move(projection);
        carried = label;
    };

    // A fresh start: the blank label primes the network from zeros. The reset is needed because an
    // earlier call that took no token leaves lastToken empty but may have advanced the arrays.
    if (!decoderState.lastToken && !decoderState.predictorOutput) {
        resetData(*decoderState.hiddenState, 0);
        resetData(*decoderState.cellState, 0);
        decoderState.predictorOutput = predict(blankId);
        hypothesis.decState->hiddenState = decoderState.hiddenState;
        hypothesis.decState->cellState = decoderState.cellState;
        hypothesis.decState->lastToken = std::nullopt;
        hypothesis.decState->predictorOutput = nullptr;
    }

    int tokenCount = 0;
    int symbolsOnFrame = 0;
    int lastEmissionFrame = -1;
    // Each pass either takes a token, which refreshes the cached projection, or ends the loop. The
    // network therefore runs at most once here on the carried label, at the first step.
    while (t < effectiveLength) {
        Cancellation::check(stop);
        decoderStepReady();
        TdtJointDecision decision = joint(std::min(t, lastFrame));
        int label = decision.token;
        float confidence = clampedConfidence(decision.probability);
        replaceByCandidates(decision, label, confidence);
        int duration = TdtDurationMapping::mapDurationBin(decision.durationBin, tdt.durationBins);
        if (label == blankId) {
            if (duration <= 1) duration = 1;  // a blank never stays on its frame
        } else if (duration == 0 && t == lastEmissionFrame && symbolsOnFrame > 0) {
            duration = 1;
        }
        int next = t + duration;

        // A run of blanks: the joint alone, on the same projection.
        while (label == blankId && next < effectiveLength) {
            Cancellation::check(stop);
            t = next;
            decision = joint(std::min(t, lastFrame));
            label = decision.token;
            confidence = clampedConfidence(decision.probability);
            replaceByCandidates(decision, label, confidence);
            duration = TdtDurationMapping::mapDurationBin(decision.durationBin, tdt.durationBins);
            if (label == blankId && duration <= 1) duration = 1;
            next = t + duration;
        }

        // A token whose duration reaches the end is left to the next window.
        if (label == blankId || next >= effectiveLength) {
            t = next;
            continue;
        }
        // Suppressed tokens count as well. With a limit of 5 the sixth token is not taken, though
        // t still moves by its duration, and this is the one exit that can leave t inside the
        // window.
        if (++tokenCount > tdt.maxTokensPerChunk) {
            t = next;
            break;
        }
        take(label, t + globalFrameOffset, confidence, duration);

        bool forcedAdvance = false;
        // Counts tokens taken on the same frame. With a limit of 1 each token forces an advance;
        // with 2, a second token on frame 10 whose duration was raised to 1 gives next = 11, then
        // 12.
        if (t == lastEmissionFrame) {
            forcedAdvance = ++symbolsOnFrame >= tdt.maxSymbolsPerStep;
        } else if (tdt.maxSymbolsPerStep > 1) {
            symbolsOnFrame = 1;
            lastEmissionFrame = t;
        } else {
            forcedAdvance = true;
        }
        if (forcedAdvance) {
            // The cap at lastFrame keeps t inside the window, so a forced advance alone does not
            // end the loop.
            next = std::min(next + 1, lastFrame);
            symbolsOnFrame = 0;
            lastEmissionFrame = -1;
        }
        t = next;
    }
    const int mainLoopEnd = t;

    if (isLastChunk && tdt.maxSymbolsPerStep >= 1 && tdt.consecutiveBlankLimit >= 1) {
        // The end flush: the last frames once more, so a token decided too close to the end
        // for the main loop can still be taken.
        const int n = frames.count;
        int blanksInRow = 0;
        for (int i = 0; i < tdt.maxSymbolsPerStep && blanksInRow < tdt.consecutiveBlankLimit; ++i) {
            Cancellation::check(stop);
            // The steps rotate over three frames near the end, each capped to the encoder output.
            // With n, t and the effective length all 100, these are frames 99, 99 and 98.
            const int candidates[3] = {std::min(n - 1, t), std::min(n - 1, lastFrame),
                                       std::min(n - 1, std::max(effectiveLength - 2, 0))};
            decoderStepReady();
            const TdtJointDecision decision = joint(candidates[i % 3]);
            const int duration = TdtDurationMapping::mapDurationBin(decision.durationBin, tdt.durationBins);
            if (decision.token == blankId) {
                ++blanksInRow;
            } else {
                // t may already lie past the window, so the timestamp is held at the last valid
                // frame.
                take(decision.token, std::min(t, lastFrame) + globalFrameOffset,
                     clampedConfidence(decision.probability), duration);
                // Only blanks in a row count towards the limit, so a token restarts the count,
                // while the bound on i still ends the flush.
                blanksInRow = 0;
            }
            t = std::min(t + std::max(duration, 1), effectiveLength);
        }
    }
    if (isLastChunk) decoderState.predictorOutput = nullptr;

    // Hand-back: the projection cached during the call is not kept.
    decoderState.hiddenState = hypothesis.decState->hiddenState;
    decoderState.cellState = hypothesis.decState->cellState;
    decoderState.predictorOutput = hypothesis.decState->predictorOutput;
    // If no token was ever taken this stays empty, and without a cached projection the next call
    // starts from zeros again.
    decoderState.lastToken = carried;
    // A null set means the built-in punctuation. Clearing the projection after such a token makes
    // the next call run the network on lastToken instead of reusing it.
    const auto& punctuation = punctuationTokenIds ? *punctuationTokenIds : defaultPunctuationTokens();
    if (decoderState.lastToken && punctuation.contains(*decoderState.lastToken)) decoderState.predictorOutput = nullptr;
    // Stopping at 102 of 100 frames stores 2, so the next window starts at frame 2 when its
    // adjustment is 0. Stopping at 90 on the token limit stores -10.
    decoderState.timeJump = isLastChunk ? std::nullopt : std::optional<int>(mainLoopEnd - effectiveLength);
    return hypothesis;
}

}  // namespace aurivox
