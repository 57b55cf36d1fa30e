/*
 * Turns audio samples into text by running four models per window: preprocessor, encoder, decoder
 * and projection. Each stage hands its arrays to the next, and the decoder loop feeds its own
 * tokens back into its input until the end token appears or the sequence is full. Token ids from
 * overlapping windows are merged before they become text, so detokenizing happens once per call.
 * Model outputs are read through their strides after their shape has been checked, while input
 * arrays are created here with known types. The public entry point for samples holds the lock; the
 * private steps below it rely on that and take none.
 */
#include "aurivox/asr/canary/CanaryManager.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "aurivox/asr/canary/CanaryConfig.h"
#include "aurivox/asr/cohere/CoherePipeline.h"
#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/AudioConverter.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/MLModelExtensions.h"
#include "aurivox/shared/detail/PieceText.h"
#include "platform/coreml/Float16.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"
#include "platform/foundation/DecimalText.h"
#include "platform/foundation/Regex.h"
#include "platform/foundation/Text.h"

namespace aurivox {
namespace {

using platform::coreml::Float16;
using platform::coreml::MLDictionaryFeatureProvider;
using platform::coreml::MLFeatureProvider;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLModel;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;

constexpr std::size_t windowSamples = CanaryConfig::maxSamples;
// Neighbouring windows share chunkOverlapSamples of audio (48000 of 240000), so speech at a seam
// is decoded twice and the merge has common tokens to look for.
constexpr std::size_t windowStep = CanaryConfig::maxSamples - CanaryConfig::chunkOverlapSamples;
constexpr int frames = CanaryConfig::encoderFrames;
constexpr int hidden = CanaryConfig::encoderHidden;
constexpr int mergeWindowTokens = 32;
constexpr int mergeMinMatch = 4;

// Reads an output element by storage offset: 32-bit floats as they are, 16-bit floats
// widened, any other type through the array's own element access.
class FloatReader {
public:
    // Keeps a reference only, so the array must outlive the reader. The callers here hold the
    // array in a local or a parameter while they read.
    explicit FloatReader(const MLMultiArray& array) : array_(array) {}
    float operator()(std::int64_t offset) const {
        switch (array_.dataType()) {
            case MLMultiArrayDataType::float32: return static_cast<const float*>(array_.dataPointer())[offset];
            case MLMultiArrayDataType::float16:
                return Float16::toFloat(static_cast<const std::uint16_t*>(array_.dataPointer())[offset]);
            default: return static_cast<float>(array_.valueAtStorageOffset(offset));
        }
    }

private:
    const MLMultiArray& array_;
};

// Gives null for a missing output, which lets each caller decide whether that is an error (as for
// "encoder") or has a default (as for "encoder_length").
MLMultiArrayPtr multiArrayOutput(const MLFeatureProvider& output, const std::string& name) {
    const auto value = output.featureValue(name);
    return value ? value->multiArrayValue() : nullptr;
}

// Neither this cast nor the one below checks the element type, so they are for arrays created in
// this code with that type. Model outputs go through FloatReader instead.
std::int32_t* int32s(const MLMultiArrayPtr& array) { return static_cast<std::int32_t*>(array->dataPointer()); }
float* floats(const MLMultiArrayPtr& array) { return static_cast<float*>(array->dataPointer()); }

// Element 0 of a length output, as an integer; an empty one, and a value that is not a number
// or lies beyond the 32-bit range, cannot be read.
int firstElement(const MLMultiArray& array, std::string_view model, std::string_view name) {
    const std::string what = "Canary " + std::string(model) + " output `" + std::string(name) + "`";
    if (array.count() < 1) throw ASRError::processingFailed(what + " is empty");
    const double value = array.value(0);
    // The limits are one unit wider and exclusive because the cast truncates toward zero:
    // 2147483647.5 passes and becomes 2147483647, while 2147483648 is refused. Writing the test as
    // a negated "inside the range" also refuses NaN, for which both comparisons are false.
    if (!(value > static_cast<double>(std::numeric_limits<std::int32_t>::min()) - 1.0 &&
          value < static_cast<double>(std::numeric_limits<std::int32_t>::max()) + 1.0))
        throw ASRError::processingFailed(what + " holds " + platform::foundation::decimalText(value) +
                                         ", which is not a length");
    return static_cast<int>(value);
}

// An output read by position must have the rank and extents the reads need.
void requireExtents(const MLMultiArray& array, std::string_view model, std::string_view name, std::int64_t rows,
                    std::string_view rowWord) {
    const auto& shape = array.shape();
    const std::string what = "Canary " + std::string(model) + " output `" + std::string(name) + "` has ";
    // Must come before the extents are looked at, since axes 1 and 2 are indexed below.
    if (shape.size() < 3)
        throw ASRError::processingFailed(what + std::to_string(shape.size()) + " axes, expected 3");
    if (shape[0] < 1) throw ASRError::processingFailed(what + "an empty batch");
    // The encoder's output is laid out as batch, hidden, time and the decoder's as batch,
    // position, hidden, so the two axes swap meaning with the model name. Larger extents than
    // needed are accepted, because the reads take just the leading part.
    const std::int64_t width = model == "encoder" ? shape[1] : shape[2];
    const std::int64_t length = model == "encoder" ? shape[2] : shape[1];
    if (width < hidden)
        throw ASRError::processingFailed(what + std::to_string(width) + " hidden values, expected " +
                                         std::to_string(hidden));
    if (length < rows)
        throw ASRError::processingFailed(what + std::to_string(length) + " " + std::string(rowWord) +
                                         ", expected " + std::to_string(rows));
}

}  // namespace

CanaryManager::CanaryManager(CanaryModels models, std::vector<std::int32_t> prompt)
    : models_(std::move(models)), prompt_(std::move(prompt)), logger_(LogCategory::canaryManager) {}

std::unique_ptr<CanaryManager> CanaryManager::load(CanaryPrecision precision,
                                                   const DownloadProgress::Handler& progressHandler,
                                                   std::stop_token stop) {
    // The stop token reaches the download alone; once that has returned, loading the models runs
    // to its end.
    const auto directory = CanaryModels::download(precision, false, progressHandler, std::move(stop));
    auto models = CanaryModels::load(directory, precision);
    const auto& prompt = CanaryConfig::promptEnTranscribePnc;
    return std::make_unique<CanaryManager>(std::move(models), std::vector<std::int32_t>(prompt.begin(), prompt.end()));
}

std::string CanaryManager::transcribe(const platform::foundation::Url& audioURL) {
    // The conversion runs before the lock is taken, so a long file does not hold up other calls.
    // Locking here as well would deadlock, as the overload called next locks the same
    // non-recursive mutex.
    const std::vector<float> samples = AudioConverter().resampleAudioFile(audioURL);
    return transcribe(samples);
}

std::string CanaryManager::transcribe(const std::vector<float>& audio) {
    std::lock_guard lock(mutex_);
    const std::size_t n = audio.size();
    if (n <= windowSamples) return detokenize(transcribeWindow(audio.data(), n));
    std::vector<int> merged;
    // For 500000 samples the windows start at 0, 192000 and 384000, and the last one holds 116000
    // samples. The loop goes on only while a window ends before n, and the step is shorter than a
    // window, so the next start always lies inside the audio and end - start stays positive.
    for (std::size_t start = 0;; start += windowStep) {
        const std::size_t end = std::min(start + windowSamples, n);
        const std::vector<int> ids = transcribeWindow(audio.data() + start, end - start);
        merged = mergeTokenStreams(merged, ids, mergeWindowTokens, mergeMinMatch);
        if (start + windowSamples >= n) break;
    }
    return detokenize(merged);
}

std::vector<int> CanaryManager::mergeTokenStreams(const std::vector<int>& prefix, const std::vector<int>& suffix,
                                                  int windowTokens, int minMatch) {
    return CoherePipeline::mergeTokenStreams(prefix, suffix, windowTokens, minMatch);
}

// The encoder output is rearranged once per window and then reused by every decoder step, so the
// cost of the loop lies in the decoder and projection runs.
std::vector<int> CanaryManager::transcribeWindow(const float* samples, std::size_t count) const {
    const auto [mel, melLength] = runPreprocessor(samples, count);
    const auto [encoder, encoderLength] = runEncoder(mel, melLength);
    const auto [embeddings, encoderMask] = makeDecoderContext(*encoder, encoderLength);
    return greedyDecode(embeddings, encoderMask);
}

std::pair<MLMultiArrayPtr, MLMultiArrayPtr> CanaryManager::runPreprocessor(const float* samples,
                                                                           std::size_t count) const {
    // transcribe() already cuts its windows to this size; the check protects the memcpy below from
    // any other caller.
    if (count > windowSamples) {
        logger_.warning("Audio " + std::to_string(count) + " samples > 15 s window; truncating to " +
                        std::to_string(windowSamples));
        count = windowSamples;
    }
    // The model gets a full window whatever the count: real samples first, zeros after them, and
    // the true count in audio_length so that the padding can be told from audio.
    const auto signal = MLMultiArray::make({1, static_cast<std::int64_t>(windowSamples)}, MLMultiArrayDataType::float32);
    std::memset(signal->dataPointer(), 0, windowSamples * sizeof(float));
    // An empty vector's data() may be null, and memcpy must not be given a null pointer even for
    // zero bytes.
    if (count > 0) std::memcpy(signal->dataPointer(), samples, count * sizeof(float));
    const auto length = MLMultiArray::make({1}, MLMultiArrayDataType::int32);
    int32s(length)[0] = static_cast<std::int32_t>(count);

    const auto output = compatPrediction(
        *models_.preprocessor,
        MLDictionaryFeatureProvider({{"audio_signal", MLFeatureValue(signal)}, {"audio_length", MLFeatureValue(length)}}));
    auto processed = multiArrayOutput(*output, "processed");
    auto processedLength = multiArrayOutput(*output, "processed_length");
    if (!processed || !processedLength)
        throw ASRError::processingFailed("Canary preprocessor produced no `processed`");
    return {std::move(processed), std::move(processedLength)};
}

std::pair<MLMultiArrayPtr, int> CanaryManager::runEncoder(const MLMultiArrayPtr& mel,
                                                          const MLMultiArrayPtr& melLength) const {
    const auto featuresLength = MLMultiArray::make({1}, MLMultiArrayDataType::int32);
    // The length is read as a number and written to a new int32 array, so the encoder's input type
    // does not depend on the type the preprocessor chose for its output.
    int32s(featuresLength)[0] = firstElement(*melLength, "preprocessor", "processed_length");
    const auto output = compatPrediction(
        *models_.encoder,
        MLDictionaryFeatureProvider({{"features", MLFeatureValue(mel)}, {"features_length", MLFeatureValue(featuresLength)}}));
    auto encoder = multiArrayOutput(*output, "encoder");
    if (!encoder) throw ASRError::processingFailed("Canary encoder produced no `encoder`");
    // Without an encoder_length output, all frames count as valid.
    int encoderLength = frames;
    if (const auto length = multiArrayOutput(*output, "encoder_length"))
        encoderLength = firstElement(*length, "encoder", "encoder_length");
    return {std::move(encoder), encoderLength};
}

std::pair<MLMultiArrayPtr, MLMultiArrayPtr> CanaryManager::makeDecoderContext(const MLMultiArray& encoder,
                                                                              int encoderLength) const {
    // Has to precede the copy: the loops below read frames * hidden elements by raw offset, with
    // no bounds check of their own.
    requireExtents(encoder, "encoder", "encoder", frames, "frames");
    const auto embeddings = MLMultiArray::make({1, frames, hidden}, MLMultiArrayDataType::float32);
    const FloatReader read(encoder);
    // Strides come from the array and not from its extents, since a model output may carry padding
    // between rows.
    const std::int64_t hiddenStride = encoder.strides()[1];
    const std::int64_t timeStride = encoder.strides()[2];
    float* out = floats(embeddings);
    // The encoder is hidden-major; the decoder takes frames of 1024 values.
    for (int t = 0; t < frames; ++t)
        for (int k = 0; k < hidden; ++k) out[t * hidden + k] = read(k * hiddenStride + t * timeStride);

    // At least one frame stays visible to the decoder, even if the encoder reports 0, and a length
    // above the 188 frames cannot push the fill past the end of the mask.
    const int valid = std::clamp(encoderLength, 1, frames);
    const auto mask = MLMultiArray::make({1, frames}, MLMultiArrayDataType::float32);
    std::fill(floats(mask), floats(mask) + frames, 0.0f);
    std::fill(floats(mask), floats(mask) + valid, 1.0f);
    return {embeddings, mask};
}

int CanaryManager::decoderCapacity() const {
    // Taken from the loaded model so that the input arrays in greedyDecode() have the length this
    // decoder declares; the configured maximum is used when the model states no shape.
    const auto& inputs = models_.decoder->modelDescription().inputDescriptionsByName;
    const auto found = inputs.find("input_ids");
    if (found == inputs.end() || !found->second.multiArrayConstraint ||
        found->second.multiArrayConstraint->shape.empty())
        return CanaryConfig::maxDecoderSteps;
    // Clamped while still 64 bits wide, so a negative or very large extent cannot turn into a
    // wrong int.
    const std::int64_t last = found->second.multiArrayConstraint->shape.back();
    return static_cast<int>(std::clamp<std::int64_t>(last, 0, std::numeric_limits<std::int32_t>::max()));
}

// Picks the highest-scoring token at each step and returns the new ids alone, without the prompt
// or the end token. Both input arrays are allocated once at full capacity and extended in place by
// one slot per step.
std::vector<int> CanaryManager::greedyDecode(const MLMultiArrayPtr& embeddings,
                                             const MLMultiArrayPtr& encoderMask) const {
    const int capacity = decoderCapacity();
    const auto inputIds = MLMultiArray::make({1, capacity}, MLMultiArrayDataType::int32);
    const auto decoderMask = MLMultiArray::make({1, capacity}, MLMultiArrayDataType::float32);
    const auto hiddenInput = MLMultiArray::make({1, hidden}, MLMultiArrayDataType::float32);
    std::fill(int32s(inputIds), int32s(inputIds) + capacity, 0);
    std::fill(floats(decoderMask), floats(decoderMask) + capacity, 0.0f);

    const std::size_t promptLength = prompt_.size();
    // Limited by the capacity, so an overlong prompt cannot write past the arrays; the check that
    // follows then ends the call with no tokens, as there is no free slot to decode into.
    const std::size_t filled = std::min<std::size_t>(static_cast<std::size_t>(capacity), promptLength);
    std::copy_n(prompt_.begin(), filled, int32s(inputIds));
    std::fill(floats(decoderMask), floats(decoderMask) + filled, 1.0f);
    std::vector<int> result;
    if (promptLength >= static_cast<std::size_t>(capacity)) return result;

    // Holds both the number of filled slots and the index of the next free one. The prompt must
    // have at least one id, because each step reads row position - 1.
    int position = static_cast<int>(promptLength);
    while (true) {
        // The whole sequence goes in again at each step, since no decoder state is carried over.
        // The mask marks which slots are filled; the zeros behind them are filler.
        const auto output = compatPrediction(
            *models_.decoder, MLDictionaryFeatureProvider({{"input_ids", MLFeatureValue(inputIds)},
                                                           {"decoder_mask", MLFeatureValue(decoderMask)},
                                                           {"encoder_embeddings", MLFeatureValue(embeddings)},
                                                           {"encoder_mask", MLFeatureValue(encoderMask)}}));
        const auto decoded = multiArrayOutput(*output, "decoder");
        if (!decoded) throw ASRError::processingFailed("Canary decoder produced no `decoder`");
        // Demands just the rows filled so far, not the full capacity, and is repeated because the
        // need grows by one with each step.
        requireExtents(*decoded, "decoder", "decoder", position, "positions");
        const FloatReader read(*decoded);
        // The row of the last filled slot predicts the token after it. With 10 prompt ids the
        // first step reads row 9 and stores its token in slot 10.
        const std::int64_t rowOffset = static_cast<std::int64_t>(position - 1) * decoded->strides()[1];
        const std::int64_t hiddenStride = decoded->strides()[2];
        float* row = floats(hiddenInput);
        for (int k = 0; k < hidden; ++k) row[k] = read(rowOffset + k * hiddenStride);

        const auto projected = compatPrediction(
            *models_.projection, MLDictionaryFeatureProvider({{"hidden", MLFeatureValue(hiddenInput)}}));
        const auto logits = multiArrayOutput(*projected, "logits");
        if (!logits) throw ASRError::processingFailed("Canary projection produced no `logits`");
        const int token = argmax(*logits);
        // Tested before the token is stored, so the end token reaches neither the result nor the
        // decoder input.
        if (token == CanaryConfig::eosId) return result;

        result.push_back(token);
        // The id and its mask entry must be set together; an id without its mask entry would be
        // marked as filler in the next run.
        int32s(inputIds)[position] = token;
        floats(decoderMask)[position] = 1.0f;
        // Ends decoding when no slot is left, which is not an error. A capacity of 128 and a
        // prompt of 10 ids allow up to 118 tokens.
        if (++position == capacity) return result;
    }
}

int CanaryManager::argmax(const MLMultiArray& array) {
    const FloatReader read(array);
    float best = -std::numeric_limits<float>::max();
    int index = 0;
    // In a packed array the element number is already the storage offset, which spares the
    // conversion for each score. The result is the element number in both cases, so padding in the
    // logits cannot shift the token id.
    const bool packed = array.isPacked();
    for (std::int64_t i = 0; i < array.count(); ++i) {
        const float value = read(packed ? i : array.storageOffset(i));
        if (value > best) {
            best = value;
            index = static_cast<int>(i);
        }
    }
    return index;
}

std::string CanaryManager::detokenize(const std::vector<int>& ids) const {
    // Special tokens: "<|", anything but a bar, "|>".
    static const platform::foundation::Regex specialToken(R"(<\|[^|]*\|>)");
    const auto& pieces = models_.tokenizer->idToToken();
    std::string joined;
    for (const int id : ids) {
        // An id the vocabulary does not know adds nothing to the text and raises no error.
        const auto found = pieces.find(id);
        if (found != pieces.end()) joined += found->second;
    }
    // The order matters. Markers are removed from the joined text, so one spread over several
    // pieces is still found, and trimming comes last because a removed marker can leave a space
    // behind: "<|en|> hello" becomes " hello" and then "hello".
    return platform::foundation::Text::trimmedHorizontalWhitespace(
        specialToken.replaceAll(detail::textFromPieces(joined), ""));
}

}  // namespace aurivox
