/*
 * Runs offline diarization in two stages: prepare turns audio into segmentation and embeddings,
 * and cluster turns that record into the result. The process overloads differ only in where the
 * audio comes from and end in the same two calls. Models live in models_, filled by initialize or
 * on demand by prepareModels, which retries a failed load once after clearing the cached folder.
 * Within prepare, one thread segments windows and streams them to a second that extracts
 * embeddings, so the two overlap in time. An error in either worker stops both and is rethrown to
 * the caller.
 */
#include "aurivox/diarizer/offline/OfflineDiarizerManager.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <mutex>
#include <stop_token>
#include <system_error>
#include <thread>
#include <utility>

#include "aurivox/diarizer/detail/NumberArrays.h"
#include "aurivox/diarizer/offline/OfflineDiarizationError.h"
#include "aurivox/diarizer/offline/PLDATransform.h"
#include "aurivox/diarizer/offline/detail/Formatted.h"
#include "aurivox/diarizer/offline/extraction/OfflineEmbeddingExtractor.h"
#include "aurivox/diarizer/offline/segmentation/OfflineSegmentationProcessor.h"
#include "aurivox/shared/ArrayAudioSampleSource.h"
#include "aurivox/shared/AudioSourceFactory.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/ZeroCopyDiarizerFeatureProvider.h"
#include "aurivox/shared/detail/RecordCoding.h"
#include "platform/coreml/MLMultiArray.h"
#include "platform/foundation/CancellationError.h"
#include "platform/foundation/DecimalText.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/LocalizedDescription.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using platform::foundation::decimalText;
using platform::foundation::localizedDescription;
using Clock = std::chrono::steady_clock;

// Uses the steady clock, so adjusting the system time does not distort the measured durations.
double offlineDiarizerManagerSecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// An absolute, lexically normal folder path without a trailing separator.
fs::path standardized(const fs::path& folder) {
    fs::path path = fs::absolute(folder).lexically_normal();
    // A normalized path such as "/models/" has an empty filename, and its parent is "/models". The
    // root is left alone because it has no shorter form.
    if (!path.has_filename() && path != path.root_path()) path = path.parent_path();
    return path;
}

// The repository folder under the models root: the remote name without "-coreml".
std::string diarizerRepoFolderName() {
    std::string name = "speaker-diarization-coreml";
    const std::string suffix = "-coreml";
    // Erases each occurrence of the suffix, which yields "speaker-diarization". The purge deletes
    // the folder of this name, so it must match the one the models are loaded from.
    for (auto at = name.find(suffix); at != std::string::npos; at = name.find(suffix)) name.erase(at, suffix.size());
    return name;
}

