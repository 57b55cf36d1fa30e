#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "aurivox/diarizer/ChunkEmbedding.h"
#include "aurivox/diarizer/DiarizationResult.h"
#include "aurivox/diarizer/offline/OfflineDiarizerConfig.h"
#include "aurivox/diarizer/offline/OfflineDiarizerModels.h"
#include "aurivox/diarizer/offline/PreparedDiarization.h"
#include "aurivox/diarizer/offline/SegmentationOutput.h"
#include "aurivox/diarizer/offline/TimedEmbedding.h"
#include "aurivox/diarizer/offline/VBxOutput.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/AudioSampleSource.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLModelConfiguration.h"
#include "platform/foundation/Url.h"

namespace aurivox {

// The offline speaker diarizer: a whole recording (samples, a sample source or a file) in,
// timed speaker segments out. Preparation runs the windowed segmentation and the embedding
// extraction side by side on two threads joined by a stream of segmented windows; clustering
// (agglomerative warm start, VBx, speaker-count constraints, assignment per window) and the
// segment reconstruction follow on the caller's thread.
//
// Holds no lock: one caller drives one manager at a time. The progress callback runs on the
// segmentation thread. Every `stop` token reaches both preparation threads.
class OfflineDiarizerManager final {
public:
    // Completed windows and total windows.
    using ProgressCallback = std::function<void(std::int64_t completed, std::int64_t total)>;

    explicit OfflineDiarizerManager(OfflineDiarizerConfig config = OfflineDiarizerConfig::defaultConfig());

    const OfflineDiarizerConfig& config() const { return config_; }
    bool hasModels() const { return models_.has_value(); }
    const std::optional<OfflineDiarizerModels>& models() const { return models_; }

    // Installs a model set (replacing any earlier one) without warming it up.
    void initialize(OfflineDiarizerModels models);

    // Makes sure a warmed-up model set is installed: skipped when one is and no reload is
    // forced; a forced reload deletes the cached repository first. A failed load purges the
    // repository and loads once more; only that second failure is thrown, and the installed
    // set (if any) stays. `directory` is the models root (the package's when absent).
    void prepareModels(const std::optional<std::filesystem::path>& directory = std::nullopt,
                       const std::optional<platform::coreml::MLModelConfiguration>& configuration = std::nullopt,
                       bool forceRedownload = false, std::stop_token stop = {});

    // Samples, mono at config().segmentation.sampleRate.
    DiarizationResult process(std::vector<float> audio, const ProgressCallback& progressCallback = {},
                              std::stop_token stop = {});
    DiarizationResult process(std::shared_ptr<const AudioSampleSource> audioSource, double audioLoadingSeconds,
                              const ProgressCallback& progressCallback = {}, std::stop_token stop = {});
    // Any audio file the platform decodes, converted into a temporary memory-mapped file that
    // is removed again before this returns or throws.
    DiarizationResult process(const platform::foundation::Url& fileURL, const ProgressCallback& progressCallback = {},
                              std::stop_token stop = {});

    // The first half: validation, models, segmentation and extraction. Both threads have
    // ended when this returns or throws; only the first error leaves.
    PreparedDiarization prepare(std::vector<float> audio, const ProgressCallback& progressCallback = {},
                                std::stop_token stop = {});
    PreparedDiarization prepare(std::shared_ptr<const AudioSampleSource> audioSource, double audioLoadingSeconds,
                                const ProgressCallback& progressCallback = {}, std::stop_token stop = {});

    // The second half, on the caller's thread: centroids, assignments, segments, the optional
    // export and the timings. Loads nothing: without models it throws modelNotLoaded.
    DiarizationResult cluster(const PreparedDiarization& prepared) const;

private:
    friend struct OfflineDiarizerManagerTestAccess;

    void prewarmModelsIfNeeded(const OfflineDiarizerModels& models) const;
    void prewarmSegmentationModel(const platform::coreml::MLModel& model) const;
    void prewarmEmbeddingStack(const OfflineDiarizerModels& models) const;
    static void purgeDiarizerRepo(const std::filesystem::path& root);
    void exportEmbeddings(const std::vector<TimedEmbedding>& embeddings, const std::vector<std::int64_t>& assignments,
                          const std::string& path) const;

    // The clustering stage's steps.
    static std::vector<std::size_t> selectTrainingEmbeddings(const std::vector<TimedEmbedding>& timedEmbeddings);
    static std::vector<std::vector<double>> computeCentroids(const std::vector<std::vector<double>>& trainingEmbeddings,
                                                             const VBxOutput& vbxOutput,
                                                             const std::vector<std::int64_t>& initialClusters);
    static std::vector<std::vector<double>> computeCentroidsFromClusters(
        const std::vector<std::vector<double>>& embeddings, const std::vector<std::int64_t>& clusters);
    static std::vector<std::vector<double>> computeFallbackCentroids(const std::vector<std::vector<double>>& embeddings);
    static std::vector<std::vector<double>> centroidScores(const std::vector<std::vector<double>>& embeddingFeatures,
                                                           const std::vector<std::vector<double>>& centroids);
    static std::vector<std::int64_t> assignEmbeddings(const std::vector<std::vector<double>>& embeddingFeatures,
                                                      const std::vector<std::vector<double>>& centroids);
    static std::vector<std::vector<std::int64_t>> buildChunkAssignments(const SegmentationOutput& segmentation,
                                                                        const std::vector<TimedEmbedding>& timedEmbeddings,
                                                                        const std::vector<std::int64_t>& assignments,
                                                                        std::int64_t clusterCount);
    static std::vector<ChunkEmbedding> buildPublicChunkEmbeddings(const std::vector<TimedEmbedding>& timedEmbeddings,
                                                                  const std::vector<std::int64_t>& assignments,
                                                                  const AppLogger& logger);

    AppLogger logger_;
    OfflineDiarizerConfig config_;
    std::optional<OfflineDiarizerModels> models_;
};

}  // namespace aurivox
