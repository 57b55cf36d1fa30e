/*
 * Turns audio into speech segments in two stages. silenceProbabilities cuts the samples into
 * overlapping runs, has chunkSilence score each with the two models, and joins the results into
 * one silence value per frame; decide then walks that list once, using no member state. Because
 * the runs are joined before any decision, a segment can span a run boundary. Both detect
 * overloads hold the mutex for the whole call, since chunkSilence writes into member arrays kept
 * from run to run.
 */
#include "aurivox/vad/fsmn/FsmnVadManager.h"

#include <algorithm>
#include <string>

#include "aurivox/asr/parakeet/detail/ShapeText.h"
#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/AudioConverter.h"
#include "aurivox/shared/MLModelExtensions.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"
#include "platform/coreml/MLMultiArray.h"

namespace aurivox {
namespace {

using platform::coreml::MLFeatureValue;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;

constexpr std::int64_t frameSamples = 160;
// Leaves 20 frames of room under the largest bucket, 3,072; a run yielding more frames than that
// bucket makes chunkSilence throw.
constexpr std::int64_t runSamples = 488320;  // 3,052 frames
constexpr std::size_t overlapFrames = 2;
constexpr float fullScale = 32768.0f;
constexpr std::int64_t featureWidth = 400;
constexpr float speechAtMost = 0.2f;
constexpr int window = 20;
constexpr int enterSpeech = 15;
constexpr int staySpeech = 16;
constexpr std::int64_t startLookBack = 35;
constexpr std::int64_t closingFrames = 80;
constexpr std::int64_t endLookBack = 70;
constexpr std::int64_t longestSegment = 6000;
constexpr std::int64_t frameMs = 10;

// A missing feature and one that holds no array fail alike, with the caller's message, so the
// returned pointer is never null.
std::shared_ptr<MLMultiArray> output(const platform::coreml::MLFeatureProvider& features, const std::string& name,
                                     const std::string& message) {
    const auto value = features.featureValue(name);
    if (!value || !value->multiArrayValue()) throw ASRError::processingFailed(message);
    return value->multiArrayValue();
}

// The array in `slot` when it has this shape, else a new one put there (contents undefined).
std::shared_ptr<MLMultiArray> reusable(std::shared_ptr<MLMultiArray>& slot, const std::vector<std::int64_t>& shape) {
    if (!slot || slot->shape() != shape) slot = MLMultiArray::make(shape, MLMultiArrayDataType::float32);
    return slot;
}

bool packedFloats(const MLMultiArray& array) {
    return array.dataType() == MLMultiArrayDataType::float32 && array.isPacked();
}

}  // namespace

std::unique_ptr<FsmnVadManager> FsmnVadManager::load(const DownloadProgress::Handler& progressHandler,
                                                     std::stop_token stop) {
    return std::make_unique<FsmnVadManager>(
        FsmnVadModels::load(FsmnVadModels::download(false, progressHandler, std::move(stop))));
}

FsmnVadManager::FsmnVadManager(FsmnVadModels models) : models_(std::move(models)) {}

std::vector<FsmnVadSegment> FsmnVadManager::detect(const platform::foundation::Url& audioURL) {
    // Taken here and not by calling the other overload after conversion under the lock: std::mutex
    // is not recursive.
    std::lock_guard lock(mutex_);
    const auto samples = AudioConverter().resampleAudioFile(audioURL);
    return decide(silenceProbabilities(samples));
}

std::vector<FsmnVadSegment> FsmnVadManager::detect(std::span<const float> audio) {
    std::lock_guard lock(mutex_);
    return decide(silenceProbabilities(audio));
}

std::vector<float> FsmnVadManager::silenceProbabilities(std::span<const float> audio) {
    std::vector<float> frames;
    const auto count = static_cast<std::int64_t>(audio.size());
    std::int64_t start = 0;
    bool firstRun = true;
    while (start < count) {
        const std::int64_t length = std::min(runSamples, count - start);
        const auto run = chunkSilence(audio.subspan(static_cast<std::size_t>(start), static_cast<std::size_t>(length)));
        // Every later run starts two frames early; those two were counted already.
        const std::size_t drop = firstRun ? 0 : overlapFrames;
        // A tail too short to give more than the two repeated frames adds nothing, and the scan is
        // over.
        if (run.size() <= drop) break;
        frames.insert(frames.end(), run.begin() + static_cast<std::ptrdiff_t>(drop), run.end());
        if (start + length >= count) break;
        // The next run starts at the second-last frame kept, so dropping its first two frames
        // keeps the list aligned with the audio. After 3,050 frames it starts at sample 487,680,
        // frame 3,048, and its frame 2 becomes entry 3,050. The 2 here must equal overlapFrames.
        const std::int64_t next = frameSamples * (static_cast<std::int64_t>(frames.size()) - 2);
        // A front end with fewer frames than its audio would hold could send the scan back
        // over the same samples for ever; it ends instead, with what it has.
        if (next <= start) break;
        start = next;
        firstRun = false;
    }
    return frames;
}

std::vector<float> FsmnVadManager::chunkSilence(std::span<const float> run) {
    const auto n = static_cast<std::int64_t>(run.size());
    const auto waveform = reusable(waveform_, {1, n});
    // The front end is fed samples on the 16-bit scale, so 0.5 becomes 16,384.
    std::transform(run.begin(), run.end(), static_cast<float*>(waveform->dataPointer()),
                   [](float sample) { return sample * fullScale; });
    const auto front = compatPrediction(*models_.preprocessor,
                                        platform::coreml::MLDictionaryFeatureProvider({{"waveform", MLFeatureValue(waveform)}}));
    const auto features = output(*front, "features", "FSMN-VAD preprocessor produced no `features`");
    if (features->shape().size() != 3 || features->shape()[2] != featureWidth) {
        throw ASRError::processingFailed("FSMN-VAD preprocessor output `features` has the shape " +
                                         detail::shapeListText(features->shape()) + ", expected [1, frames, 400]");
    }
    const std::int64_t frames = features->shape()[1];
    // No frames means nothing to score; the empty result makes silenceProbabilities stop.
    if (frames == 0) return {};
    if (frames > buckets.back()) {
        throw ASRError::processingFailed("FSMN-VAD preprocessor produced more frames than the largest bucket");
    }
    // The check above guarantees a match, so the iterator can be dereferenced. 512 frames take the
    // bucket of 512, 513 the one of 1,024.
    const std::int64_t bucket = *std::find_if(buckets.begin(), buckets.end(), [&](auto b) { return b >= frames; });

    // The features, then zeros up to the bucket.
    const auto feats = reusable(feats_, {1, bucket, featureWidth});
    auto* padded = static_cast<float*>(feats->dataPointer());
    const std::int64_t values = frames * featureWidth;
    if (packedFloats(*features)) {
        const auto* data = static_cast<const float*>(features->dataPointer());
        std::copy(data, data + values, padded);
    } else {
        // Other element types or a layout with gaps cannot be copied as one block, so each element
        // is read by its index and converted.
        for (std::int64_t i = 0; i < values; ++i) padded[i] = static_cast<float>(features->value(i));
    }
    // A reused array still holds the features of an earlier run, so the rest has to be cleared
    // each time.
    std::fill(padded + values, padded + bucket * featureWidth, 0.0f);

    const auto scored =
        compatPrediction(*models_.scorer, platform::coreml::MLDictionaryFeatureProvider({{"feats", MLFeatureValue(feats)}}));
    const auto scores = output(*scored, "scores", "FSMN-VAD scorer produced no `scores`");
    // These bounds cover each index read below, the largest being classes * (frames - 1). Rows for
    // the padding may be present and are ignored.
    if (scores->shape().size() != 3 || scores->shape()[1] < frames || scores->shape()[2] < 1) {
        throw ASRError::processingFailed("FSMN-VAD scorer output `scores` has the shape " +
                                         detail::shapeListText(scores->shape()) + ", expected [1, " +
                                         std::to_string(bucket) + ", classes]");
    }
    const std::int64_t classes = scores->shape()[2];
    std::vector<float> silence(static_cast<std::size_t>(frames));
    if (packedFloats(*scores)) {
        const auto* data = static_cast<const float*>(scores->dataPointer());
        // Class 0 of each frame is taken as its silence probability; with 5 classes, frame 2 is
        // read at index 10.
        for (std::int64_t i = 0; i < frames; ++i) silence[static_cast<std::size_t>(i)] = data[classes * i];
    } else {
        for (std::int64_t i = 0; i < frames; ++i) {
            silence[static_cast<std::size_t>(i)] = static_cast<float>(scores->value(classes * i));
        }
    }
    return silence;
}

// A segment opens when the window enters speech and closes after 80 consecutive frames outside it,
// at 6,000 frames, or at the end of the audio. Empty input gives no segments.
std::vector<FsmnVadSegment> FsmnVadManager::decide(const std::vector<float>& silence) {
    std::array<int, window> ring{};
    std::size_t oldest = 0;
    int speechFlags = 0;
    bool windowSpeech = false;
    bool open = false;
    std::int64_t start = 0;
    std::int64_t outside = 0;  // consecutive frames outside the window's speech state
    std::vector<FsmnVadSegment> segments;

    const auto frameCount = static_cast<std::int64_t>(silence.size());
    for (std::int64_t i = 0; i < frameCount; ++i) {
        const int flag = silence[static_cast<std::size_t>(i)] <= speechAtMost ? 1 : 0;  // NaN: 0
        // Keeps the sum of the last 20 flags without recounting: the slot about to be overwritten
        // holds the flag from 20 frames ago. The ring starts as zeros, so frame 14 is the earliest
        // that can reach 15.
        speechFlags += flag - ring[oldest];
        ring[oldest] = flag;
        oldest = (oldest + 1) % window;

        const bool wasSpeech = windowSpeech;
        // A count of 15 enters speech but does not hold it, as staying takes 16; a count steady at
        // 15 therefore alternates between the states.
        windowSpeech = windowSpeech ? speechFlags >= staySpeech : speechFlags >= enterSpeech;

        if (!open) {
            if (!wasSpeech && windowSpeech) {
                open = true;
                // Reaches back before the window filled: an onset seen at frame 100 starts at
                // frame 65, or 650 ms, and one before frame 35 starts at 0.
                start = std::max<std::int64_t>(i - startLookBack, 0);
                outside = 0;
            }
            continue;
        }
        outside = windowSpeech ? 0 : outside + 1;
        if (outside >= closingFrames) {
            // If frame 200 is the first outside, the count reaches 80 at frame 279 and the segment
            // ends at frame 209, or 2,090 ms. A following segment starts at least 35 frames after
            // that end.
            segments.push_back({start * frameMs, (i - endLookBack) * frameMs});
            open = false;
        } else if (i - start >= longestSegment) {
            segments.push_back({start * frameMs, i * frameMs});
            open = false;
            // Opening needs a change from non-speech to speech, so without this reset continuing
            // speech would not open another segment. With 15 flags still set, the next frame opens
            // one whose start lies 34 frames before this cut.
            windowSpeech = false;  // the ring keeps its flags
        }
    }
    // Speech still open when the audio ends runs to the last frame, with no look-back taken off.
    if (open) segments.push_back({start * frameMs, frameCount * frameMs});
    return segments;
}

}  // namespace aurivox
