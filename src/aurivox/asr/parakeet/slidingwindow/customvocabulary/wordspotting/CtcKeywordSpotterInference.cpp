// The inference half of the keyword spotter: 16 kHz samples through the mel front end and
// the encoder's CTC head to rows of log-probabilities, long audio in overlapping windows.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "aurivox/asr/parakeet/detail/ShapeText.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/CtcKeywordSpotter.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/detail/PrintfText.h"
#include "aurivox/shared/ASRError.h"
#include "platform/coreml/Float16.h"
#include "platform/coreml/MLModel.h"

namespace aurivox {
namespace {

using platform::coreml::Float16;
using platform::coreml::MLDictionaryFeatureProvider;
using platform::coreml::MLFeatureProvider;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;
using platform::coreml::MLPredictionOptions;

// ln 2 in single precision: the mean of two probabilities is half their sum.
constexpr float logTwo = 0.6931472f;

// Gives null for an output the model did not produce, so callers can choose between an error and
// another output.
MLMultiArrayPtr multiArrayOutput(const MLFeatureProvider& output, const std::string& name) {
    const auto value = output.featureValue(name);
    return value ? value->multiArrayValue() : nullptr;
}

// The detour through double loses nothing for 32-bit values, which a double holds exactly.
MLMultiArrayPtr int32Scalar(long long value) {
    auto array = MLMultiArray::make({1}, MLMultiArrayDataType::int32);
    array->setValue(0, static_cast<double>(value));
    return array;
}

// A model's frame count as a whole number: not a number counts as 0, and the value is held
// within the 32-bit range the model inputs take.
long long frameCount(double value) {
    // Both this test and the clamp must come before the cast, because converting NaN or an
    // out-of-range double to an integer is undefined. 1501.7 becomes 1501 and 1e12 becomes
    // 2147483647.
    if (std::isnan(value)) return 0;
    constexpr double low = std::numeric_limits<int>::min();
    constexpr double high = std::numeric_limits<int>::max();
    return static_cast<long long>(std::trunc(std::clamp(value, low, high)));
}

std::string flag(bool value) { return value ? "true" : "false"; }

}  // namespace

// Copies the samples into an array of the model's fixed length and returns it with the number of
// valid samples. That number later goes to the mel model as audio_length and to trimLogProbs,
// which uses it to drop the rows of the padding.
std::pair<MLMultiArrayPtr, int> CtcKeywordSpotter::prepareAudioArray(const std::vector<float>& audioSamples) const {
    // A spotter made without a loaded model set (as a rescorer that only compares text is)
    // has nothing to run.
    if (!models.melSpectrogram || !models.encoder) throw ASRError::processingFailed("CTC models are not loaded");
    // One-dimensional float32 is the default; the model's own description changes it only where it
    // declares an "audio" array of rank 2 or of type float16.
    std::vector<std::int64_t> shape{maxModelSamples};
    MLMultiArrayDataType dataType = MLMultiArrayDataType::float32;
    const auto& inputs = models.melSpectrogram->modelDescription().inputDescriptionsByName;
    if (const auto audio = inputs.find("audio"); audio != inputs.end() && audio->second.multiArrayConstraint) {
        const auto& constraint = *audio->second.multiArrayConstraint;
        if (constraint.shape.size() == 2) shape = {1, maxModelSamples};
        if (constraint.dataType == MLMultiArrayDataType::float16) dataType = MLMultiArrayDataType::float16;
    }
    // A new array is zero-filled, so the tail past the valid samples holds silence.
    MLMultiArrayPtr array = MLMultiArray::make(shape, dataType);
    // Samples beyond maxModelSamples are left out, which also keeps the copy below inside the
    // array. The inner max stops a negative limit from turning into a huge unsigned size.
    const int n = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(std::max(0, maxModelSamples)),
                                                         audioSamples.size()));
    // The branch must match the type the array was made with, since both copies write straight
    // into its storage: two bytes per sample here, four in the other branch.
    if (dataType == MLMultiArrayDataType::float16)
        Float16::convert(audioSamples.data(), static_cast<std::uint16_t*>(array->dataPointer()),
                         static_cast<std::size_t>(n));
    else
        std::memcpy(array->dataPointer(), audioSamples.data(), static_cast<std::size_t>(n) * sizeof(float));

    if (debugMode) {
        float absMax = 0;
        float sum = 0;
        for (int i = 0; i < n; ++i) {
            absMax = std::max(absMax, std::fabs(audioSamples[static_cast<std::size_t>(i)]));
            sum += audioSamples[static_cast<std::size_t>(i)];
        }
        const float mean = n > 0 ? sum / static_cast<float>(n) : 0.0f;
        logger.debug(detail::printfText("  Audio input: count=%d/%d, abs_max=%.4f, mean=%.6f", n, maxModelSamples,
                                        static_cast<double>(absMax), static_cast<double>(mean)));
        std::string middle = "  mid_5=[";
        // Up to five samples from the middle on; for n = 3 these are samples 1 and 2.
        for (int i = n / 2; i < std::min(n, n / 2 + 5); ++i) {
            if (i > n / 2) middle += ", ";
            middle += detail::printfText("%.4f", static_cast<double>(audioSamples[static_cast<std::size_t>(i)]));
        }
        logger.debug(middle + "]");
    }
    return {array, n};
}

