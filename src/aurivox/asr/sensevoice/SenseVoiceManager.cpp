/*
 * Runs one recognition as a chain: samples become feature rows, the rows are padded to a bucket
 * and encoded, and the logits are collapsed into a string whose tags are then split off. The
 * public calls take the mutex and hand over to transcribeLocked, which runs the private steps in
 * that order. Each step checks the array it got from its model before the next one reads it. The
 * models, query values and piece table are set at construction and only read afterwards.
 */
#include "aurivox/asr/sensevoice/SenseVoiceManager.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "aurivox/asr/detail/FrameRows.h"
#include "aurivox/asr/detail/OfflineArrays.h"
#include "aurivox/asr/sensevoice/SenseVoiceConfig.h"
#include "aurivox/asr/sensevoice/detail/SenseVoiceTags.h"
#include "aurivox/asr/shared/LogitsArgmax.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/AudioConverter.h"
#include "aurivox/shared/LogCategory.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"

namespace aurivox {
namespace {

using detail::FrameRows;
using detail::OfflineArrays;
using platform::coreml::MLDictionaryFeatureProvider;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayPtr;

// Built on first use; C++ makes the initialisation of a local static thread-safe, so managers on
// different threads can share it.
const AppLogger& senseVoiceManagerLogger() {
    static const AppLogger instance(LogCategory::senseVoiceManager);
    return instance;
}

// The ids of the vocabulary that the CTC decoding can name; larger ones never come out of
// an arg-max anyway.
CtcVocabulary decodingPieces(const std::map<std::int64_t, std::string>& vocabulary) {
    CtcVocabulary pieces;
    for (const auto& [id, piece] : vocabulary) {
        // The check comes before the cast because a 64-bit id outside the int range would
        // otherwise be narrowed to some other id and could take that id's place in the table.
        if (id >= std::numeric_limits<int>::min() && id <= std::numeric_limits<int>::max())
            pieces.emplace(static_cast<int>(id), piece);
    }
    return pieces;
}

}  // namespace

// pieces_ is built from the member models_, not from the parameter, which has been moved from by
// then. This works because models_ is declared before pieces_ in the class; members are
// initialised in declaration order.
SenseVoiceManager::SenseVoiceManager(SenseVoiceModels models, std::int32_t language, std::int32_t textNorm)
    : models_(std::move(models)), language_(language), textNorm_(textNorm), pieces_(decodingPieces(models_.vocabulary)) {}

std::unique_ptr<SenseVoiceManager> SenseVoiceManager::load(SenseVoiceEncoderPrecision precision,
                                                           const DownloadProgress::Handler& progressHandler,
                                                           std::stop_token stop) {
    return std::make_unique<SenseVoiceManager>(
        SenseVoiceModels::downloadAndLoad(precision, progressHandler, std::move(stop)),
        SenseVoiceConfig::defaultLanguage, SenseVoiceConfig::defaultTextNorm);
}

std::string SenseVoiceManager::transcribe(const platform::foundation::Url& audioURL) {
    // The lock also covers the file conversion, so a long file keeps other callers waiting from
    // the start. The mutex is not recursive: code holding it must call transcribeLocked, not
    // another public method.
    std::lock_guard lock(mutex_);
    const auto samples = AudioConverter().resampleAudioFile(audioURL);
    return transcribeLocked(samples).text;
}

std::string SenseVoiceManager::transcribe(const std::vector<float>& audio) {
    std::lock_guard lock(mutex_);
    return transcribeLocked(audio).text;
}

SenseVoiceTranscription SenseVoiceManager::transcribeDetailed(const std::vector<float>& audio) {
    std::lock_guard lock(mutex_);
    return transcribeLocked(audio);
}

// The caller must hold mutex_; nothing is locked here.
SenseVoiceTranscription SenseVoiceManager::transcribeLocked(const std::vector<float>& audio) const {
    const MLMultiArrayPtr features = runPreprocessor(audio);
    const auto [logits, validFrames] = runEncoder(*features);
    const std::string raw = decodeRaw(*logits, validFrames);
    return detail::SenseVoiceTags::split(raw);
}

MLMultiArrayPtr SenseVoiceManager::runPreprocessor(const std::vector<float>& audio) const {
    const auto waveform = OfflineArrays::waveform(audio, SenseVoiceConfig::waveformScale);
    const auto output =
        models_.preprocessor->prediction(MLDictionaryFeatureProvider({{"waveform", MLFeatureValue(waveform)}}));
    auto features = OfflineArrays::output(*output, "features", "SenseVoice preprocessor produced no `features`");
    // runEncoder reads shape()[1] and featureDim values per row without checks of its own, so a
    // wrong shape has to be stopped here.
    FrameRows::require(*features, "SenseVoice preprocessor output `features`", 0, SenseVoiceConfig::featureDim, true);
    return features;
}

std::pair<MLMultiArrayPtr, int> SenseVoiceManager::runEncoder(const MLMultiArray& features) const {
    const std::int64_t available = features.shape()[1];
    if (available > SenseVoiceConfig::maxFrames) {
        senseVoiceManagerLogger().warning("Audio exceeds max length; truncating " + std::to_string(available) + " \u2192 " +
                         std::to_string(SenseVoiceConfig::maxFrames) + " frames");
    }
    // Clamped before the bucket is picked: 2000 available frames become 1800 and use bucket 1800,
    // while 300 stay 300 and are padded to 512.
    const int frames = static_cast<int>(std::min<std::int64_t>(available, SenseVoiceConfig::maxFrames));
    const int bucket = SenseVoiceConfig::pickBucket(frames);
    const auto speech = OfflineArrays::paddedRows(features, frames, bucket, SenseVoiceConfig::featureDim);
    const auto output = models_.encoder->prediction(MLDictionaryFeatureProvider({
        {"speech", MLFeatureValue(speech)},
        {"speech_lengths", MLFeatureValue(OfflineArrays::int32Scalar(frames))},
        {"language", MLFeatureValue(OfflineArrays::int32Scalar(language_))},
        {"textnorm", MLFeatureValue(OfflineArrays::int32Scalar(textNorm_))},
    }));
    auto logits = OfflineArrays::output(*output, "ctc_logits", "SenseVoice encoder produced no `ctc_logits`");
    FrameRows::require(*logits, "SenseVoice encoder output `ctc_logits`", 0, 1);
    // The query frames come first in the logits, so 300 audio frames give 304 valid ones; anything
    // past that stems from padding.
    return {std::move(logits), frames + SenseVoiceConfig::numQueryTokens};
}

std::string SenseVoiceManager::decodeRaw(const MLMultiArray& logits, int validFrames) const {
    // The smaller count wins, so logits shorter than expected are not read past their end.
    const int frames = static_cast<int>(std::min<std::int64_t>(logits.shape()[1], validFrames));
    std::vector<int> kept;
    // Empty before the first frame, and an empty optional equals no id, so a first id that is not
    // blank is kept. Frames 5, 5, 0, 5, 7 give 5, 5, 7.
    std::optional<int> previous;
    for (const int id : LogitsArgmax::argmaxPerFrame(logits, frames)) {
        // A blank between two equal ids keeps both: the previous id follows every frame.
        if (id != SenseVoiceConfig::blankId && id != previous) kept.push_back(id);
        previous = id;
    }
    return decodeCtcTokenIds(kept, pieces_);
}

}  // namespace aurivox
