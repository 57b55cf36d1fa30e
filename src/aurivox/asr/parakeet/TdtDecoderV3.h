#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "aurivox/asr/parakeet/TdtDecoderState.h"
#include "aurivox/asr/parakeet/TdtHypothesis.h"
#include "aurivox/asr/parakeet/TdtModelInference.h"
#include "aurivox/shared/ASRConfig.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/Language.h"
#include "platform/coreml/MLFeatureProvider.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLMultiArray.h"

namespace aurivox {

// Greedy token-and-duration transducer decoding of one window's encoder output. At each
// encoder frame the joint model picks a token and a duration bin, and the bin says how many
// frames to move on; the prediction network's state is carried in the caller's
// TdtDecoderState so the next window continues where this one stopped.
//
// A decoder serves one decode at a time (its prediction options are reassigned by every
// model call); parallel decoding gives each worker a decoder and a deep-copied state.
class TdtDecoderV3 {
public:
    using Vocabulary = std::unordered_map<int, std::string>;

    explicit TdtDecoderV3(ASRConfig config, AppLogger logger = AppLogger("TDT"));

    AppLogger logger;
    ASRConfig config;
    TdtModelInference modelInference;

    // Decodes frames [start, E) of the window, E = min(actualAudioFrames,
    // encoderSequenceLength), and advances `decoderState` in place (also when it throws).
    // The start is initialTimeIndexOverride, else the carried timeJump plus
    // contextFrameAdjustment (frame 25 when both are 0), else contextFrameAdjustment.
    // `language` asks the joint for top-K candidates and applies the script filter (and
    // for French the English blocklist) with `vocabulary`. Tokens at global frames below
    // emitTokensAfterGlobalFrame are held back as suppressed. `punctuationTokenIds` null:
    // ASRConstants::punctuationTokens. `stop` ends the call with CancellationError at the
    // next step. Errors are ASRError::processingFailed or the model runtime's.
    TdtHypothesis decodeWithTimings(const platform::coreml::MLMultiArrayPtr& encoderOutput, int encoderSequenceLength,
                                    int actualAudioFrames, const platform::coreml::MLModel& decoderModel,
                                    const platform::coreml::MLModel& jointModel, TdtDecoderState& decoderState,
                                    int contextFrameAdjustment, bool isLastChunk, int globalFrameOffset,
                                    std::optional<Language> language = std::nullopt,
                                    const Vocabulary* vocabulary = nullptr,
                                    const std::unordered_set<int>* punctuationTokenIds = nullptr,
                                    std::optional<int> emitTokensAfterGlobalFrame = std::nullopt,
                                    std::optional<int> initialTimeIndexOverride = std::nullopt,
                                    std::stop_token stop = {});

    // The 44 token ids (of the v3 family's vocabulary) that a French decode replaces; made
    // once on first use.
    static const std::unordered_set<int>& englishBlocklistIds();

    // A non-blank label whose text (without "▁") is not written in the language's script is
    // replaced by the best top-K candidate that is, with that candidate's softmax
    // probability as the score. Does nothing without a language, vocabulary or top-K lists.
    static void tokenLanguageFilter(int& label, float& score, const std::optional<std::vector<int>>& topKIds,
                                    const std::optional<std::vector<float>>& topKLogits,
                                    std::optional<Language> language, const Vocabulary* vocabulary, int blankId);

    // A blocklisted label is replaced by the best top-K candidate that is neither blank nor
    // blocklisted and whose text is Latin (or empty), its score the softmax of its logit over
    // every top-K logit. Stays when no candidate qualifies.
    static void applyEnglishBlocklist(int& label, float& score, const std::vector<int>& topKIds,
                                      const std::vector<float>& topKLogits, const Vocabulary& vocabulary, int blankId);

    // The provider's multi-array of that name, else ASRError::processingFailed(errorMessage).
    static platform::coreml::MLMultiArrayPtr extractFeatureValue(const platform::coreml::MLFeatureProvider& provider,
                                                                 const std::string& key,
                                                                 const std::string& errorMessage);
};

}  // namespace aurivox