MLDictionaryFeatureProvider CtcKeywordSpotter::makeAudioFeatureProvider(const MLMultiArrayPtr& array,
                                                                        int length) const {
    // The length is the count of valid samples, not the array's size, so the model is told where
    // the padding begins.
    return MLDictionaryFeatureProvider(
        {{"audio", MLFeatureValue(array)}, {"audio_length", MLFeatureValue(int32Scalar(length))}});
}

MLDictionaryFeatureProvider CtcKeywordSpotter::makeEncoderInput(const MLMultiArrayPtr& melFeatures,
                                                                std::optional<long long> melLength) const {
    const auto& shape = melFeatures->shape();
    // Without a given length the last extent of the features is taken, and an array without
    // extents counts as 0 and is refused below. A mel length of NaN, which frameCount turns into
    // 0, ends here too.
    const long long frames = melLength.value_or(shape.empty() ? 0 : shape.back());
    if (frames < 1) throw ASRError::processingFailed("Invalid mel_length for CTC encoder input");
    std::map<std::string, MLFeatureValue> inputs{{"melspectrogram_features", MLFeatureValue(melFeatures)},
                                                 {"mel_length", MLFeatureValue(int32Scalar(frames))}};
    // Some encoders take a constant "input_1"; the others ignore it.
    try {
        // The extra input is optional: if building it throws, the prediction goes ahead with the
        // two inputs above.
        auto one = MLMultiArray::make({1, 1, 1, 1}, MLMultiArrayDataType::float16);
        one->setValue(0, 1.0);
        inputs.emplace("input_1", MLFeatureValue(one));
    } catch (const std::exception&) {
    }
    return MLDictionaryFeatureProvider(std::move(inputs));
}

