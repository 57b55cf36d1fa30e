/*
 * Carries recognition requests from samples to text: mel features, one encoder pass, the greedy
 * decoder loop, then token ids turned into text. Both request methods take the LoadedModels value
 * that loadModels builds and share decodeWindow, which brings one window from samples to ids. For
 * long audio decodeWindow runs once per window, mergeTokenStreams stitches the ids, and the text
 * is made once from the merged stream. Each request holds mutex_ from start to end; the static
 * helpers use no pipeline object.
 */
#include "aurivox/asr/cohere/CoherePipeline.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "aurivox/asr/cohere/CohereAsrError.h"
#include "aurivox/modelnames/CohereTranscribe.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/MLModelExtensions.h"
#include "aurivox/shared/detail/PieceTable.h"
#include "aurivox/shared/detail/PieceText.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
namespace coherePipelineNames = ModelNames::CohereTranscribe;
using platform::coreml::MLDictionaryFeatureProvider;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLModel;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;
using Clock = std::chrono::steady_clock;

constexpr int fixedFrames = 3500;  // 35 s of 10 ms frames: the encoder's input width
// Encoder frames that stand for a full input of fixedFrames. The two form the ratio used by
// encoderValidFrames, so they must change together.
constexpr int encoderFramesPerWindow = 438;
// Must match fixedFrames: 3500 frames of 160 samples are 560000 samples. A longer window would
// lose its end when the features are cut.
constexpr int windowSamples = CohereAsrConfig::maxSamples;
constexpr int hopSamples = 480000;  // 30 s: windows overlap by 5 s
// Ids searched on each side of a seam, and the shortest common run accepted as the same speech
// heard twice.
constexpr int mergeWindowTokens = 32;
constexpr int mergeMinMatch = 4;

// The function-local static is built on first use, and its initialisation is thread-safe.
const AppLogger& coherePipelineLogger() {
    static const AppLogger instance(LogCategory::coherePipeline);
    return instance;
}

// The steady clock never goes backwards, so a change of the system time cannot distort the
// durations.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Pending byte pieces as UTF-8 text, maximal invalid sequences each replaced by U+FFFD.
void flushBytes(std::string& bytes, std::string& text) {
    // A character may span several byte pieces: "<0xC3>" and "<0xA9>" together make "é", while
    // each alone would become U+FFFD. That is why bytes are gathered and decoded as one run.
    if (bytes.empty()) return;
    text += platform::foundation::Text::fromScalars(platform::foundation::Text::scalars(bytes));
    bytes.clear();
}

// Returns -1 for anything but a hexadecimal digit, since 0 is a valid value. Both letter cases are
// accepted.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string_view CoherePipeline::DecoderVariant::compiledFileName() const {
    return value_ == v2 ? coherePipelineNames::decoderCacheExternalV2CompiledFile : coherePipelineNames::decoderCacheExternalCompiledFile;
}

CoherePipeline::CoherePipeline(std::shared_ptr<const CohereMelSpectrogram> mel) : melExtractor_(std::move(mel)) {}

CoherePipeline::LoadedModels CoherePipeline::loadModels(const fs::path& encoderDir, const fs::path& decoderDir,
                                                        const fs::path& vocabDir, DecoderVariant decoderVariant,
                                                        platform::coreml::MLComputeUnits computeUnits) {
    platform::coreml::MLModelConfiguration configuration;
    configuration.computeUnits = computeUnits;
    const fs::path encoderPath = encoderDir / coherePipelineNames::encoderCompiledFile;
    const fs::path decoderPath = decoderDir / decoderVariant.compiledFileName();
    // Checked before either model is loaded, so a missing decoder is reported without first
    // loading the encoder.
    if (!fs::exists(decoderPath))
        throw CohereAsrError::modelNotFound("Decoder not found at " + decoderPath.string() +
                                            " (variant: " + std::string(decoderVariant.name()) + ").");
    coherePipelineLogger().info("Loading encoder from " + encoderPath.string());
    LoadedModels models;
    models.encoder = MLModel::load(encoderPath, configuration);
    coherePipelineLogger().info("Loading decoder from " + decoderPath.string());
    models.decoder = MLModel::load(decoderPath, configuration);
    // The first layer's key cache input stands for the whole cache interface. Testing it here
    // rejects a decoder of the wrong kind at load time instead of during the first request.
    if (!models.decoder->modelDescription().inputDescriptionsByName.contains("k_cache_0"))
        throw CohereAsrError::decodingFailed("Decoder at " + decoderPath.string() +
                                             " is not cache-external (missing k_cache_0).");
    models.vocabulary = loadVocabulary(vocabDir);
    // Kept with the decoder because decodeWindow later derives the form of the self-attention mask
    // from it; the two must belong together.
    models.decoderVariant = decoderVariant;
    return models;
}

