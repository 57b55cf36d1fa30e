/*
 * Turns audio into text or timed segments through a chain of models: preprocessor, encoder, weight
 * model, integrate-and-fire and decoder. One private method runs that chain and returns the logits
 * with their token count and frame weights, or nothing when no token fired. Both public forms
 * share it and differ only in how they turn the logits into a result. The overloads taking samples
 * hold the mutex for the whole call, and those taking a file delegate to them.
 */
#include "aurivox/asr/paraformer/ParaformerManager.h"

#include <algorithm>
#include <cstring>

#include "aurivox/asr/detail/FrameRows.h"
#include "aurivox/asr/detail/OfflineArrays.h"
#include "aurivox/asr/paraformer/ParaformerCif.h"
#include "aurivox/asr/paraformer/ParaformerConfig.h"
#include "aurivox/asr/paraformer/detail/ParaformerTiming.h"
#include "aurivox/asr/shared/LogitsArgmax.h"
#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/AudioConverter.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/detail/PieceText.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"

namespace aurivox {
namespace {

using detail::FrameRows;
using detail::OfflineArrays;
using platform::coreml::MLDictionaryFeatureProvider;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;

// A function-local static, so it is built on first use and, by the language's rules, only once
// even when threads race.
const AppLogger& paraformerManagerLogger() {
    static const AppLogger instance(LogCategory::paraformerManager);
    return instance;
}

}  // namespace

ParaformerManager::ParaformerManager(ParaformerModels models) : models_(std::move(models)) {}

// The models are loaded before the manager is constructed, so an error from loading leaves no
// half-built manager behind.
std::unique_ptr<ParaformerManager> ParaformerManager::load(ParaformerPrecision precision,
                                                           const DownloadProgress::Handler& progressHandler,
                                                           std::stop_token stop) {
    return std::make_unique<ParaformerManager>(
        ParaformerModels::downloadAndLoad(precision, progressHandler, std::move(stop)));
}

std::string ParaformerManager::transcribe(const platform::foundation::Url& audioURL) {
    // Reading and resampling happen before the mutex is taken, so a slow file does not hold up
    // another transcription.
    const auto samples = AudioConverter().resampleAudioFile(audioURL);
    return transcribe(samples);
}

std::vector<TimestampedSegment> ParaformerManager::transcribeWithTimestamps(const platform::foundation::Url& audioURL) {
    const auto samples = AudioConverter().resampleAudioFile(audioURL);
    return transcribeWithTimestamps(samples);
}

std::string ParaformerManager::transcribe(const std::vector<float>& audio) {
    std::lock_guard lock(mutex_);
    const auto decoded = run(audio);
    // Audio from which no token fired gives an empty string, not an error.
    return decoded ? decode(*decoded->logits, decoded->tokenCount) : std::string();
}

std::vector<TimestampedSegment> ParaformerManager::transcribeWithTimestamps(const std::vector<float>& audio) {
    std::lock_guard lock(mutex_);
    const auto decoded = run(audio);
    if (!decoded) return {};
    return decodeWithTimestamps(*decoded->logits, decoded->tokenCount, decoded->alphas, audio);
}

// Each stage gets the same `frames` count, which keeps the weights, the encoder rows and the
// decoder's length input in step.
std::optional<ParaformerManager::Decoded> ParaformerManager::run(const std::vector<float>& audio) const {
    const MLMultiArrayPtr features = runPreprocessor(audio);
    const std::int64_t available = features->shape()[1];
    // Frames past the cap are dropped with a warning; the call still succeeds with the text of the
    // first 512.
    if (available > ParaformerConfig::decoderEncFrames) {
        paraformerManagerLogger().warning("audio too long (" + std::to_string(available) + " frames); truncating to " +
                         std::to_string(ParaformerConfig::decoderEncFrames));
    }
    // Capped before the bucket is chosen, so the bucket is at most 512: 200 frames go into 256,
    // and 700 are cut to 512 and fill that bucket.
    const int frames = static_cast<int>(std::min<std::int64_t>(available, ParaformerConfig::decoderEncFrames));
    const int bucket = ParaformerConfig::pickEncoderBucket(frames);
    const MLMultiArrayPtr encOut = runEncoder(*features, frames, bucket);
    std::vector<float> alphas = runCifAlphas(encOut, frames);
    // Trims the encoder output, which may be longer or wider, to the valid frames and 512 values
    // each, as both integrate-and-fire and the decoder input expect.
    const auto encRows = rows(*encOut, frames, ParaformerConfig::encoderDim);

    auto cif = ParaformerCif::integrateAndFireWithFireFrames(encRows, alphas);
    // Tokens beyond the 128 positions of the decoder input are dropped.
    const int tokenCount =
        std::min(static_cast<int>(cif.embeddings.size()), ParaformerConfig::decoderMaxTokens);
    // Without tokens the decoder is not run at all.
    if (tokenCount == 0) return std::nullopt;
    // The weights travel with the logits because the timestamp path needs them after decoding.
    return Decoded{runDecoder(encRows, frames, cif.embeddings, tokenCount), tokenCount, std::move(alphas)};
}

MLMultiArrayPtr ParaformerManager::runPreprocessor(const std::vector<float>& audio) const {
    const auto waveform = OfflineArrays::waveform(audio, ParaformerConfig::waveformScale);
    const auto output = models_.preprocessor->prediction(MLDictionaryFeatureProvider({{"waveform", MLFeatureValue(waveform)}}));
    auto features = OfflineArrays::output(*output, "features", "Paraformer preprocessor produced no `features`");
    // Zero rows are required, so features without frames pass here. The check still guarantees
    // three dimensions, which the read of shape()[1] in run relies on, and a width of exactly 560.
    FrameRows::require(*features, "Paraformer preprocessor output `features`", 0, ParaformerConfig::featureDim, true);
    return features;
}

MLMultiArrayPtr ParaformerManager::runEncoder(const MLMultiArray& features, int validLen, int bucket) const {
    // The input is padded with zeros to the bucket, and speech_lengths tells the encoder how many
    // rows are real. With 200 frames it gets 256 rows and the length 200.
    const auto speech = OfflineArrays::paddedRows(features, validLen, bucket, ParaformerConfig::featureDim);
    const auto output = models_.encoder->prediction(MLDictionaryFeatureProvider(
        {{"speech", MLFeatureValue(speech)}, {"speech_lengths", MLFeatureValue(OfflineArrays::int32Scalar(validLen))}}));
    auto encOut = OfflineArrays::output(*output, "enc_out", "Paraformer encoder produced no `enc_out`");
    FrameRows::require(*encOut, "Paraformer encoder output `enc_out`", validLen, ParaformerConfig::encoderDim);
    return encOut;
}

std::vector<float> ParaformerManager::runCifAlphas(const MLMultiArrayPtr& encOut, int validLen) const {
    const auto output = models_.cifAlphas->prediction(MLDictionaryFeatureProvider({{"enc_out", MLFeatureValue(encOut)}}));
    const auto alphas = OfflineArrays::output(*output, "alphas", "Paraformer CifAlphas produced no `alphas`");
    // Compares the total number of values, whatever the shape; only the first validLen are read,
    // so weights for padding frames are left out.
    if (alphas->count() < validLen) {
        throw ASRError::processingFailed("Paraformer CifAlphas output `alphas` has " + std::to_string(alphas->count()) +
                                         " values, which cannot hold " + std::to_string(validLen) + " weights");
    }
    std::vector<float> weights(static_cast<std::size_t>(validLen));
    if (alphas->dataType() == MLMultiArrayDataType::float32 && alphas->isPacked()) {
        // The weights of an empty vector may have a null data pointer, which memcpy must not be
        // given even for 0 bytes.
        if (validLen > 0) std::memcpy(weights.data(), alphas->dataPointer(), weights.size() * sizeof(float));
    } else {
        // Takes other element types and arrays with gaps, converting value by value.
        for (int i = 0; i < validLen; ++i) weights[static_cast<std::size_t>(i)] = static_cast<float>(alphas->value(i));
    }
    return weights;
}

std::vector<std::vector<float>> ParaformerManager::rows(const MLMultiArray& encOut, int count, int dim) {
    std::vector<std::vector<float>> result(static_cast<std::size_t>(count), std::vector<float>(static_cast<std::size_t>(dim)));
    // `encOut` must already have passed the shape check for `count` rows of `dim` values, as
    // runEncoder does.
    for (int i = 0; i < count; ++i) FrameRows::copy(encOut, i, dim, result[static_cast<std::size_t>(i)].data());
    return result;
}

// The decoder takes fixed sizes, 512 encoder rows and 128 token rows, both 512 wide. The caps in
// run keep validLen and tokenCount within them, and the two scalars give the real lengths.
MLMultiArrayPtr ParaformerManager::runDecoder(const std::vector<std::vector<float>>& encRows, int validLen,
                                              const std::vector<std::vector<float>>& embeds, int tokenCount) const {
    const auto enc = OfflineArrays::paddedRows(encRows, validLen, ParaformerConfig::decoderEncFrames,
                                               ParaformerConfig::encoderDim);
    const auto ac = OfflineArrays::paddedRows(embeds, tokenCount, ParaformerConfig::decoderMaxTokens,
                                              ParaformerConfig::encoderDim);
    const auto output = models_.decoder->prediction(MLDictionaryFeatureProvider({
        {"enc", MLFeatureValue(enc)},
        {"elen", MLFeatureValue(OfflineArrays::int32Scalar(validLen))},
        {"ac", MLFeatureValue(ac)},
        {"tn", MLFeatureValue(OfflineArrays::int32Scalar(tokenCount))},
    }));
    auto logits = OfflineArrays::output(*output, "logits", "Paraformer decoder produced no `logits`");
    // The number of classes is not fixed here; at least one per token position is enough.
    FrameRows::require(*logits, "Paraformer decoder output `logits`", tokenCount, 1);
    return logits;
}

// Takes the best class of each token position and removes ids 0, 1 and 2, which are blank, start
// and end. The result can therefore be shorter than tokenCount, or empty.
std::vector<int> ParaformerManager::tokenIds(const MLMultiArray& logits, int tokenCount) const {
    std::vector<int> ids = LogitsArgmax::argmaxPerFrame(logits, tokenCount);
    std::erase_if(ids, [](int id) { return id <= ParaformerConfig::eosId; });
    return ids;
}

std::string ParaformerManager::decode(const MLMultiArray& logits, int tokenCount) const {
    std::string joined;
    // Pieces are joined first and converted to text once as a whole; an id missing from the
    // vocabulary adds nothing.
    for (const int id : tokenIds(logits, tokenCount)) {
        if (const auto piece = models_.vocabulary.find(id); piece != models_.vocabulary.end()) joined += piece->second;
    }
    return detail::textFromPieces(joined);
}

std::vector<TimestampedSegment> ParaformerManager::decodeWithTimestamps(const MLMultiArray& logits, int tokenCount,
                                                                        const std::vector<float>& alphas,
                                                                        const std::vector<float>& audio) const {
    std::vector<std::string> tokens;
    for (const int id : tokenIds(logits, tokenCount)) {
        const auto piece = models_.vocabulary.find(id);
        // Pieces stay separate here because the timing step works on a list of tokens; unknown ids
        // and empty pieces are left out of it.
        if (piece != models_.vocabulary.end() && !piece->second.empty()) tokens.push_back(piece->second);
    }
    return detail::ParaformerTiming::segments(tokens, alphas, audio);
}

}  // namespace aurivox