// One pass over at most one window: samples to mel features, features to the encoder's CTC head,
// head to normalised rows, and finally the cut that removes rows standing for padding.
// computeLogProbsChunked calls it once per window, so the frame numbers of its rows start at 0
// each time.
CtcKeywordSpotter::CtcLogProbResult CtcKeywordSpotter::computeWithStagedModels(
    const std::vector<float>& audioSamples) const {
    const auto [audio, n] = prepareAudioArray(audioSamples);
    const auto melOutput = models.melSpectrogram->prediction(makeAudioFeatureProvider(audio, n), MLPredictionOptions{});
    const MLMultiArrayPtr features = multiArrayOutput(*melOutput, "melspectrogram_features");
    if (!features) throw ASRError::processingFailed("Missing melspectrogram_features from CTC MelSpectrogram model");

    const auto& shape = features->shape();
    // The length reported by the mel model comes first, and the last extent of the features stands
    // in when it is absent or empty.
    std::optional<long long> melLength;
    if (const MLMultiArrayPtr length = multiArrayOutput(*melOutput, "mel_length"); length && length->count() > 0)
        melLength = frameCount(length->value(0));
    else if (!shape.empty())
        melLength = shape.back();
    // For rank 4 the third extent replaces whatever was found above, even a length the model
    // reported. Features of shape [1, 1, 1501, 80] give 1501. The encoder then sees the padded
    // frames as well, and trimLogProbs removes their rows afterwards.
    if (shape.size() == 4) melLength = shape[2];
    if (debugMode)
        logger.debug("Mel features shape: " + detail::shapeListText(shape) +
                     ", mel_length: " + (melLength ? std::to_string(*melLength) : "nil"));

    const auto encoderOutput = models.encoder->prediction(makeEncoderInput(features, melLength), MLPredictionOptions{});
    const MLMultiArrayPtr raw = multiArrayOutput(*encoderOutput, "ctc_head_raw_output");
    const MLMultiArrayPtr post = multiArrayOutput(*encoderOutput, "ctc_head_output");
    if (debugMode)
        logger.debug("CTC outputs available: ctc_head_raw_output=" + flag(raw != nullptr) +
                     ", ctc_head_output=" + flag(post != nullptr));
    // The raw output wins when both are there; the other one is only a substitute.
    const MLMultiArrayPtr head = raw ? raw : post;
    if (!head)
        throw ASRError::processingFailed(
            "Missing CTC head output from encoder model (expected ctc_head_raw_output or ctc_head_output)");
    if (debugMode) {
        logger.debug("CTC raw output shape: " + detail::shapeListText(head->shape()));
        logger.debug(std::string("Using output: ") +
                     (raw ? "ctc_head_raw_output (raw logits)" : "ctc_head_output (post-softmax)"));
    }

    // A head after its softmax is normalised the same way as raw logits.
    LogProbs rows = makeLogProbs(*head, temperature, blankBias);
    // Noted before the move below, for the debug line only.
    const std::size_t untrimmed = rows.size();
    rows = trimLogProbs(std::move(rows), n);
    if (debugMode)
        logger.debug("Log-probs: " + std::to_string(rows.size()) + " frames (total: " + std::to_string(untrimmed) +
                     "), vocab size: " + std::to_string(rows.empty() ? 0 : rows.front().size()));

    CtcLogProbResult result;
    // Valid samples over kept rows, so it varies a little with the rounding in trimLogProbs. At 16
    // kHz, 240000 samples in 200 rows give 0.075 s, and 100000 samples in 84 rows about 0.0744 s.
    // Zero rows give 0, which computeLogProbsChunked tests for.
    result.frameDuration =
        rows.empty() ? 0.0 : static_cast<double>(n) / static_cast<double>(rows.size()) / sampleRate;
    result.totalFrames = static_cast<int>(rows.size());
    result.audioSamplesUsed = n;
    result.logProbs = std::move(rows);
    return result;
}