CoherePipeline::Vocabulary CoherePipeline::loadVocabulary(const fs::path& vocabDir) {
    const auto document =
        platform::foundation::JsonText::parse(platform::foundation::FileIO::read(vocabDir / coherePipelineNames::vocab));
    const auto pieces = detail::decimalKeyedPieces(document);
    // No value means that the document does not have the expected form; an object without usable
    // keys is a separate matter for the parser.
    if (!pieces) throw CohereAsrError::modelNotFound("Invalid vocab.json format");
    Vocabulary vocabulary;
    for (const auto& [id, piece] : *pieces) vocabulary[id] = piece;
    coherePipelineLogger().info("Loaded vocabulary with " + std::to_string(vocabulary.size()) + " tokens");
    return vocabulary;
}

int CoherePipeline::encoderValidFrames(int featureLength, int encoderSeqLen, int melFrames, int encoderFrames) {
    // The conversion to double comes first, so the division keeps its fraction and a partly filled
    // encoder frame counts as valid. For 1000 of 3500 feature frames and 438 encoder frames: 1000
    // × 438 / 3500 = 125.14, rounded up to 126.
    const double frames = std::ceil(static_cast<double>(featureLength) * encoderFrames / melFrames);
    const double capped = std::min(frames, static_cast<double>(encoderSeqLen));
    // The lower bound is applied last, so the result is at least 1 even when encoderSeqLen is 0.
    return static_cast<int>(std::max(1.0, capped));
}

std::pair<MLMultiArrayPtr, int> CoherePipeline::runEncoder(const std::vector<std::vector<float>>& paddedMel,
                                                           int featureLength, const MLModel& encoder) {
    constexpr int bands = CohereAsrConfig::numMelBins;
    // Guards the indexing below, which reads exactly 128 rows. Rows beyond those are ignored.
    if (paddedMel.size() < static_cast<std::size_t>(bands))
        throw CohereAsrError::invalidInput("Mel features have " + std::to_string(paddedMel.size()) +
                                           " bands, expected " + std::to_string(bands));
    const auto features = MLMultiArray::make({1, bands, fixedFrames}, MLMultiArrayDataType::float32);
    float* rows = static_cast<float*>(features->dataPointer());
    // The tensor is filled band by band, so band b starts at element b × 3500. Each copy is
    // limited to 3500 values, which keeps a longer row from running into the next band.
    for (int b = 0; b < bands; ++b) {
        const auto& row = paddedMel[static_cast<std::size_t>(b)];
        std::copy_n(row.begin(), std::min<std::size_t>(row.size(), fixedFrames),
                    rows + static_cast<std::ptrdiff_t>(b) * fixedFrames);
    }
    const auto length = MLMultiArray::make({1}, MLMultiArrayDataType::int32);
    static_cast<std::int32_t*>(length->dataPointer())[0] = featureLength;

    const MLDictionaryFeatureProvider input(
        {{"input_features", MLFeatureValue(features)}, {"feature_length", MLFeatureValue(length)}});
    const auto output = compatPrediction(encoder, input);
    const auto value = output->featureValue("hidden_states");
    const MLMultiArrayPtr hidden = value ? value->multiArrayValue() : nullptr;
    // The frame count is read from axis 1, so an output with fewer than two axes is refused before
    // that access.
    if (!hidden || hidden->shape().size() < 2) throw CohereAsrError::encodingFailed("Encoder output missing 'hidden_states'");
    // Limited while still 64 bits wide, so the narrowing to int cannot wrap.
    const int frames = static_cast<int>(std::min<std::int64_t>(hidden->shape()[1], INT32_MAX));
    return {hidden, encoderValidFrames(featureLength, frames, fixedFrames, encoderFramesPerWindow)};
}