// Whether a failed load was the caller's cancellation, which must not cost the cached models.
bool isCancellation(const std::exception_ptr& error, const std::stop_token& stop) {
    // The token is looked at first because a stopped load may end in some other error type.
    if (stop.stop_requested()) return true;
    // An exception_ptr can only be inspected by rethrowing it, so the type test is done with catch
    // clauses. The pointer must not be null.
    try {
        std::rethrow_exception(error);
    } catch (const platform::foundation::CancellationError&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

OfflineDiarizerManager::OfflineDiarizerManager(OfflineDiarizerConfig config)
    : logger_(LogCategory::offlineDiarizerManager), config_(std::move(config)) {}

// Replaces whatever models were held before; prepareModels then skips loading unless a reload is
// forced.
void OfflineDiarizerManager::initialize(OfflineDiarizerModels models) {
    models_ = std::move(models);
    logger_.info("Offline diarizer models initialized");
}

// Loads the models at most twice. A first failure that is not a cancellation clears the cached
// folder and loads again; a second failure goes to the caller. A forced reload clears the folder
// before the first attempt as well.
void OfflineDiarizerManager::prepareModels(const std::optional<fs::path>& directory,
                                           const std::optional<platform::coreml::MLModelConfiguration>& configuration,
                                           bool forceRedownload, std::stop_token stop) {
    if (!forceRedownload && models_) {
        logger_.debug("Offline diarizer models already prepared; skipping load");
        return;
    }
    const fs::path root = standardized(directory ? *directory : OfflineDiarizerModels::defaultModelsDirectory());
    if (forceRedownload) {
        try {
            // A failed purge is only logged, and the load below still goes ahead with whatever
            // remains in the folder.
            purgeDiarizerRepo(root);
        } catch (...) {
            logger_.warning("Failed to purge diarizer cache during forced reload: " +
                            localizedDescription(std::current_exception()));
        }
    }

    std::exception_ptr firstError;
    try {
        OfflineDiarizerModels loaded = OfflineDiarizerModels::load(root, configuration, {}, stop);
        // The models are stored before prewarming, so they stay usable even when the warm-up runs
        // fail.
        initialize(loaded);
        prewarmModelsIfNeeded(loaded);
        logger_.info("Offline diarizer models loaded from " + root.string());
        return;
    } catch (...) {
        firstError = std::current_exception();
    }
    // A cancelled load leaves the cache alone: purging it would throw away finished downloads.
    if (isCancellation(firstError, stop)) std::rethrow_exception(firstError);

    logger_.error("Initial offline diarizer model load failed: " + localizedDescription(firstError));
    logger_.info("Attempting fallback download and compilation");
    try {
        // Without this the second attempt would find the same cached files that the first one
        // failed on. If the removal fails, the load is tried all the same.
        purgeDiarizerRepo(root);
    } catch (...) {
        logger_.warning("Failed to remove cached diarizer repo before fallback: " +
                        localizedDescription(std::current_exception()));
    }
    try {
        OfflineDiarizerModels loaded = OfflineDiarizerModels::load(root, configuration, {}, stop);
        initialize(loaded);
        prewarmModelsIfNeeded(loaded);
        logger_.info(detail::formatted("Fallback download + compile completed in %.2fs at ", loaded.compilationDuration) +
                     root.string());
    } catch (...) {
        // The caller receives this second error; the first one appears only in the log.
        logger_.error("Fallback offline diarizer model load failed: " + localizedDescription(std::current_exception()));
        throw;
    }
}

void OfflineDiarizerManager::purgeDiarizerRepo(const fs::path& root) {
    const fs::path folder = root / diarizerRepoFolderName();
    std::error_code error;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // present and gets removed.
    if (!fs::exists(fs::symlink_status(folder, error))) return;
    // remove_all deletes a symbolic link without following it, so the target of a linked folder is
    // kept.
    fs::remove_all(folder, error);
    if (error) throw platform::foundation::FileError("remove", folder, error.value());
}

// Each warm-up has its own try block, so a failure in one does not skip the other. Swallowing the
// errors matters: prepareModels calls this inside its own try blocks, where an escaping error
// would count as a failed load and cause a purge and a new download.
void OfflineDiarizerManager::prewarmModelsIfNeeded(const OfflineDiarizerModels& models) const {
    auto start = Clock::now();
    try {
        prewarmSegmentationModel(*models.segmentationModel);
        logger_.debug(detail::formatted("Segmentation model prewarmed in %.3fs", offlineDiarizerManagerSecondsSince(start)));
    } catch (...) {
        logger_.debug("Segmentation prewarm skipped: " + localizedDescription(std::current_exception()));
    }
    start = Clock::now();
    try {
        prewarmEmbeddingStack(models);
        logger_.debug(detail::formatted("Embedding stack prewarmed in %.3fs", offlineDiarizerManagerSecondsSince(start)));
    } catch (...) {
        logger_.debug("Embedding prewarm skipped: " + localizedDescription(std::current_exception()));
    }
}

void OfflineDiarizerManager::prewarmSegmentationModel(const platform::coreml::MLModel& model) const {
    // The shape holds one window of the configured length, 160,000 samples by default, so the
    // warm-up run has the same input size as that window.
    const auto audio = platform::coreml::MLMultiArray::make({1, 1, config_.samplesPerWindow()},
                                                            platform::coreml::MLMultiArrayDataType::float32);
    model.prediction(ZeroCopyDiarizerFeatureProvider({{"audio", platform::coreml::MLFeatureValue(audio)}}));
}

// Runs the extractor once over a window of silence with a minimal hand-made segmentation, and
// drops the result.
void OfflineDiarizerManager::prewarmEmbeddingStack(const OfflineDiarizerModels& models) const {
    const OfflineEmbeddingExtractor extractor(models.fbankModel, models.embeddingModel,
                                              PLDATransform(models.pldaRhoModel, models.pldaPsi), config_);
    SegmentationOutput segmentation;
    // One chunk, one frame and one speaker with full weight; the nesting depth and the three
    // counts below must agree.
    segmentation.logProbs = {{{0.0f}}};
    segmentation.speakerWeights = {{{1.0f}}};
    segmentation.numChunks = 1;
    segmentation.numFrames = 1;
    segmentation.numSpeakers = 1;
    segmentation.chunkOffsets = {0.0};
    // The single frame spans the whole window, 10 s by default, and the floor keeps the duration
    // above zero.
    segmentation.frameDuration = std::max(config_.segmentation.windowDurationSeconds, 0.001);
    extractor.extractEmbeddings(std::vector<float>(static_cast<std::size_t>(config_.samplesPerWindow()), 0.0f),
                                segmentation);
}

DiarizationResult OfflineDiarizerManager::process(std::vector<float> audio, const ProgressCallback& progressCallback,
                                                  std::stop_token stop) {
    return cluster(prepare(std::move(audio), progressCallback, stop));
}

DiarizationResult OfflineDiarizerManager::process(std::shared_ptr<const AudioSampleSource> audioSource,
                                                  double audioLoadingSeconds, const ProgressCallback& progressCallback,
                                                  std::stop_token stop) {
    return cluster(prepare(std::move(audioSource), audioLoadingSeconds, progressCallback, stop));
}

DiarizationResult OfflineDiarizerManager::process(const platform::foundation::Url& fileURL,
                                                  const ProgressCallback& progressCallback, std::stop_token stop) {
    // A configuration that cannot work fails before the file is converted.
    config_.validate();
    const AudioSourceFactory factory;
    auto made = factory.makeDiskBackedSource(fileURL, static_cast<int>(config_.segmentation.sampleRate));
    const auto source = std::make_shared<DiskBackedAudioSampleSource>(std::move(made.source));
    // Releases the disk-backed source on return and on a throw alike. It is declared after source
    // and so destroyed before it, and the return expression, clustering included, has finished by
    // then.
    struct Cleanup {
        const DiskBackedAudioSampleSource& source;
        ~Cleanup() { source.cleanup(); }
    } cleanup{*source};
    return cluster(prepare(source, made.loadDuration, progressCallback, stop));
}

PreparedDiarization OfflineDiarizerManager::prepare(std::vector<float> audio, const ProgressCallback& progressCallback,
                                                    std::stop_token stop) {
    // Samples already in memory took no loading time, hence the 0.
    return prepare(std::make_shared<ArrayAudioSampleSource>(std::move(audio)), 0, progressCallback, stop);
}

// Validates, makes sure models are present, then runs the two workers and gathers their results.
// It returns only after both threads have ended, so their references to locals stay valid.
PreparedDiarization OfflineDiarizerManager::prepare(std::shared_ptr<const AudioSampleSource> audioSource,
                                                    double audioLoadingSeconds, const ProgressCallback& progressCallback,
                                                    std::stop_token stop) {
    config_.validate();
    // Loads from the default folder when no models were set beforehand; load errors pass straight
    // to the caller.
    if (!models_) prepareModels(std::nullopt, std::nullopt, false, stop);
    if (!models_) throw OfflineDiarizationError::modelNotLoaded("offline-diarizer");
    // A null source is treated as empty audio.
    if (!audioSource) audioSource = std::make_shared<ArrayAudioSampleSource>(std::vector<float>{});
    // The workers read this local copy rather than models_.
    const OfflineDiarizerModels models = *models_;
    const AudioSampleSource& source = *audioSource;

    // Taken after any model load, so the wall time reported below leaves loading out.
    const auto start = Clock::now();
    const std::int64_t sampleCount = std::max<std::int64_t>(source.sampleCount(), 0);
    const std::int64_t step = config_.samplesPerStep();
    // Rounds up to whole steps: 80,000 samples at a step of 32,000 give 2 full steps plus a
    // remainder, so 3. Empty audio still counts as 1, which keeps the progress total above zero.
    const std::int64_t total = std::max<std::int64_t>(1, sampleCount / step + (sampleCount % step != 0 ? 1 : 0));

    // The segmentation worker writes windows into the continuation, and the embedding worker reads
    // them from the stream.
    auto [stream, continuation] = SegmentationChunkStream::make();
    // The first error stops the other worker; the caller's token stops both.
    std::stop_source workers;
    // If the caller's token is already stopped, the callback runs right here, and the workers
    // start with a stop requested.
    const std::stop_callback forwardStop(stop, [&workers] { workers.request_stop(); });
    std::mutex errorMutex;
    std::exception_ptr firstError;
    const auto fail = [&](std::exception_ptr error) {
        {
            // The error is recorded before the stop is requested. Otherwise the cancellation that
            // the stop provokes in the other worker could be stored first and hide the real cause.
            std::lock_guard lock(errorMutex);
            if (!firstError) firstError = error;
        }
        workers.request_stop();
        continuation.finish(std::move(error));  // wakes a waiting extractor; later windows are dropped
    };

    std::optional<std::pair<SegmentationOutput, double>> segmentation;
    std::optional<std::pair<std::vector<TimedEmbedding>, double>> embeddings;
    const auto segmentationWork = [&] {
        try {
            const OfflineSegmentationProcessor processor;
            const auto workerStart = Clock::now();
            auto output = processor.process(
                source, *models.segmentationModel, config_,
                [&](const SegmentationChunk& chunk) {
                    // Reported while the workers are still running. Indices start at 0, so the
                    // first of 3 windows is reported as 1 of 3.
                    if (progressCallback) progressCallback(chunk.chunkIndex + 1, total);
                    continuation.yield(chunk);
                    // A stopped pipeline has no consumer any more.
                    return workers.stop_requested() ? SegmentationChunkContinuation::stop
                                                    : SegmentationChunkContinuation::proceed;
                },
                workers.get_token());
            // Ends the stream so that the extractor does not wait for further windows.
            continuation.finish();
            // The optional is filled only after a complete run, which lets the check after the
            // join tell a finished worker from one that ended early.
            segmentation.emplace(std::move(output), offlineDiarizerManagerSecondsSince(workerStart));
        } catch (...) {
            fail(std::current_exception());
        }
    };
    const auto embeddingWork = [&] {
        try {
            // Built inside the try block so that a construction error also reaches fail, and
            // before the timer starts so that setup is not counted as extraction time.
            const OfflineEmbeddingExtractor extractor(models.fbankModel, models.embeddingModel,
                                                      PLDATransform(models.pldaRhoModel, models.pldaPsi), config_);
            const auto workerStart = Clock::now();
            auto list = extractor.extractEmbeddings(source, *stream, workers.get_token());
            embeddings.emplace(std::move(list), offlineDiarizerManagerSecondsSince(workerStart));
        } catch (...) {
            fail(std::current_exception());
        }
    };
    {
        const std::jthread segmentationThread(segmentationWork);
        std::jthread embeddingThread;
        try {
            embeddingThread = std::jthread(embeddingWork);
        } catch (...) {
            // If the second thread cannot start, this stops the segmentation worker, which would
            // otherwise run on with nobody consuming its windows. Leaving the scope then joins it.
            fail(std::current_exception());
        }
    }  // both joined here

    // Both threads have been joined, so firstError can be read without the mutex.
    if (firstError) std::rethrow_exception(firstError);
    if (!segmentation || !embeddings)
        throw OfflineDiarizationError::processingFailed("Offline preparation workers ended without complete results");

    logger_.debug("Segmentation completed in " + decimalText(segmentation->second) + "s (async)");
    logger_.debug("Embedding extraction produced " + std::to_string(embeddings->first.size()) + " vectors in " +
                  decimalText(embeddings->second) + "s (async)");

    PreparedDiarization prepared;
    prepared.audioSource = std::move(audioSource);
    prepared.segmentation = std::move(segmentation->first);
    prepared.timedEmbeddings = std::move(embeddings->first);
    prepared.audioLoadingSeconds = audioLoadingSeconds;
    // The two worker times overlap, so their sum can exceed prepareWallSeconds.
    prepared.segmentationSeconds = segmentation->second;
    prepared.embeddingExtractionSeconds = embeddings->second;
    prepared.prepareWallSeconds = offlineDiarizerManagerSecondsSince(start);
    return prepared;
}

// Writes one JSON record per embedding, pairing embeddings and assignments by index.
void OfflineDiarizerManager::exportEmbeddings(const std::vector<TimedEmbedding>& embeddings,
                                              const std::vector<std::int64_t>& assignments,
                                              const std::string& path) const {
    // Members in the order of the record, not sorted.
    nlohmann::ordered_json records = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < embeddings.size(); ++i) {
        const TimedEmbedding& embedding = embeddings[i];
        nlohmann::ordered_json record;
        record["chunkIndex"] = embedding.chunkIndex;
        record["speakerIndex"] = embedding.speakerIndex;
        record["startFrame"] = embedding.startFrame;
        record["endFrame"] = embedding.endFrame;
        record["startTime"] = detail::finiteNumber(embedding.startTime, "startTime");
        record["endTime"] = detail::finiteNumber(embedding.endTime, "endTime");
        record["embedding256"] = detail::numberArray(embedding.embedding256, "embedding256");
        record["rho128"] = detail::numberArray(embedding.rho128, "rho128");
        // When there are fewer assignments than embeddings, the remaining records get -1: with 3
        // embeddings and 2 assignments, the last one is marked -1.
        record["cluster"] = i < assignments.size() ? assignments[i] : std::int64_t{-1};
        records.push_back(std::move(record));
    }
    // The file is written only once all records are built, so an error while building them leaves
    // an existing file at that path untouched.
    platform::foundation::FileIO::write(path, records.dump());
    logger_.info("Exported " + std::to_string(embeddings.size()) + " embeddings to " + path);
}

}  // namespace aurivox