CtcKeywordSpotter::LogProbs CtcKeywordSpotter::makeLogProbs(const MLMultiArray& output, float temperature,
                                                            float blankBias) const {
    const auto& shape = output.shape();
    const auto& strides = output.strides();
    std::int64_t frames = 0;
    std::int64_t tokens = 0;
    std::int64_t frameStride = 0;
    std::int64_t tokenStride = 0;
    // Rank 3 is read as [0, frame, token] and rank 4 as [0, token, 0, frame]; the axes written as
    // 0 are read at their first index only. Another rank is an error, as its axes could not be
    // told apart.
    if (shape.size() == 3) {
        frames = shape[1];
        tokens = shape[2];
        frameStride = strides[1];
        tokenStride = strides[2];
    } else if (shape.size() == 4) {
        tokens = shape[1];
        frames = shape[3];
        tokenStride = strides[1];
        frameStride = strides[3];
    } else {
        throw ASRError::processingFailed("Unexpected CTC output rank: " + detail::shapeListText(shape));
    }
    // Element [0, t, v] (or [0, v, 0, t]) exists only when every extent is at least 1.
    if (frames < 1 || tokens < 1 || output.count() == 0) return {};

    const bool packedFloats =
        output.dataType() == MLMultiArrayDataType::float32;  // read straight from storage, strides honoured
    // Dereferenced only when packedFloats holds; for another element type the pointer would
    // misread the storage, and valueAtStorageOffset converts each value instead.
    const auto* floats = static_cast<const float*>(output.dataPointer());
    LogProbs rows;
    rows.reserve(static_cast<std::size_t>(frames));
    // One buffer serves all frames. This works because normalisedRow returns a new vector and
    // keeps no reference to it.
    std::vector<float> row(static_cast<std::size_t>(tokens));
    for (std::int64_t t = 0; t < frames; ++t) {
        for (std::int64_t v = 0; v < tokens; ++v) {
            // Strides are used instead of extents because storage may be padded. With a token
            // stride of 1 and a frame stride of 1088 for 1025 tokens, frame 2 and token 3 lie at 2
            // × 1088 + 3 = 2179.
            const std::int64_t offset = t * frameStride + v * tokenStride;
            row[static_cast<std::size_t>(v)] =
                packedFloats ? floats[offset] : static_cast<float>(output.valueAtStorageOffset(offset));
        }
        rows.push_back(normalisedRow(row, blankId, temperature, blankBias));
    }
    return rows;
}

// The model always gets maxModelSamples samples, so its rows cover the padding too. This keeps the
// share of rows that matches the valid samples; a full window is returned whole.
CtcKeywordSpotter::LogProbs CtcKeywordSpotter::trimLogProbs(LogProbs logProbs, int audioSampleCount) const {
    const std::size_t total = logProbs.size();
    if (total == 0 || audioSampleCount >= maxModelSamples) return logProbs;
    const double samplesPerFrame = static_cast<double>(maxModelSamples) / static_cast<double>(total);
    // Rounded up so that a frame only partly covered by audio is kept. With 240000 samples in 200
    // rows a frame takes 1200 samples, and 100000 samples need 83.3, hence 84 rows.
    const auto validFrames = static_cast<long long>(std::ceil(audioSampleCount / samplesPerFrame));
    // At least one row survives however short the audio is, and never more than there are.
    const auto clamped = static_cast<std::size_t>(std::clamp<long long>(validFrames, 1, static_cast<long long>(total)));
    if (debugMode) {
        logger.debug("[DEBUG] Trimming CTC frames:");
        logger.debug("[DEBUG]   totalFrames=" + std::to_string(total) + ", sampleCount=" +
                     std::to_string(audioSampleCount) + ", maxModelSamples=" + std::to_string(maxModelSamples));
        logger.debug("[DEBUG]   samplesPerFrame=" + detail::printfText("%.2f", samplesPerFrame) +
                     ", validFrames=" + std::to_string(validFrames) + ", clampedFrames=" + std::to_string(clamped));
    }
    logProbs.resize(clamped);
    return logProbs;
}

std::vector<float> CtcKeywordSpotter::logSoftmax(const std::vector<float>& row, float temperature) {
    if (row.empty()) return {};
    std::vector<float> values = row;
    if (temperature != 1.0f)
        for (float& value : values) value /= temperature;
    // Subtracting the maximum first keeps each exponent at or below 0, so std::exp cannot overflow
    // for large finite logits. For {1000, 1000} the sum is 1 + 1 = 2 and both results are -ln 2,
    // about -0.693, where exp(1000) would have been infinite.
    const float maximum = *std::max_element(values.begin(), values.end());
    float sum = 0;
    for (const float value : values) sum += std::exp(value - maximum);
    const float logSum = std::log(sum);
    for (float& value : values) value = value - maximum - logSum;
    return values;
}

