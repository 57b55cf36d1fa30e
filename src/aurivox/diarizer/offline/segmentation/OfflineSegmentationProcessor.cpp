/*
 * Cuts the recording into windows, fills pooled input buffers with up to 32 of them, runs the
 * model on each batch and decodes its class scores frame by frame. A sliding window buffer carries
 * the overlap from one window to the next, also across batches, so windows must be filled in
 * ascending order. Each decoded window is offered to the chunk handler and then moved into the
 * output. One set of statistics gathers counts, probabilities and timings along the way; it feeds
 * only the log lines at the end and does not alter the result.
 */
#include "aurivox/diarizer/offline/segmentation/OfflineSegmentationProcessor.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "aurivox/diarizer/offline/OfflineDiarizationError.h"
#include "aurivox/diarizer/offline/detail/ArrayValues.h"
#include "aurivox/diarizer/offline/detail/Formatted.h"
#include "aurivox/diarizer/offline/detail/ProfilingLog.h"
#include "aurivox/diarizer/offline/utils/VDSPOperations.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/MLMultiArrayExtensions.h"
#include "aurivox/shared/ZeroCopyDiarizerFeatureProvider.h"
#include "platform/foundation/Cancellation.h"

namespace aurivox {
namespace {

using platform::coreml::MLFeatureValue;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using Clock = std::chrono::steady_clock;

// The limit for the first dimension of the model input; 40 windows go out as a batch of 32 and one
// of 8.
constexpr std::int64_t maxWindowsPerPrediction = 32;
constexpr std::size_t localSpeakers = 3;
// The bins are cumulative: a winning probability of 0.96 reaches the first five thresholds and is
// counted in all five.
constexpr std::array<float, 9> histogramThresholds{0.5f, 0.7f, 0.8f, 0.9f, 0.95f, 0.98f, 0.99f, 0.995f, 0.999f};

double offlineSegmentationProcessorMilliseconds(Clock::duration elapsed) { return std::chrono::duration<double, std::milli>(elapsed).count(); }

std::string shapeText(const std::vector<std::int64_t>& shape) {
    std::string text = "[";
    for (std::size_t i = 0; i < shape.size(); ++i) text += (i ? ", " : "") + std::to_string(shape[i]);
    return text + "]";
}

// "segments", else "log_probs", else the first output holding a multi-array.
std::shared_ptr<MLMultiArray> selectedOutput(const platform::coreml::MLFeatureProvider& output) {
    for (const char* name : {"segments", "log_probs"}) {
        if (const auto value = output.featureValue(name); value && value->multiArrayValue())
            return value->multiArrayValue();
    }
    for (const auto& name : output.featureNames()) {
        if (const auto value = output.featureValue(name); value && value->multiArrayValue())
            return value->multiArrayValue();
    }
    return nullptr;
}

// The accumulators of one call: class counts and probabilities, and the diagnostics.
struct Statistics {
    std::vector<std::int64_t> classFrames;
    std::vector<float> classProbabilitySums;
    std::array<std::int64_t, histogramThresholds.size()> histogram{};
    std::int64_t speechFrames = 0;
    double winningSum = 0;
    // The infinite start values let the first speech frame set both extremes. They are logged only
    // when at least one speech frame was seen, so infinity is never printed.
    float winningMin = std::numeric_limits<float>::infinity();
    float winningMax = -std::numeric_limits<float>::infinity();
    double emptyOnSpeechSum = 0;
    std::int64_t maskSpeechFrames = 0;
    Clock::duration filling{};
    Clock::duration prediction{};
};

}  // namespace

// A class index from the model is used directly as a position in the powerset, so the order of the
// entries must match the model's class order. Class 0 is the empty set, meaning no speaker, and
// class 4 switches on speakers 0 and 1. A model with 7 classes simply never reaches the last
// entry.
OfflineSegmentationProcessor::OfflineSegmentationProcessor()
    : logger(LogCategory::offlineSegmentationProcessor),
      signposter(AppLogger::defaultSubsystem(), std::string(platform::foundation::OSSignposter::pointsOfInterest)),
      memoryOptimizer(std::make_shared<ANEMemoryOptimizer>()),
      powerset{{}, {0}, {1}, {2}, {0, 1}, {0, 2}, {1, 2}, {0, 1, 2}} {}

void OfflineSegmentationProcessor::emitProfileLog(std::string_view message) {
    // Being static, the logger is built on the first call and then shared by all processors.
    static const AppLogger profilingLogger(LogCategory::offlineSegmentationProcessor);
    detail::emitProfileLog(profilingLogger, message);
}

SegmentationOutput OfflineSegmentationProcessor::process(const AudioSampleSource& audioSource,
                                                         const platform::coreml::MLModel& segmentationModel,
                                                         const OfflineDiarizerConfig& config,
                                                         const ChunkHandler& chunkHandler, std::stop_token stop) const {
    const std::int64_t totalSamples = audioSource.sampleCount();
    if (totalSamples <= 0) throw OfflineDiarizationError::noSpeechDetected();

    const auto& settings = config.segmentation;
    const std::int64_t window = config.samplesPerWindow();
    const std::int64_t step = config.samplesPerStep();
    const auto rate = static_cast<double>(settings.sampleRate);
    logger.debug("Offline segmentation: chunkSize=" + std::to_string(window) + ", stepSize=" + std::to_string(step) +
                 ", totalSamples=" + std::to_string(totalSamples));

    const std::size_t tableSize = powerset.size();
    Statistics statistics;
    statistics.classFrames.assign(tableSize, 0);
    statistics.classProbabilitySums.assign(tableSize, 0.0f);
    std::vector<float> windowBuffer(static_cast<std::size_t>(window), 0.0f);
    // −1 means that no window has been filled yet. The value outlives the batch loop, so the first
    // window of a later batch can still reuse the overlap left by the batch before it.
    std::int64_t previousStart = -1;
    std::int64_t chunkIndex = 0;
    // Once the handler answers stop this stays false for the rest of the call.
    bool callbackWanted = static_cast<bool>(chunkHandler);

    // One silent window is run before the real work. Its result is dropped and a failure is only
    // logged, because the warmup is optional; the batches below do not catch errors from the
    // model.
    try {
        const auto warmup = memoryOptimizer->getPooledBuffer("offline_segmentation_warmup_" + std::to_string(window),
                                                             {1, 1, window}, MLMultiArrayDataType::float32);
        resetData(*warmup, 0);
        segmentationModel.prediction(ZeroCopyDiarizerFeatureProvider({{"audio", MLFeatureValue(warmup)}}));
    } catch (const std::exception& error) {
        logger.debug(std::string("Segmentation warmup skipped due to error: ") + error.what());
    }

    // Window starts run while they lie inside the audio; the last ones may reach past its end.
    const std::int64_t windowCount = (totalSamples + step - 1) / step;
    // The rounded-up division gives 11 windows for 170000 samples and a step of 16000, with starts
    // from 0 to 160000. For a positive step it yields at least 1, since an empty source was turned
    // away above.
    if (windowCount < 1) throw OfflineDiarizationError::processingFailed("Segmentation produced no analysis windows");

    SegmentationOutput output;
    output.numSpeakers = static_cast<std::int64_t>(localSpeakers);
    std::int64_t framesPerWindow = 0;

    for (std::int64_t first = 0; first < windowCount; first += maxWindowsPerPrediction) {
        platform::foundation::Cancellation::check(stop);
        const std::int64_t n = std::min(maxWindowsPerPrediction, windowCount - first);
        // The name carries both sizes, so the shorter last batch asks for a buffer of its own
        // shape instead of the one used for full batches.
        const auto input = memoryOptimizer->getPooledBuffer(
            "offline_segmentation_audio_" + std::to_string(n) + "_" + std::to_string(window), {n, 1, window},
            MLMultiArrayDataType::float32);

        const auto fillStart = Clock::now();
        auto* rows = static_cast<float*>(input->dataPointer());
        // Rows are placed by the array's own stride, counted in elements, because a row may take
        // more room than the window itself when the array is padded.
        const std::int64_t rowStride = input->strides()[0];
        for (std::int64_t i = 0; i < n; ++i) {
            const std::int64_t start = (first + i) * step;
            // Shifting works only if the buffer holds the window exactly one step earlier and the
            // two windows overlap. The first window, and any step as long as the window or longer,
            // takes the full read below.
            if (step < window && previousStart >= 0 && start == previousStart + step) {
                // Keep the overlap with the previous window; read only the new samples.
                const auto kept = static_cast<std::size_t>(window - step);
                // Source and target ranges overlap whenever more than half of the window is kept,
                // which memmove allows and memcpy does not.
                std::memmove(windowBuffer.data(), windowBuffer.data() + step, kept * sizeof(float));
                // The tail still holds old samples after the shift. Zeroing it first means that
                // whatever the source does not write, as in a window reaching past the end of the
                // audio, reads as silence.
                std::fill(windowBuffer.begin() + static_cast<std::ptrdiff_t>(kept), windowBuffer.end(), 0.0f);
                // With a window of 160000, a step of 16000 and a start of 32000, 144000 samples
                // are kept and the new ones are read from 176000 on.
                audioSource.copySamples(windowBuffer.data() + kept, start + window - step, step);
            } else {
                std::fill(windowBuffer.begin(), windowBuffer.end(), 0.0f);
                audioSource.copySamples(windowBuffer.data(), start, window);
            }
            previousStart = start;
            // The samples are assembled in windowBuffer and copied out, so the overlap for the
            // next window does not depend on what happens to the pooled buffer after prediction.
            std::memcpy(rows + i * rowStride, windowBuffer.data(), windowBuffer.size() * sizeof(float));
        }
        statistics.filling += Clock::now() - fillStart;

        const auto interval = signposter.beginInterval("Segmentation Model Prediction");
        const auto predictionStart = Clock::now();
        // Filling a batch can take a while, so a stop requested meanwhile is noticed before the
        // costly prediction begins.
        platform::foundation::Cancellation::check(stop);
        prefetchToNeuralEngine(*input);
        const auto result = segmentationModel.prediction(ZeroCopyDiarizerFeatureProvider({{"audio", MLFeatureValue(input)}}));
        signposter.endInterval("Segmentation Model Prediction", interval);
        statistics.prediction += Clock::now() - predictionStart;

        const auto scores = result ? selectedOutput(*result) : nullptr;
        if (!scores) {
            std::string names;
            if (result) {
                for (const auto& name : result->featureNames()) names += (names.empty() ? "" : ", ") + name;
            }
            throw OfflineDiarizationError::processingFailed(
                "Segmentation model missing expected multiarray output. Available: " + names);
        }
        const auto& shape = scores->shape();
        // A two-dimensional output has no window dimension and counts as one window, so the check
        // below accepts it only for a batch of one.
        std::int64_t windows = 1, frames = 0, classes = 0;
        if (shape.size() == 2) {
            frames = shape[0];
            classes = shape[1];
        } else if (shape.size() == 3) {
            windows = shape[0];
            frames = shape[1];
            classes = shape[2];
        } else {
            throw OfflineDiarizationError::processingFailed("Unexpected segmentation output shape " + shapeText(shape));
        }
        // Every window sent needs its own result; a model answering for fewer or more would
        // leave windows without scores or shift every later window.
        if (windows != n) {
            throw OfflineDiarizationError::processingFailed("Segmentation model returned " + std::to_string(windows) +
                                                            " windows for " + std::to_string(n) + " sent");
        }
        // Surplus classes are reported without ending the run. They still take part in the
        // normalisation of each frame, but the per-class counts and sums below leave them out.
        if (classes > static_cast<std::int64_t>(tableSize)) {
            logger.error("Segmentation model returned " + std::to_string(classes) + " classes but only " +
                         std::to_string(tableSize) + " powerset entries available");
        }
        // The output has room for one frame count, and the last batch sets it. Readers of
        // numFrames and frameDuration therefore rely on the model returning the same number of
        // frames for each batch.
        framesPerWindow = frames;
        const double frameDuration = settings.windowDurationSeconds / static_cast<double>(frames);
        const auto values = detail::floatValues(*scores);
        const auto width = static_cast<std::size_t>(classes);

        for (std::int64_t b = 0; b < windows; ++b) {
            const std::int64_t start = (first + b) * step;
            const double offset = static_cast<double>(start) / rate;
            output.chunkOffsets.push_back(offset);
            std::vector<std::vector<float>> logProbs(static_cast<std::size_t>(frames));
            std::vector<std::vector<float>> weights(static_cast<std::size_t>(frames),
                                                    std::vector<float>(localSpeakers, 0.0f));
            for (std::int64_t f = 0; f < frames; ++f) {
                // The values are read as one flat row-major list: window, then frame, then class.
                // With 100 frames and 7 classes, frame 2 of window 1 begins at (1 · 100 + 2) · 7 =
                // 714.
                const auto at = values.begin() + static_cast<std::ptrdiff_t>((b * frames + f) * classes);
                std::vector<float> x(at, at + static_cast<std::ptrdiff_t>(width));
                std::size_t best = 0;
                // The strict comparison gives a tie to the lower class index, so a tie between
                // silence and a speaker class counts as silence.
                for (std::size_t c = 1; c < width; ++c) {
                    if (x[c] > x[best]) best = c;
                }
                // Subtracting the log of the summed exponentials is a log-softmax: afterwards the
                // exponentials of x add up to 1. Raw logits and log-probabilities can thus both be
                // fed in; for the latter the total is about 0 and the values hardly change.
                const float total = VDSPOperations::logSumExp(x);
                std::vector<float> p(width);
                for (std::size_t c = 0; c < width; ++c) {
                    x[c] -= total;
                    p[c] = std::exp(x[c]);
                }
                for (std::size_t c = 0; c < std::min(width, tableSize); ++c) statistics.classProbabilitySums[c] += p[c];
                if (best < tableSize) ++statistics.classFrames[best];

                bool speech = false;
                if (width > 0) {
                    // The weights come from the winning class alone, not from its probability:
                    // class 5 is {0, 2}, so speakers 0 and 2 get 1 and speaker 1 stays at 0. The
                    // clamp keeps the lookup inside the table.
                    for (const int speaker : powerset[std::min(best, tableSize - 1)]) {
                        if (speaker < static_cast<int>(localSpeakers)) {
                            weights[f][static_cast<std::size_t>(speaker)] = 1.0f;
                            speech = true;
                        }
                    }
                }
                // These figures cover only frames whose winning class names a speaker; p[0] is
                // then the probability that the model still gave to silence.
                if (speech) {
                    const float winning = p[best];
                    ++statistics.speechFrames;
                    statistics.winningSum += winning;
                    statistics.winningMin = std::min(statistics.winningMin, winning);
                    statistics.winningMax = std::max(statistics.winningMax, winning);
                    for (std::size_t t = 0; t < histogramThresholds.size(); ++t) {
                        if (winning >= histogramThresholds[t]) ++statistics.histogram[t];
                    }
                    statistics.emptyOnSpeechSum += p[0];
                }
                // This mask adds up all non-silent classes and can disagree with the winner. With
                // 0.4 for silence and 0.2 for each of three speaker classes, silence wins, yet 1 −
                // 0.4 = 0.6 passes a threshold of 0.5.
                if (width > 0 && 1.0f - p[0] >= settings.speechOnsetThreshold) ++statistics.maskSpeechFrames;
                // By now x holds normalised log-probabilities. Moving it must come last, as it is
                // empty afterwards.
                logProbs[f] = std::move(x);
            }

            // The handler has to run before the two tables are moved into the output below, since
            // the chunk is built from them. An answer of stop ends only the callbacks; the
            // remaining windows are still decoded and stored.
            if (callbackWanted) {
                const SegmentationChunk chunk{chunkIndex, offset, frameDuration, logProbs, weights};
                if (chunkHandler(chunk) == SegmentationChunkContinuation::stop) callbackWanted = false;
            }
            if (chunkIndex == 0) {
                std::array<std::int64_t, localSpeakers> counts{};
                for (const auto& row : weights) {
                    for (std::size_t s = 0; s < localSpeakers; ++s) {
                        // The weights are exactly 0 or 1, so any threshold above 0 and up to 1
                        // gives the same counts.
                        if (row[s] >= settings.speechOnsetThreshold) ++counts[s];
                    }
                }
                logger.debug("Chunk 0 speaker frame counts: [" + std::to_string(counts[0]) + ", " +
                             std::to_string(counts[1]) + ", " + std::to_string(counts[2]) + "]");
            }
            output.logProbs.push_back(std::move(logProbs));
            output.speakerWeights.push_back(std::move(weights));
            ++chunkIndex;
        }
        platform::foundation::Cancellation::check(stop);
    }

    // The index was raised after each window, so it now equals the number of windows stored.
    output.numChunks = chunkIndex;
    output.numFrames = framesPerWindow;
    output.frameDuration = settings.windowDurationSeconds / static_cast<double>(framesPerWindow);

    std::int64_t counted = 0;
    for (const auto frames : statistics.classFrames) counted += frames;
    if (counted > 0) {
        // Class 0 is the empty set, so all other counted frames carry at least one speaker.
        const auto speech = counted - statistics.classFrames[0];
        logger.debug(detail::formatted(
            "Segmentation histogram: speechFrames=%lld totalFrames=%lld speechRatio=%.3f avgNonSpeechProb=%.3f",
            static_cast<long long>(speech), static_cast<long long>(counted),
            static_cast<double>(speech) / static_cast<double>(counted),
            static_cast<double>(statistics.classProbabilitySums[0]) / static_cast<double>(counted)));
    }
    // This total includes frames whose winning class lies past the powerset table, which the sum
    // of classFrames above leaves out, so the two totals can differ.
    const std::int64_t allFrames = chunkIndex * framesPerWindow;
    if (allFrames >= 1) {
        logger.debug(detail::formatted(
            "Segmentation mask speech frames = %lld / %lld (ratio=%.3f, speechSeconds≈%.1fs)",
            static_cast<long long>(statistics.maskSpeechFrames), static_cast<long long>(allFrames),
            static_cast<double>(statistics.maskSpeechFrames) / static_cast<double>(allFrames),
            static_cast<double>(statistics.maskSpeechFrames) * output.frameDuration));
    }
    // The guard also keeps the averages below from dividing by zero.
    if (statistics.speechFrames >= 1) {
        const auto count = static_cast<double>(statistics.speechFrames);
        logger.debug(detail::formatted("Winning speaker probability stats: count=%lld, avg=%.3f, min=%.3f, max=%.3f",
                                       static_cast<long long>(statistics.speechFrames), statistics.winningSum / count,
                                       static_cast<double>(statistics.winningMin),
                                       static_cast<double>(statistics.winningMax)));
        std::string entries;
        for (std::size_t t = 0; t < histogramThresholds.size(); ++t) {
            entries += (t ? ", " : "") + detail::formatted("≥%.3f:%lld", static_cast<double>(histogramThresholds[t]),
                                                           static_cast<long long>(statistics.histogram[t]));
        }
        logger.debug("Winning probability distribution " + entries);
        logger.debug(detail::formatted("Empty-class probability on speech frames: avg=%.3f",
                                       statistics.emptyOnSpeechSum / count));
    }
    if (chunkIndex >= 1) {
        const double filling = offlineSegmentationProcessorMilliseconds(statistics.filling);
        const double prediction = offlineSegmentationProcessorMilliseconds(statistics.prediction);
        const auto windows = static_cast<double>(chunkIndex);
        const auto line = detail::formatted(
            "Segmentation timings: windows=%lld prepareTotal=%.2fms (perWindow=%.4fms) predictionTotal=%.2fms "
            "(perWindow=%.4fms)",
            static_cast<long long>(chunkIndex), filling, filling / windows, prediction, prediction / windows);
        logger.debug(line);
        // The same line goes to the profiling log as well, so both report identical timings.
        emitProfileLog(line);
    }
    return output;
}

}  // namespace aurivox
