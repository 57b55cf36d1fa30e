/*
 * Cuts audio into fixed-size chunks and, for each, runs segmentation, speaker embedding and
 * speaker assignment, then collects the timed segments. initialize() must supply the models first;
 * a run without them throws notInitialized. Speaker identities live in speakerManager_, which is
 * shared by the chunks and by successive calls, so the order of chunks affects the ids.
 * extractSpeakerEmbedding() is a separate path that embeds a whole clip as one speaker and leaves
 * that database alone.
 */
#include "aurivox/diarizer/DiarizerManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <new>

#include "aurivox/diarizer/DiarizerError.h"
#include "aurivox/diarizer/detail/ChunkSegments.h"
#include "aurivox/shared/LogCategory.h"

namespace aurivox {

namespace {

using Clock = std::chrono::steady_clock;

// Equals the default minActiveFramesCount but does not follow the configuration.
constexpr float singleEmbeddingActivityThreshold = 10.0f;
// Chunk sizes beyond this cannot be held in memory anyway; it keeps the arithmetic exact.
constexpr double largestChunkSize = 9.0e15;

// The steady clock keeps durations unaffected by changes to the system time.
double diarizerManagerSecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// seconds x sampleRate, the seconds taken to the nearest whole number (halves away from
// zero) first; the field is named when the result cannot work.
std::int64_t samplesOf(float seconds, int sampleRate, const char* field) {
    if (!std::isfinite(seconds)) {
        throw DiarizerError::processingFailed(std::string(field) + " must be a finite number of seconds");
    }
    // Works in double: 2.5 seconds at 16000 Hz round to 3 and give 48000 samples, while 0.4
    // seconds give 0.
    const double size = std::round(static_cast<double>(seconds)) * sampleRate;
    // The limit lies below 2^53, where doubles still hold every whole number, so the cast is exact
    // and the later subtraction fits in 64 bits.
    if (std::abs(size) > largestChunkSize) {
        throw DiarizerError::processingFailed(std::string(field) + " is too large");
    }
    return static_cast<std::int64_t>(size);
}

}  // namespace

// With the default clusteringThreshold of 0.7, the speaker database gets about 0.84 for assignment
// and 0.56 for embedding updates.
DiarizerManager::DiarizerManager(const DiarizerConfig& config)
    : logger_(LogCategory::diarizerManager),
      config_(config),
      speakerManager_(config.clusteringThreshold * 1.2f, config.clusteringThreshold * 0.8f, config.minSpeechDuration,
                      config.minEmbeddingUpdateDuration) {}

// Null before initialize() and after cleanup().
std::shared_ptr<platform::coreml::MLModel> DiarizerManager::segmentationModel() const {
    return models_ ? models_->segmentationModel : nullptr;
}

// models_ is set last, so if creating the extractor throws, the previous models stay in place.
// Known speakers are not reset here.
void DiarizerManager::initialize(DiarizerModels models) {
    logger_.info("Initializing diarization system");
    embeddingExtractor_ = std::make_shared<EmbeddingExtractor>(models.embeddingModel);
    logger_.info("EmbeddingExtractor initialized with embedding model");
    models_ = std::move(models);
}

// Later diarization calls throw notInitialized until initialize() runs again. The speaker database
// is kept.
void DiarizerManager::cleanup() {
    models_.reset();
    logger_.info("Diarization resources cleaned up");
}

// atTime is the position of the first sample on the caller's timeline, in seconds, and shifts the
// times handed to each chunk.
DiarizationResult DiarizerManager::performCompleteDiarization(std::span<const float> samples, int sampleRate,
                                                              double atTime, const ProgressHandler& progressHandler) {
    if (!models_) throw DiarizerError::notInitialized();
    if (sampleRate <= 0) throw DiarizerError::processingFailed("sampleRate must be above 0");
    const std::int64_t chunkSize = samplesOf(config_.chunkDuration, sampleRate, "chunkDuration");
    const std::int64_t overlap = samplesOf(config_.chunkOverlap, sampleRate, "chunkOverlap");
    if (chunkSize < 0) throw DiarizerError::processingFailed("chunkDuration must not be negative");
    const std::int64_t step = chunkSize - overlap;
    // A zero step would repeat the same start forever. Rounding counts: 10 and 9.6 seconds both
    // become 10 and end here. A negative step passes, but the loop below then never runs.
    if (step == 0) throw DiarizerError::processingFailed("chunkOverlap must differ from chunkDuration");

    // Allocated once and reused for each chunk; running out of memory is reported as a
    // DiarizerError.
    std::vector<float> buffer;
    try {
        buffer.assign(static_cast<std::size_t>(std::max<std::int64_t>(chunkSize, 1)), 0.0f);
    } catch (const std::bad_alloc&) {
        throw DiarizerError::memoryAllocationFailed();
    }
    std::vector<TimedSpeakerSegment> segments;
    ChunkTimings sums;

    const auto total = static_cast<std::int64_t>(samples.size());
    // For 25 seconds at 16000 Hz with 10-second chunks and no overlap, the starts are 0, 160000
    // and 320000; the last chunk has 80000 samples. Progress goes 0.4, 0.8, 1.0.
    for (std::int64_t start = 0; step > 0 && start < total; start += step) {
        const std::int64_t length = std::min(total - start, chunkSize);
        const double chunkStartTime = atTime + static_cast<double>(start) / static_cast<double>(sampleRate);
        auto chunk = processChunkWithSpeakerTracking(samples.subspan(start, length), buffer, chunkSize,
                                                     chunkStartTime);
        segments.insert(segments.end(), std::make_move_iterator(chunk.segments.begin()),
                        std::make_move_iterator(chunk.segments.end()));
        if (progressHandler) {
            progressHandler(static_cast<double>(std::min(start + step, total)) / static_cast<double>(total));
        }
        sums.segmentation += chunk.timings.segmentation;
        sums.embeddingExtraction += chunk.timings.embeddingExtraction;
        sums.speakerClustering += chunk.timings.speakerClustering;
        if (start > total - step) break;  // the next start would not fit in 64 bits or lie past the end
    }
    // Sent for empty input too, where the loop reports nothing.
    if (progressHandler) progressHandler(1.0);

    const auto postProcessingStart = Clock::now();
    const double postProcessing = diarizerManagerSecondsSince(postProcessingStart);

    if (!config_.debugMode) return DiarizationResult(std::move(segments));

    std::map<std::string, std::vector<float>> database;
    // Taken after the last chunk; it can include speakers from earlier calls, since nothing here
    // clears the database.
    for (const auto& [id, speaker] : speakerManager_.speakerDatabase()) database[id] = speaker.currentEmbedding;
    const PipelineTimings timings(models_->compilationDuration, 0, sums.segmentation, sums.embeddingExtraction,
                                  sums.speakerClustering, postProcessing);
    return DiarizationResult(std::move(segments), std::move(database), std::nullopt, timings);
}

// Index s means the same local speaker in masks, embeddings, activities and speakerIds, and it
// holds only within this chunk; assignSpeaker() links it to an id that lasts across chunks.
DiarizerManager::ChunkResult DiarizerManager::processChunkWithSpeakerTracking(std::span<const float> chunk,
                                                                              std::vector<float>& buffer,
                                                                              std::int64_t chunkSize,
                                                                              double chunkStartTime) {
    ChunkResult result;
    const auto start = Clock::now();
    if (static_cast<std::int64_t>(buffer.size()) != chunkSize) buffer.assign(static_cast<std::size_t>(chunkSize), 0.0f);
    // Clears the previous chunk's samples, so a short last chunk is followed by silence up to
    // chunkSize.
    std::fill(buffer.begin(), buffer.end(), 0.0f);
    std::copy_n(chunk.begin(), std::min<std::size_t>(buffer.size(), chunk.size()), buffer.begin());
    const std::span<const float> audio(buffer.data(), static_cast<std::size_t>(chunkSize));

    const auto segmentation =
        segmentationProcessor_.getSegments(audio, *models_->segmentationModel, segmentationInputLength).first;
    result.timings.segmentation = diarizerManagerSecondsSince(start);

    const auto embeddingStart = Clock::now();
    if (!embeddingExtractor_) throw DiarizerError::notInitialized();
    // A segmentation without frames or speaker values gives the chunk nothing to assign.
    if (segmentation.empty() || segmentation[0].empty() || segmentation[0][0].empty()) return result;
    const Frames& frames = segmentation[0];
    const std::size_t speakers = frames[0].size();

    // Overlapped frames never reach the embedding.
    const auto masks = detail::overlapFreeMasks(frames);
    const auto embeddings = embeddingExtractor_->getEmbeddings(audio, masks, config_.minActiveFramesCount);
    result.timings.embeddingExtraction = diarizerManagerSecondsSince(embeddingStart);

    const auto clusteringStart = Clock::now();
    const auto activities = calculateSpeakerActivities(frames);
    // One local speaker after another: each assignment changes the database the next sees.
    std::vector<std::string> speakerIds(speakers);
    for (std::size_t s = 0; s < speakers; ++s) {
        // The comparison is strict: at the default of 10, an activity of exactly 10 is skipped.
        // Written as a negation, it also skips NaN. The size test guards the embedding access
        // below.
        if (!(activities[s] > config_.minActiveFramesCount) || s >= embeddings.size()) continue;
        if (!AudioValidation::validateEmbedding(embeddings[s])) continue;
        // Summed frame activity times the frame step gives the speech duration in seconds.
        const auto speaker =
            speakerManager_.assignSpeaker(embeddings[s], activities[s] * static_cast<float>(frameStep));
        // Without an assignment the id stays an empty string, and is passed on that way.
        if (speaker) speakerIds[s] = speaker->id();
    }
    result.timings.speakerClustering = diarizerManagerSecondsSince(clusteringStart);

    // Starting the window at chunkStartTime puts the segments on the caller's timeline, not the
    // chunk's.
    result.segments = createTimedSegments(frames, detail::SlidingWindow{chunkStartTime, windowDuration, frameStep}, embeddings,
                                          speakerIds, activities);
    return result;
}

std::vector<float> DiarizerManager::calculateSpeakerActivities(const Frames& frames) {
    return detail::speakerActivities(frames);
}

std::vector<TimedSpeakerSegment> DiarizerManager::createTimedSegments(
    const Frames& frames, const detail::SlidingWindow& window, const std::vector<std::vector<float>>& embeddings,
    const std::vector<std::string>& speakerIds, const std::vector<float>& activities) const {
    return detail::timedSegments(frames, window, embeddings, speakerIds, activities, config_.minActiveFramesCount,
                                 config_.minSpeechDuration);
}

// Gives the extractor a single mask of ones, so each frame counts as this one speaker. The mask
// length comes from the segmentation model's declared output: a shape of [1, 589, 7] would give
// 589 ones. The samples are passed as they are, without chunking or padding.
std::vector<float> DiarizerManager::extractSpeakerEmbedding(std::span<const float> samples) {
    if (!embeddingExtractor_ || !models_) throw DiarizerError::notInitialized();
    const auto& outputs = models_->segmentationModel->modelDescription().outputDescriptionsByName;
    const auto segments = outputs.find("segments");
    // Checked from left to right, so the shape is read only when present. Requiring at least 1
    // also keeps a negative size from wrapping in the cast below.
    if (segments == outputs.end() || !segments->second.multiArrayConstraint ||
        segments->second.multiArrayConstraint->shape.size() < 2 || segments->second.multiArrayConstraint->shape[1] < 1) {
        throw DiarizerError::processingFailed("Cannot determine segmentation frame count from model output shape");
    }
    const auto frameCount = static_cast<std::size_t>(segments->second.multiArrayConstraint->shape[1]);
    const auto embeddings =
        embeddingExtractor_->getEmbeddings(samples, {std::vector<float>(frameCount, 1.0f)}, singleEmbeddingActivityThreshold);
    if (embeddings.empty()) throw DiarizerError::embeddingExtractionFailed();
    return embeddings.front();
}

bool DiarizerManager::validateEmbedding(const std::vector<float>& embedding) const {
    return AudioValidation::validateEmbedding(embedding);
}

AudioValidationResult DiarizerManager::validateAudio(std::span<const float> samples) const {
    return AudioValidation::validateAudio(samples);
}

// Fills the same database that chunk processing assigns from, so call it before diarizing audio
// that should be matched to these speakers.
void DiarizerManager::initializeKnownSpeakers(const std::vector<Speaker>& speakers) {
    speakerManager_.initializeKnownSpeakers(speakers, SpeakerInitializationMode::skip, true);
}

}  // namespace aurivox
