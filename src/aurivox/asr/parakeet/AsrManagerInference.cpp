// One window through the preprocessor, encoder and greedy decoder, and the retries of a
// window of speech that decoded to nothing.
#include <cmath>
#include <cstdio>

#include "aurivox/asr/parakeet/AsrManager.h"
#include "aurivox/asr/parakeet/TdtDecoderV2.h"
#include "aurivox/asr/parakeet/TdtDecoderV3.h"
#include "aurivox/shared/ASRConstants.h"
#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/MLArrayCache.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"
#include "platform/foundation/Cancellation.h"

namespace aurivox {

using platform::coreml::MLFeatureProvider;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayPtr;
using platform::foundation::Cancellation;

namespace {

constexpr int samplesPerFrame = ASRConstants::samplesPerEncoderFrame;
// 200 ms at 16 kHz, the amount a trimmed-tail run takes off the end.
constexpr int tailTrimSamples = 3200;
// Two seconds at 16 kHz. It serves both as the shortest length a trimmed run may declare and as
// the least audio for which an empty decode is retried, so changing it moves both limits.
constexpr int trimFloorSamples = 32000;

// Names for the log only. The switch has no default branch, so a compiler can warn when a new
// version is added without a name here; a value outside the enumeration falls through to
// "unknown".
const char* caseName(AsrModelVersion version) {
    switch (version) {
        case AsrModelVersion::v2: return "v2";
        case AsrModelVersion::v3: return "v3";
        case AsrModelVersion::brisle: return "brisle";
        case AsrModelVersion::vantor: return "vantor";
        case AsrModelVersion::tdtCtc110m: return "tdtCtc110m";
        case AsrModelVersion::tdtJa: return "tdtJa";
    }
    return "unknown";
}

// The set iterates in sorted order, so the same inputs give the same error text.
std::string joinedSorted(const std::set<std::string>& names) {
    std::string text;
    for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

int framesCeiling(int samples) {
    // A partly filled frame counts as a whole one. With 1280 samples to a frame, 1280 samples give
    // 1 and 1281 give 2.
    return static_cast<int>(std::ceil(static_cast<double>(samples) / samplesPerFrame));
}

// Gives the borrowed array back to the shared cache when the run ends, however it ends.
struct ArrayReturn {
    MLMultiArrayPtr array;
    // Runs on a normal return and also when a prediction, a cancellation check or the decoder
    // throws. An empty pointer is skipped.
    ~ArrayReturn() {
        if (array) sharedMLArrayCache().returnArray(std::move(array));
    }
};

}  // namespace

// Each policy owns one bit, so policies combine with | and contains() can test for each of them
// alone. A new policy needs the next free bit and an entry in description().
const AsrManager::InferenceLengthPolicy AsrManager::InferenceLengthPolicy::encoderFull{1};
const AsrManager::InferenceLengthPolicy AsrManager::InferenceLengthPolicy::preprocessorFull{2};
const AsrManager::InferenceLengthPolicy AsrManager::InferenceLengthPolicy::trimmedTail{4};

std::string AsrManager::InferenceLengthPolicy::description() const {
    std::string text;
    const std::pair<InferenceLengthPolicy, const char*> names[] = {
        {encoderFull, "encoderFull"}, {preprocessorFull, "preprocessorFull"}, {trimmedTail, "trimmedTail"}};
    // Raw value 5 has bits 1 and 4, so the text becomes "encoderFull+trimmedTail". Raw value 0
    // matches no name and is reported as "actual".
    for (const auto& [member, name] : names) {
        if (contains(member)) text.append(text.empty() ? "" : "+").append(name);
    }
    return text.empty() ? "actual" : text;
}

std::pair<std::vector<float>, int> AsrManager::frameAlignedAudio(const std::vector<float>& samples,
                                                                 bool allowAlignment) {
    const int n = static_cast<int>(samples.size());
    if (!allowAlignment) return {samples, n};
    // Integer arithmetic rounds up to a multiple of the frame. With 1280 samples to a frame, 1300
    // samples give (1300 + 1279) / 1280 = 2 frames, that is 2560 samples.
    const int aligned = (n + samplesPerFrame - 1) / samplesPerFrame * samplesPerFrame;
    // Empty input and input already on a frame boundary have aligned equal to n and stay as they
    // are. So does input whose padded length would pass the model window.
    if (n < aligned && aligned <= ASRConstants::maxModelSamples) {
        std::vector<float> padded = samples;
        padded.resize(static_cast<std::size_t>(aligned), 0.0f);
        return {std::move(padded), aligned};
    }
    return {samples, n};
}

std::shared_ptr<MLFeatureProvider> AsrManager::prepareEncoderInput(const platform::coreml::MLModel& encoder,
                                                                   const std::shared_ptr<MLFeatureProvider>& preprocessorOutput,
                                                                   const MLFeatureProvider& originalInput) {
    const auto& inputs = encoder.modelDescription().inputDescriptionsByName;
    bool complete = true;
    // The encoder's own description decides what it needs, so model sets with different input
    // names work without a list kept here.
    for (const auto& [name, description] : inputs) complete = complete && preprocessorOutput->featureValue(name).has_value();
    // The usual output is handed on as it is, and a new provider is built only when something is
    // missing.
    if (complete) return preprocessorOutput;
    std::map<std::string, MLFeatureValue> values;
    for (const auto& [name, description] : inputs) {
        // The preprocessor's output wins over an input of the same name, because the original
        // input is consulted only for names the output lacks. The result holds just the inputs the
        // encoder declares.
        if (auto value = preprocessorOutput->featureValue(name)) {
            values.emplace(name, *value);
        } else if (auto fallback = originalInput.featureValue(name)) {
            values.emplace(name, *fallback);
        } else {
            throw ASRError::processingFailed("Missing required encoder input: " + name + ". Available inputs: " +
                                             joinedSorted(preprocessorOutput->featureNames()) +
                                             ", fallback inputs: " + joinedSorted(originalInput.featureNames()));
        }
    }
    return std::make_shared<platform::coreml::MLDictionaryFeatureProvider>(std::move(values));
}

std::shared_ptr<MLFeatureProvider> AsrManager::declaringFullMelLength(const std::shared_ptr<MLFeatureProvider>& provider) {
    const auto mel = provider->featureValue("mel");
    const auto melLength = provider->featureValue("mel_length");
    // Without both arrays there is no width to declare or no length to replace, so the caller's
    // provider comes back unchanged.
    if (!mel || !mel->multiArrayValue() || !melLength || !melLength->multiArrayValue()) return provider;
    const auto& shape = mel->multiArrayValue()->shape();
    if (shape.size() != 3) return provider;
    const auto& declared = *melLength->multiArrayValue();
    // The length goes into a new array of the same shape and type, so the array the preprocessor
    // returned keeps its value.
    auto full = MLMultiArray::make(declared.shape(), declared.dataType());
    // The last dimension is taken as the width: a mel of shape [1, 128, 1501] declares 1501. Only
    // the first element is written.
    full->setValue(0, static_cast<double>(shape.back()));
    std::map<std::string, MLFeatureValue> values;
    for (const auto& name : provider->featureNames()) values.emplace(name, *provider->featureValue(name));
    // Every feature was copied above, "mel_length" among them, so this has to overwrite; emplace
    // would keep the old value.
    values.insert_or_assign("mel_length", MLFeatureValue(full));
    return std::make_shared<platform::coreml::MLDictionaryFeatureProvider>(std::move(values));
}

AsrManager::InferenceResult AsrManager::runInference(const std::vector<float>& samples,
                                                     std::optional<int> originalLength,
                                                     std::optional<int> actualAudioFrames,
                                                     InferenceLengthPolicy lengthPolicy, TdtDecoderState& decoderState,
                                                     int contextFrameAdjustment, bool isLastChunk,
                                                     int globalFrameOffset, std::optional<Language> language,
                                                     std::optional<int> emitTokensAfterGlobalFrame,
                                                     std::optional<int> initialTimeIndexOverride, std::stop_token stop) {
    // One copy taken under the lock serves the whole window, so a loadModels() or cleanup() on
    // another thread cannot swap the models between the steps below.
    const Loaded run = loaded();
    const int count = static_cast<int>(samples.size());
    // The real audio may be shorter than the padded buffer; without a given length the whole
    // buffer counts as audio.
    const int actualLength = originalLength.value_or(count);

    // 1. Length declarations; a trimmed tail is silenced in a private copy only.
    int declaredLength = actualLength;
    std::vector<float> trimmed;
    const std::vector<float>* input = &samples;
    const bool trimming = lengthPolicy.contains(InferenceLengthPolicy::trimmedTail);
    if (trimming) {
        // Cuts the tail, applies the floor, then rounds down to whole frames. With 1280 samples to
        // a frame, 40000 samples become 36800 and then 28 frames, or 35840; 33000 would fall to
        // 29800, so the floor gives 32000, exactly 25 frames. The recovery path only retries
        // windows with at least the floor in real samples, so there the declared length never
        // passes the actual one.
        declaredLength = std::max(actualLength - tailTrimSamples, trimFloorSamples) / samplesPerFrame * samplesPerFrame;
        if (declaredLength < count) {
            trimmed = samples;
            // Only the stretch between the declared and the actual end is silenced. The caller's
            // samples stay intact, as later retries read them again.
            std::fill(trimmed.begin() + declaredLength, trimmed.begin() + std::min(actualLength, count), 0.0f);
            input = &trimmed;
        }
    }

    // 2. Preprocessor input; its sample array goes back to the cache at the end.
    const auto preprocessorInput = preparePreprocessorInput(
        *input, lengthPolicy.contains(InferenceLengthPolicy::preprocessorFull) ? std::nullopt
                                                                              : std::optional<int>(declaredLength));
    // A named local, so the array stays borrowed until the function ends and is not handed out
    // again while the models are running.
    const ArrayReturn borrowed{preprocessorInput->featureValue("audio_signal")->multiArrayValue()};

    // 3. Preprocessor.
    if (!run.preprocessor) throw ASRError::notInitialized();
    // The prediction call takes no stop token, so a stop request is noticed between model runs and
    // not inside one.
    Cancellation::check(stop);
    // Despite its name, the variable first holds the preprocessor's output. Step 4 replaces it
    // when there is a separate encoder; otherwise step 5 reads the encoder features straight from
    // the preprocessor.
    std::shared_ptr<MLFeatureProvider> encoderOutput = run.preprocessor->prediction(*preprocessorInput, run.options);

    // 4. Encoder, when the set has one of its own.
    if (run.encoder) {
        auto encoderInput = prepareEncoderInput(*run.encoder, encoderOutput, *preprocessorInput);
        // Applied to the assembled input, so the mel and its length are the ones the encoder is
        // about to receive.
        if (lengthPolicy.contains(InferenceLengthPolicy::encoderFull)) encoderInput = declaringFullMelLength(encoderInput);
        Cancellation::check(stop);
        encoderOutput = run.encoder->prediction(*encoderInput, run.options);
    }

    // 5. Encoder features and their valid length.
    const auto features = extractFeatureValue(*encoderOutput, "encoder", "Invalid encoder output");
    const auto lengthValue = encoderOutput->featureValue("encoder_length");
    if (!lengthValue || !lengthValue->multiArrayValue())
        throw ASRError::processingFailed("Invalid encoder output length");
    // This is the model's own count of valid frames. The frame limit below is worked out from
    // samples instead, and a trimmed run ignores the caller's actualAudioFrames there because that
    // number describes the untrimmed audio. The decoder receives both.
    const int encoderSequenceLength = static_cast<int>(lengthValue->multiArrayValue()->value(0));

    // 6. Frames the decoder may use.
    const int frames = trimming ? framesCeiling(declaredLength) : actualAudioFrames.value_or(framesCeiling(actualLength));

    // 7-10. The version's decoder.
    TdtHypothesis hypothesis = decode(run, features, encoderSequenceLength, frames, decoderState,
                                      contextFrameAdjustment, isLastChunk, globalFrameOffset, language,
                                      emitTokensAfterGlobalFrame, initialTimeIndexOverride, stop);
    return {std::move(hypothesis), encoderSequenceLength};
}

TdtHypothesis AsrManager::decode(const Loaded& run, const MLMultiArrayPtr& encoderOutput, int encoderSequenceLength,
                                 int actualAudioFrames, TdtDecoderState& decoderState, int contextFrameAdjustment,
                                 bool isLastChunk, int globalFrameOffset, std::optional<Language> language,
                                 std::optional<int> emitTokensAfterGlobalFrame,
                                 std::optional<int> initialTimeIndexOverride, std::stop_token stop) const {
    // A missing encoder is no error here, since some sets have none of their own. Decoder, joint
    // and the version recorded with the set are all required.
    if (!run.models || !run.decoder || !run.joint) throw ASRError::notInitialized();
    const AsrModelVersion version = run.models->version;
    TdtConfig tdt = config_.tdtConfig();
    // The blank id follows the loaded version and not the configuration, so it is overwritten in a
    // local copy and config_ stays as it was given.
    tdt.blankId = blankId(version);
    // The decoder's settings are those of config_ except for the blank id and the encoder width.
    // They are passed by position, so the order must match the constructor of ASRConfig.
    const ASRConfig decoderConfig(config_.sampleRate(), tdt, encoderHiddenSize(version),
                                  config_.parallelChunkConcurrency(), config_.streamingEnabled(),
                                  config_.streamingThreshold(), config_.melChunkContextOverride(),
                                  config_.dualDecodeArbitration(), config_.seamGapRepair(),
                                  config_.seamGapRepairMinGapSeconds());
    // These two versions go to a decoder that is given neither language nor vocabulary. A hint is
    // therefore logged and dropped, and the decode goes on.
    if (version == AsrModelVersion::v2 || version == AsrModelVersion::tdtCtc110m) {
        if (language) {
            logger_.debug(std::string("Ignoring `language` hint: script filtering requires the v3 joint decoder; "
                                      "loaded model is ") +
                          caseName(version) + ".");
        }
        const TdtDecoderV2 decoder(decoderConfig);
        // The punctuation ids are passed as a pointer into `run`, which the caller keeps alive
        // until the decode returns.
        return decoder.decodeWithTimings(encoderOutput, encoderSequenceLength, actualAudioFrames, *run.decoder,
                                         *run.joint, decoderState, contextFrameAdjustment, isLastChunk,
                                         globalFrameOffset, &run.punctuationTokenIds, emitTokensAfterGlobalFrame,
                                         initialTimeIndexOverride, stop);
    }
    // Every version not handled above uses the V3 decoder. For tdtJa both the language and the
    // vocabulary are withheld, so neither reaches the decoder.
    const bool japanese = version == AsrModelVersion::tdtJa;
    if (japanese && language) {
        logger_.debug("Ignoring `language` hint for tdtJa: TokenLanguageFilter currently supports Latin/Cyrillic only; "
                      "Japanese output is always kept.");
    }
    // The decoder object lasts for one window. What carries over to the next window is kept in
    // decoderState.
    TdtDecoderV3 decoder(decoderConfig);
    return decoder.decodeWithTimings(encoderOutput, encoderSequenceLength, actualAudioFrames, *run.decoder, *run.joint,
                                     decoderState, contextFrameAdjustment, isLastChunk, globalFrameOffset,
                                     japanese ? std::nullopt : language, japanese ? nullptr : run.vocabulary.get(),
                                     &run.punctuationTokenIds, emitTokensAfterGlobalFrame, initialTimeIndexOverride,
                                     stop);
}

TdtHypothesis AsrManager::tdtDecodeWithTimings(const MLMultiArrayPtr& encoderOutput, int encoderSequenceLength,
                                               int actualAudioFrames, const std::vector<float>& /*originalAudioSamples*/,
                                               TdtDecoderState& decoderState, int contextFrameAdjustment,
                                               bool isLastChunk, int globalFrameOffset,
                                               std::optional<Language> language,
                                               std::optional<int> emitTokensAfterGlobalFrame,
                                               std::optional<int> initialTimeIndexOverride, std::stop_token stop) {
    // The temporary returned by loaded() lives until this full expression ends, so the pointers
    // that decode() takes into it hold for the whole decode. The original samples play no part in
    // the result.
    return decode(loaded(), encoderOutput, encoderSequenceLength, actualAudioFrames, decoderState,
                  contextFrameAdjustment, isLastChunk, globalFrameOffset, language, emitTokensAfterGlobalFrame,
                  initialTimeIndexOverride, stop);
}

const std::vector<AsrManager::InferenceLengthPolicy>& AsrManager::emptyDecodeRecoveryPolicies() {
    using P = InferenceLengthPolicy;
    // The order is a preference, because the first credible retry ends the search: single changes
    // come before combined ones. In the last entry the tail is silenced and the decoder held to
    // the trimmed frames, while "audio_length" still declares the whole buffer.
    static const std::vector<P> policies{P::encoderFull, P::preprocessorFull, P::trimmedTail,
                                         P::encoderFull | P::trimmedTail, P::preprocessorFull | P::trimmedTail};
    return policies;
}

bool AsrManager::shouldRecoverEmptyDecode(const std::vector<float>& samples, int actualLength) {
    // Padding beyond the actual length is left out of the loudness. A negative length is raised to
    // 0 before the cast, which would otherwise turn it into a huge count.
    const std::size_t n = std::min(samples.size(), static_cast<std::size_t>(std::max(actualLength, 0)));
    // Also keeps n above zero for the division below.
    if (n < static_cast<std::size_t>(trimFloorSamples)) return false;
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const float square = samples[i] * samples[i];
        // Summed in double, so that small squares are not lost against a large running total in a
        // long window.
        sum += square;
    }
    // Samples at a steady 0.01 have an RMS of 0.01 and qualify; at 0.002 the window counts as too
    // quiet to be missed speech. An RMS that is not a number compares false, so no retry follows.
    return std::sqrt(sum / static_cast<double>(n)) >= static_cast<double>(0.003f);
}

bool AsrManager::recoveryIsCredible(const TdtHypothesis& hypothesis) {
    // One token is refused however confident it is. An empty confidence list is refused before it
    // could lead to a division by zero.
    if (hypothesis.ySequence.size() < 2 || hypothesis.tokenConfidences.empty()) return false;
    float sum = 0;
    for (const float confidence : hypothesis.tokenConfidences) sum += confidence;
    // Confidences of 0.9 and 0.6 average 0.75 and pass, so a weak token can be carried by a strong
    // one.
    const float mean = sum / static_cast<float>(hypothesis.tokenConfidences.size());
    return mean >= 0.7f;  // false for a mean that is not a number
}

AsrManager::InferenceResult AsrManager::executeMLInferenceWithTimings(
    const std::vector<float>& samples, std::optional<int> originalLength, std::optional<int> actualAudioFrames,
    TdtDecoderState& decoderState, int contextFrameAdjustment, bool isLastChunk, int globalFrameOffset,
    std::optional<Language> language, std::optional<int> emitTokensAfterGlobalFrame,
    std::optional<int> initialTimeIndexOverride, std::stop_token stop) {
    const int actualLength = originalLength.value_or(static_cast<int>(samples.size()));
    const auto version = modelVersion();
    // Filled only when a retry would be allowed, so its presence doubles as the permission to
    // retry. It has to be taken before the first run, which advances decoderState.
    std::optional<TdtDecoderState> snapshot;
    if (version && isV3Family(*version) && shouldRecoverEmptyDecode(samples, actualLength))
        snapshot = TdtDecoderState::deepCopy(decoderState);

    // The empty policy sets no bits, so this run declares the actual lengths.
    InferenceResult first = runInference(samples, originalLength, actualAudioFrames, {}, decoderState,
                                         contextFrameAdjustment, isLastChunk, globalFrameOffset, language,
                                         emitTokensAfterGlobalFrame, initialTimeIndexOverride, stop);
    // Suppressed tokens show that the decoder did find something, so such a window is not treated
    // as empty.
    if (!first.hypothesis.ySequence.empty() || !first.hypothesis.suppressedTokens.empty() || !snapshot) return first;

    for (const InferenceLengthPolicy policy : emptyDecodeRecoveryPolicies()) {
        // Every retry starts from the state the window came in with, so a rejected attempt leaves
        // no trace in the next one.
        TdtDecoderState retryState = TdtDecoderState::deepCopy(*snapshot);
        InferenceResult retry = runInference(samples, originalLength, actualAudioFrames, policy, retryState,
                                             contextFrameAdjustment, isLastChunk, globalFrameOffset, language,
                                             emitTokensAfterGlobalFrame, initialTimeIndexOverride, stop);
        // A rejected retry is dropped together with its state. Errors are not caught in this loop,
        // so a cancellation ends the whole call rather than moving on to the next policy.
        if (!recoveryIsCredible(retry.hypothesis)) continue;
        char seconds[32];
        // The log counts seconds at 16 kHz: 240000 samples print as 15.0.
        std::snprintf(seconds, sizeof seconds, "%.1f", actualLength / 16000.0);
        logger_.info("Empty decode of " + std::string(seconds) + " s of speech recovered with the " +
                     policy.description() + " length policy: " + std::to_string(retry.hypothesis.ySequence.size()) +
                     " tokens");
        // The accepted retry's state must go with its tokens. Otherwise the next window would
        // continue from the state left by the empty decode.
        decoderState = std::move(retryState);
        return retry;
    }
    // No retry was credible, so the empty result stands, and decoderState is still the one the
    // first run left.
    return first;
}

}  // namespace aurivox