CtcKeywordSpotter::LogProbs CtcKeywordSpotter::applyLogSoftmax(const LogProbs& rawLogits, int blankId,
                                                               float temperature, float blankBias) {
    LogProbs rows;
    rows.reserve(rawLogits.size());
    // The same row step as in makeLogProbs, so logits normalised here and rows from the models
    // match for equal settings.
    for (const auto& raw : rawLogits) rows.push_back(normalisedRow(raw, blankId, temperature, blankBias));
    return rows;
}

std::vector<float> CtcKeywordSpotter::normalisedRow(const std::vector<float>& raw, int blankId, float temperature,
                                                    float blankBias) {
    // The temperature acts before the normalisation and the bias after it, so a biased row no
    // longer sums to 1 as probabilities. A blankId outside the row leaves it without a bias.
    std::vector<float> row = logSoftmax(raw, temperature);
    // No renormalisation: a positive bias makes the blank less likely.
    if (blankBias != 0.0f && blankId >= 0 && static_cast<std::size_t>(blankId) < row.size())
        row[static_cast<std::size_t>(blankId)] -= blankBias;
    return row;
}

std::vector<float> CtcKeywordSpotter::averageRows(const std::vector<float>& a, const std::vector<float>& b) {
    // If either row is empty there is nothing to average, and a is returned unchanged.
    if (a.empty() || b.empty()) return a;
    const std::size_t width = std::min(a.size(), b.size());
    std::vector<float> mean(width);
    for (std::size_t i = 0; i < width; ++i) {
        // The larger value is factored out before std::exp, so that two very small probabilities
        // do not both vanish to 0. For probabilities 0.2 and 0.4 (-1.609 and -0.916) the result is
        // -0.916 + ln 1.5 - ln 2 = -1.204, which is ln 0.3.
        const float m = std::max(a[i], b[i]);
        // With both values at negative infinity the differences below would be NaN, so the
        // infinity is passed on directly.
        mean[i] = m == -std::numeric_limits<float>::infinity()
                      ? m
                      : m + std::log(std::exp(a[i] - m) + std::exp(b[i] - m)) - logTwo;
    }
    return mean;
}