CoherePipeline::Window CoherePipeline::decodeWindow(const std::vector<float>& audio, const LoadedModels& models,
                                                    Language language, int maxNewTokens, float repetitionPenalty,
                                                    int noRepeatNgram, CohereMelSpectrogram::Output& features) const {
    // The previous window's rows are moved in to be refilled, and the new result takes their
    // place. On the first window they are empty.
    features = melExtractor_->compute(audio, std::move(features));
    auto [mel, featureLength] =
        CohereMelSpectrogram::padOrTruncate(std::move(features.mel), features.validFrames, fixedFrames);
    // With a hop of 160 samples, 159 samples give 159 / 160 = 0 valid frames, and there is nothing
    // to encode.
    if (featureLength < 1) throw CohereAsrError::invalidInput("Audio too short to extract mel features");

    Window window;
    const auto encoderStart = Clock::now();
    const auto [hidden, validFrames] = runEncoder(mel, featureLength, *models.encoder);
    window.encoderSeconds = secondsSince(encoderStart);
    // Gives the rows back to the caller's buffer once the encoder has read them; without this the
    // next window would have no memory to reuse.
    features.mel = std::move(mel);

    const auto decoderStart = Clock::now();
    window.ids = decodeCacheExternal(hidden, validFrames, language, maxNewTokens, repetitionPenalty, noRepeatNgram,
                                     *models.decoder, models.decoderVariant.usesStaticSelfMask());
    window.decoderSeconds = secondsSince(decoderStart);
    return window;
}

CoherePipeline::TranscriptionResult CoherePipeline::transcribe(const std::vector<float>& audio,
                                                              const LoadedModels& models, Language language,
                                                              int maxNewTokens, float repetitionPenalty,
                                                              int noRepeatNgram) {
    // The mutex is not recursive, so code running under this lock must not call transcribe or
    // transcribeLong on the same pipeline.
    std::lock_guard lock(mutex_);
    const auto start = Clock::now();
    CohereMelSpectrogram::Output features;
    Window window = decodeWindow(audio, models, language, maxNewTokens, repetitionPenalty, noRepeatNgram, features);
    TranscriptionResult result;
    // The text is made before the ids are moved out of the window; in the other order it would be
    // built from a moved-from vector.
    result.text = convertTokensToText(window.ids, models.vocabulary);
    result.tokenIds = std::move(window.ids);
    result.encoderSeconds = window.encoderSeconds;
    result.decoderSeconds = window.decoderSeconds;
    result.totalSeconds = secondsSince(start);
    return result;
}

CoherePipeline::TranscriptionResult CoherePipeline::transcribeLong(const std::vector<float>& audio,
                                                                  const LoadedModels& models, Language language,
                                                                  int maxNewTokens, float repetitionPenalty,
                                                                  int noRepeatNgram) {
    std::lock_guard lock(mutex_);
    const auto start = Clock::now();
    const std::size_t n = audio.size();
    TranscriptionResult result;
    CohereMelSpectrogram::Output features;
    if (n <= static_cast<std::size_t>(windowSamples)) {
        Window window = decodeWindow(audio, models, language, maxNewTokens, repetitionPenalty, noRepeatNgram, features);
        result.tokenIds = std::move(window.ids);
        result.encoderSeconds = window.encoderSeconds;
        result.decoderSeconds = window.decoderSeconds;
    } else {
        std::vector<float> samples;
        // For 1000000 samples the windows are [0, 560000) and [480000, 1000000). Another window
        // starts only if the last one ended before n, so it holds more than the 80000 overlapping
        // samples and is never empty or too short for features.
        for (std::size_t from = 0;; from += hopSamples) {
            const std::size_t to = std::min(n, from + windowSamples);
            samples.assign(audio.begin() + static_cast<std::ptrdiff_t>(from),
                           audio.begin() + static_cast<std::ptrdiff_t>(to));
            Window window =
                decodeWindow(samples, models, language, maxNewTokens, repetitionPenalty, noRepeatNgram, features);
            result.encoderSeconds += window.encoderSeconds;
            result.decoderSeconds += window.decoderSeconds;
            // On the first pass the merged stream is still empty, so the window's ids are taken as
            // they are.
            result.tokenIds = mergeTokenStreams(result.tokenIds, window.ids, mergeWindowTokens, mergeMinMatch);
            if (from + windowSamples >= n) break;
        }
    }
    result.text = convertTokensToText(result.tokenIds, models.vocabulary);
    result.totalSeconds = secondsSince(start);
    return result;
}

std::vector<int> CoherePipeline::mergeTokenStreams(const std::vector<int>& prefix, const std::vector<int>& suffix,
                                                   int windowTokens, int minMatch) {
    if (prefix.empty()) return suffix;
    if (suffix.empty()) return prefix;
    // A negative windowTokens counts as 0, which leaves nothing to compare and joins the two
    // streams whole.
    const std::size_t width = static_cast<std::size_t>(std::max(0, windowTokens));
    const std::size_t tailStart = prefix.size() - std::min(width, prefix.size());
    const std::size_t tailCount = prefix.size() - tailStart;
    const std::size_t headCount = std::min(width, suffix.size());
    std::vector<int> joined(prefix);
    if (tailCount == 0 || headCount == 0) {
        joined.insert(joined.end(), suffix.begin(), suffix.end());
        return joined;
    }

    // Longest common run by dynamic programming over one row of run lengths; a run replaces
    // the best only when strictly longer, so the first one found wins.
    std::vector<int> row(headCount + 1, 0);
    int best = 0;
    std::size_t bestTailEnd = 0;
    std::size_t bestHeadEnd = 0;
    for (std::size_t i = 1; i <= tailCount; ++i) {
        // row[j] needs the previous tail id's value of row[j - 1], so j runs downwards; going
        // upwards would read a value already overwritten in this pass. row[0] stays 0 and starts
        // every run.
        for (std::size_t j = headCount; j >= 1; --j) {
            row[j] = prefix[tailStart + i - 1] == suffix[j - 1] ? row[j - 1] + 1 : 0;
        }
        // A separate upward pass, so that among equally long runs ending at the same tail id the
        // earliest in the head wins.
        for (std::size_t j = 1; j <= headCount; ++j) {
            if (row[j] > best) {
                best = row[j];
                bestTailEnd = i;
                bestHeadEnd = j;
            }
        }
    }
    // A run this short may be chance, so nothing is dropped, even if some overlap then appears
    // twice.
    if (best < minMatch) {
        joined.insert(joined.end(), suffix.begin(), suffix.end());
        return joined;
    }
    // Both sides heard the overlap: keep the prefix's copy of the run and what the suffix
    // heard after it.
    joined.resize(tailStart + bestTailEnd);
    joined.insert(joined.end(), suffix.begin() + static_cast<std::ptrdiff_t>(bestHeadEnd), suffix.end());
    return joined;
}

std::optional<std::uint8_t> CoherePipeline::parseByteFallback(std::string_view piece) {
    // The length is tested first, which makes the fixed positions 3 to 5 valid to read.
    if (piece.size() != 6 || piece.substr(0, 3) != "<0x" || piece[5] != '>') return std::nullopt;
    const int high = hexDigit(piece[3]);
    const int low = hexDigit(piece[4]);
    if (high < 0 || low < 0) return std::nullopt;
    // "<0xE2>" gives 14 × 16 + 2 = 226.
    return static_cast<std::uint8_t>(high * 16 + low);
}

std::string CoherePipeline::convertTokensToText(const std::vector<int>& ids, const Vocabulary& vocabulary) {
    if (ids.empty()) return "";
    std::string text;
    std::string bytes;
    for (const int id : ids) {
        // Skipped ids do not flush the pending bytes, so a character whose bytes lie on both sides
        // of one is still decoded whole.
        if (id <= CohereAsrConfig::SpecialTokens::startToken) continue;
        const auto found = vocabulary.find(id);
        if (found == vocabulary.end() || found->second.empty()) continue;
        const std::string& piece = found->second;
        if (piece.starts_with("<|")) continue;
        if (const auto byte = parseByteFallback(piece)) {
            bytes.push_back(static_cast<char>(*byte));
            continue;
        }
        // Must come before the piece is appended, or the gathered bytes would land after text that
        // follows them.
        flushBytes(bytes, text);
        text += piece;
    }
    // Byte pieces at the very end have no later piece to flush them.
    flushBytes(bytes, text);
    return detail::textFromPieces(text);
}

}  // namespace aurivox