// Splits long audio into overlapping windows, runs each through computeWithStagedModels and
// stitches the rows in order. Where two windows overlap, the tail of the rows merged so far is
// averaged with the head of the next window, so a frame near a cut is judged with context from
// both sides.
CtcKeywordSpotter::CtcLogProbResult CtcKeywordSpotter::computeLogProbsChunked(
    const std::vector<float>& audioSamples) const {
    const auto total = static_cast<long long>(audioSamples.size());
    const long long window = maxModelSamples;
    const long long overlap = chunkOverlapSamples;
    // An overlap as long as the window would never move on; the window then advances by one
    // sample at least.
    const long long stride = std::max(1LL, window - overlap);

    struct Span {
        long long start;
        long long end;
    };
    std::vector<Span> spans;
    // With a window of 240000, a stride of 208000 and 500000 samples, the spans are 0 to 240000,
    // 208000 to 448000 and 416000 to 500000.
    for (long long start = 0;;) {
        const long long end = std::min(total, start + window);
        spans.push_back({start, end});
        // Stopping as soon as a window reaches the end avoids a further one that would hold only
        // samples already covered: 448000 samples need two windows, not a third from 416000.
        if (end >= total) break;
        start += stride;
        if (start >= total) break;
    }
    const auto seconds = [&](long long samples) { return static_cast<double>(samples) / sampleRate; };
    if (debugMode) {
        logger.debug("=== Chunked CTC Processing ===");
        logger.debug("Total samples: " + std::to_string(total) + " (" + detail::printfText("%.2f", seconds(total)) +
                     "s)");
        logger.debug("Chunk size: " + std::to_string(window) + ", overlap: " + std::to_string(overlap) +
                     ", stride: " + std::to_string(window - overlap));
        logger.debug("Number of chunks: " + std::to_string(spans.size()));
    }

    std::vector<CtcLogProbResult> results;
    results.reserve(spans.size());
    for (std::size_t index = 0; index < spans.size(); ++index) {
        const Span& span = spans[index];
        if (debugMode)
            logger.debug("  Chunk " + std::to_string(index + 1) + "/" + std::to_string(spans.size()) + ": samples [" +
                         std::to_string(span.start) + "-" + std::to_string(span.end) + "] = [" +
                         detail::printfText("%.2f", seconds(span.start)) + "-" +
                         detail::printfText("%.2f", seconds(span.end)) + "s]");
        // Each window is copied because the single pass takes a whole vector. The last one may be
        // shorter; it is padded and its rows are trimmed like any short audio.
        const std::vector<float> samples(audioSamples.begin() + span.start, audioSamples.begin() + span.end);
        results.push_back(computeWithStagedModels(samples));
        if (debugMode)
            logger.debug("    -> " + std::to_string(results.back().totalFrames) + " frames, frameDuration=" +
                         detail::printfText("%.4f", results.back().frameDuration) + "s");
    }

    // The first window sets the time scale for the whole result, so without rows from it nothing
    // is returned, whatever the later windows gave. Written as a negation, the test also catches
    // NaN.
    if (results.empty() || !(results.front().frameDuration > 0)) return {};
    const double frameDuration = results.front().frameDuration;
    // For 32000 samples at 16 kHz and 0.075 s per frame this is 2 / 0.075 = 26.67, cut to 26 rows.
    const auto overlapFrames =
        static_cast<long long>(static_cast<double>(overlap) / sampleRate / frameDuration);  // toward zero

    LogProbs merged = std::move(results.front().logProbs);
    for (std::size_t index = 1; index < results.size(); ++index) {
        LogProbs& rows = results[index].logProbs;
        // A window without rows adds nothing, and the next one is joined to what has been merged
        // up to here.
        if (rows.empty()) continue;
        // Neither side can share more rows than it has; without these limits the subtraction below
        // could wrap around. The floor of 0 covers a negative overlap.
        const auto shared = static_cast<std::size_t>(std::max(
            0LL, std::min({static_cast<long long>(rows.size()), static_cast<long long>(merged.size()), overlapFrames})));
        // Joining 200 rows to 200 with 26 shared averages merged rows 174 to 199 with rows 0 to 25
        // of the new window and appends the other 174, giving 374.
        const std::size_t from = merged.size() - shared;
        for (std::size_t i = 0; i < shared; ++i) merged[from + i] = averageRows(merged[from + i], rows[i]);
        // The shared rows are already in the averages, so only those after them are appended. They
        // are moved out of results, which is not read for its rows again.
        merged.insert(merged.end(), std::make_move_iterator(rows.begin() + static_cast<std::ptrdiff_t>(shared)),
                      std::make_move_iterator(rows.end()));
    }
    if (debugMode) {
        logger.debug("Concatenated: " + std::to_string(merged.size()) + " total frames");
        logger.debug("Overlap frames averaged: " + std::to_string(overlapFrames) + " per boundary");
        logger.debug("==============================");
    }

    CtcLogProbResult result;
    // Callers multiply frame numbers by this one value to get times, so it has to stand for the
    // rows of the later windows as well.
    result.frameDuration = frameDuration;
    result.totalFrames = static_cast<int>(merged.size());
    result.audioSamplesUsed = static_cast<int>(total);
    result.logProbs = std::move(merged);
    return result;
}

}  // namespace aurivox
