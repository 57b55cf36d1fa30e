// The second half of the offline diarizer: from prepared embeddings to centroids, per-window
// assignments, segments, the optional export and the timings.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>

#include "aurivox/diarizer/offline/OfflineDiarizationError.h"
#include "aurivox/diarizer/offline/OfflineDiarizerManager.h"
#include "aurivox/diarizer/offline/PLDATransform.h"
#include "aurivox/diarizer/offline/clustering/AHCClustering.h"
#include "aurivox/diarizer/offline/clustering/ConstrainedClusterAssignment.h"
#include "aurivox/diarizer/offline/clustering/SpeakerCountConstraints.h"
#include "aurivox/diarizer/offline/clustering/VBxClustering.h"
#include "aurivox/diarizer/offline/extraction/OfflineEmbeddingExtractor.h"
#include "aurivox/diarizer/offline/utils/OfflineReconstruction.h"
#include "aurivox/shared/LogCategory.h"
#include "platform/accelerate/BLAS.h"
#include "platform/accelerate/vDSP.h"
#include "platform/foundation/DecimalText.h"

namespace aurivox {
namespace {

using Clock = std::chrono::steady_clock;
using Vectors = std::vector<std::vector<double>>;
namespace vDSP = platform::accelerate::vDSP;
namespace blas = platform::accelerate::BLAS;

// Reads the steady clock, so a change of the system time cannot make a stage look negative or far
// too long.
double offlineDiarizerManagerClusteringSecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Adds weight × vector to the sum (vectors of another length are left out).
void accumulate(std::vector<double>& sum, const std::vector<double>& vector, double weight) {
    // daxpy takes a single length for both arrays, so a vector of another size would be read or
    // written out of bounds without this test.
    if (vector.size() != sum.size() || sum.empty()) return;
    blas::daxpy(sum.size(), weight, vector.data(), 1, sum.data(), 1);
}

// The divisor must not be zero. The callers see to that: computeCentroids divides only by a
// positive weight total, and the other two divide by a count of at least one.
std::vector<double> divided(std::vector<double> sum, double divisor) {
    for (double& value : sum) value /= divisor;
    return sum;
}

// The vector scaled to unit length; one without length is left as it is.
std::vector<double> unitLength(const std::vector<double>& vector) {
    // The squared length decides whether scaling is possible: {3, 4} gives 25, so the factor is
    // 1/5 and the result {0.6, 0.8}.
    const double squared = vDSP::dotprD(vector.data(), vector.data(), vector.size());
    // Written as a negated comparison so that NaN is caught along with zero; a plain "squared <=
    // 0" would let NaN through to the division.
    if (!(squared > 0)) return vector;
    std::vector<double> scaled(vector.size());
    vDSP::vsmulD(vector.data(), 1.0 / std::sqrt(squared), scaled.data(), vector.size());
    return scaled;
}

}  // namespace

// Works on two index spaces. Centroids are learned from the training subset only, then every timed
// embedding, including those left out of training, is scored against them, so assignments stays
// parallel to timedEmbeddings. From that point a cluster id is simply a position in centroids, and
// the warm-start labels are no longer used.
DiarizationResult OfflineDiarizerManager::cluster(const PreparedDiarization& prepared) const {
    if (!models_) throw OfflineDiarizationError::modelNotLoaded("offline-diarizer");
    const OfflineDiarizerModels& models = *models_;
    const auto callStart = Clock::now();
    const PLDATransform pldaTransform(models.pldaRhoModel, models.pldaPsi);
    const auto& timedEmbeddings = prepared.timedEmbeddings;
    if (timedEmbeddings.empty()) throw OfflineDiarizationError::noSpeechDetected();

    // Both lists follow the order of timedEmbeddings, so one index reaches the embedding, its rho
    // and its timing. Embeddings are widened to double here because the centroid arithmetic runs
    // in double.
    Vectors embeddings;
    Vectors rhos;
    embeddings.reserve(timedEmbeddings.size());
    rhos.reserve(timedEmbeddings.size());
    for (const auto& timed : timedEmbeddings) {
        embeddings.emplace_back(timed.embedding256.begin(), timed.embedding256.end());
        rhos.push_back(timed.rho128);
    }
    // Starts after the conversion above, whose time therefore falls into postProcessing, which
    // counts from callStart.
    const auto clusteringStart = Clock::now();

    // Never empty here: timedEmbeddings has at least one entry, and selectTrainingEmbeddings falls
    // back to all of them when its filter rejects each one.
    const auto trainingIndices = selectTrainingEmbeddings(timedEmbeddings);
    logger_.debug("Clustering will use " + std::to_string(trainingIndices.size()) + "/" +
                  std::to_string(timedEmbeddings.size()) + " embeddings (NaN filtered)");
    Vectors trainingEmbeddings;
    Vectors trainingRhos;
    trainingEmbeddings.reserve(trainingIndices.size());
    trainingRhos.reserve(trainingIndices.size());
    // Embeddings and rhos are picked by the same indices and must stay aligned: VBx refines on the
    // rhos, while the centroids are averaged from the embeddings at the same rows.
    for (const std::size_t index : trainingIndices) {
        trainingEmbeddings.push_back(embeddings[index]);
        trainingRhos.push_back(rhos[index]);
    }

    // Warm start.
    std::vector<std::int64_t> labels;
    // Agglomerative clustering needs a pair to merge. A single training embedding skips it and
    // becomes cluster 0, so VBx still gets one label per training row.
    if (trainingEmbeddings.size() >= 2) {
        labels = AHCClustering(AppLogger(LogCategory::ahcClustering))
                     .cluster(trainingEmbeddings, config_.clustering.threshold);
    } else if (trainingEmbeddings.size() == 1) {
        labels = {0};
    }

    // VBx, then the speaker-count bounds.
    VBxOutput output;
    if (!trainingEmbeddings.empty() && !labels.empty()) {
        const auto& clustering = config_.clustering;
        std::optional<SpeakerCountConstraints> constraints;
        // With none of the three bounds set, constraints stays absent rather than being resolved
        // to some default range. The number of training embeddings is passed to resolve along with
        // the bounds.
        if (clustering.numSpeakers || clustering.minSpeakers || clustering.maxSpeakers) {
            constraints = SpeakerCountConstraints::resolve(static_cast<std::int64_t>(trainingEmbeddings.size()),
                                                           clustering.numSpeakers, clustering.minSpeakers,
                                                           clustering.maxSpeakers);
        }
        const VBxClustering vbx(config_, pldaTransform, AppLogger(LogCategory::vbxClustering));
        // Refinement reads the rho vectors and starts from the warm-start labels, while the
        // constraint step gets the full embeddings. Whether that step changed the result is read
        // later from output.wasAdjusted.
        output = VBxClustering::applyConstraints(vbx.refine(trainingRhos, labels), trainingEmbeddings, constraints);
    } else {
        // Reached only when the warm start returned no labels, since the training set is not empty
        // here. The cluster count is then 0, and max_element must not be dereferenced on an empty
        // range.
        output.hardClusters = {labels};
        output.numClusters = labels.empty() ? 0 : *std::max_element(labels.begin(), labels.end()) + 1;
    }

    Vectors centroids = computeCentroids(trainingEmbeddings, output, labels);
    // Guarantees at least one centroid by averaging all embeddings into one, which amounts to
    // treating the recording as a single speaker.
    if (centroids.empty()) centroids = computeFallbackCentroids(embeddings);

    std::vector<std::int64_t> assignments;
    // Constrained assignment is left out when the speaker-count step has adjusted the clusters,
    // and with a single centroid there is nothing to choose between. Both cases go to the plain
    // best-match assignment below.
    if (config_.clustering.constrainedAssignment && !output.wasAdjusted && centroids.size() >= 2) {
        std::vector<std::int64_t> chunkIndices;
        chunkIndices.reserve(timedEmbeddings.size());
        for (const auto& timed : timedEmbeddings) chunkIndices.push_back(timed.chunkIndex);
        // Takes the full score table plus the window of each embedding, so that embeddings from
        // the same window can be weighed together. The other branch decides for each embedding on
        // its own.
        assignments = ConstrainedClusterAssignment::assign(centroidScores(embeddings, centroids), chunkIndices);
    } else {
        assignments = assignEmbeddings(embeddings, centroids);
    }

    // The centroid count is the upper bound for valid cluster ids, because assignments are
    // positions in centroids.
    const auto chunkAssignments = buildChunkAssignments(prepared.segmentation, timedEmbeddings, assignments,
                                                        static_cast<std::int64_t>(centroids.size()));
    const double clusteringSeconds = offlineDiarizerManagerClusteringSecondsSince(clusteringStart);
    if (assignments.empty()) {
        logger_.debug("Clustering completed in " + platform::foundation::decimalText(clusteringSeconds) +
                      "s with no assignments");
    } else {
        // An ordered map makes the log line list clusters by ascending id: assignments {0, 1, 0}
        // render as "0: 2, 1: 1".
        std::map<std::int64_t, std::int64_t> histogram;
        for (const auto assignment : assignments) ++histogram[assignment];
        std::string rendered;
        for (const auto& [assignment, count] : histogram) {
            if (!rendered.empty()) rendered += ", ";
            rendered += std::to_string(assignment) + ": " + std::to_string(count);
        }
        logger_.debug("Clustering completed in " + platform::foundation::decimalText(clusteringSeconds) + "s with " +
                      std::to_string(centroids.size()) + " centroids (assignment histogram: [" + rendered + "])");
    }

    OfflineReconstruction::SpanEmbedder spanEmbedder;
    // Without the setting, a centroid to compare with, or the audio itself, spanEmbedder stays an
    // empty function, and reconstruction is handed that instead of a callable.
    if (config_.zeroVoteReembed.enabled && !centroids.empty() && prepared.audioSource) {
        const auto extractor = std::make_shared<const OfflineEmbeddingExtractor>(models.fbankModel, models.embeddingModel,
                                                                                 pldaTransform, config_);
        // The extractor and the audio source are captured as shared pointers by value, so both
        // live at least as long as any copy of the callable.
        spanEmbedder = [extractor, source = prepared.audioSource](double startSeconds,
                                                                  double endSeconds) -> std::optional<std::vector<float>> {
            // Embedding a span again is optional work. Any exception is turned into "no embedding"
            // for that span, so it cannot abort a diarization that is otherwise finished.
            try {
                return extractor->embedSpan(*source, startSeconds, endSeconds);
            } catch (...) {
                return std::nullopt;
            }
        };
    }
    const OfflineReconstruction reconstruction(config_);
    auto segments = reconstruction.buildSegments(prepared.segmentation, chunkAssignments, centroids, spanEmbedder);
    // Built from the finished segments, so it has to run before they are moved into the result.
    auto speakerDatabase = reconstruction.buildSpeakerDatabase(segments);

    if (config_.exportSettings.embeddingsPath)
        exportEmbeddings(timedEmbeddings, assignments, *config_.exportSettings.embeddingsPath);

    // Absent means the caller did not ask for chunk embeddings; an empty list means they were
    // asked for but none could be built.
    std::optional<std::vector<ChunkEmbedding>> chunkEmbeddings;
    if (config_.exposeChunkEmbeddings) chunkEmbeddings = buildPublicChunkEmbeddings(timedEmbeddings, assignments, logger_);

    // Whatever wall time the named stages do not explain. Segmentation and extraction overlap, so
    // their sum can exceed the wall time and the difference has to be clamped: 10 s preparing and
    // 3 s here, minus 8, 7 and 2, gives -4 and is reported as 0.
    const double postProcessing =
        std::max(0.0, prepared.prepareWallSeconds + offlineDiarizerManagerClusteringSecondsSince(callStart) - prepared.segmentationSeconds -
                          prepared.embeddingExtractionSeconds - clusteringSeconds);
    const PipelineTimings timings(models.compilationDuration, prepared.audioLoadingSeconds, prepared.segmentationSeconds,
                                  prepared.embeddingExtractionSeconds, clusteringSeconds, postProcessing);
    return DiarizationResult(std::move(segments), std::move(speakerDatabase), std::move(chunkEmbeddings), timings);
}

// Returns indices rather than copies so that the caller can cut embeddings and rhos to the same
// rows. One NaN or infinite component excludes an embedding, since it would spoil every distance
// and mean it takes part in.
std::vector<std::size_t> OfflineDiarizerManager::selectTrainingEmbeddings(
    const std::vector<TimedEmbedding>& timedEmbeddings) {
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < timedEmbeddings.size(); ++i) {
        const auto& values = timedEmbeddings[i].embedding256;
        if (std::all_of(values.begin(), values.end(), [](float value) { return std::isfinite(value); }))
            indices.push_back(i);
    }
    // If no embedding is fully finite, all are used, so clustering still has input.
    if (indices.empty()) {
        for (std::size_t i = 0; i < timedEmbeddings.size(); ++i) indices.push_back(i);
    }
    return indices;
}

// Picks the first source that applies: the centroids of an adjusted result, then means weighted by
// the VBx responsibilities, then plain means over the warm-start labels. gamma is indexed by
// training row first and speaker second, pi by speaker.
Vectors OfflineDiarizerManager::computeCentroids(const Vectors& trainingEmbeddings, const VBxOutput& vbxOutput,
                                                 const std::vector<std::int64_t>& initialClusters) {
    if (trainingEmbeddings.empty()) return {};
    if (vbxOutput.wasAdjusted && !vbxOutput.centroids.empty()) return vbxOutput.centroids;

    const auto& pi = vbxOutput.pi;
    const auto& gamma = vbxOutput.gamma;
    // If no speaker weight is above the threshold, the weighted path would give no centroids at
    // all, so the warm-start labels are used instead.
    const bool anyActive = std::any_of(pi.begin(), pi.end(),
                                       [](double weight) { return weight > VBxOutput::activeClusterEpsilon; });
    if (!gamma.empty() && !pi.empty() && anyActive) {
        const std::size_t dimension = trainingEmbeddings.front().size();
        // Limits the loop to rows that exist in both tables, should their lengths differ.
        const std::size_t rows = std::min(trainingEmbeddings.size(), gamma.size());
        Vectors centroids;
        for (std::size_t speaker = 0; speaker < pi.size(); ++speaker) {
            // Skipped speakers leave no gap, so positions shift: with three speakers of which the
            // middle one is inactive, speaker 2 becomes centroid 1.
            if (!(pi[speaker] > VBxOutput::activeClusterEpsilon)) continue;
            std::vector<double> sum(dimension, 0.0);
            double weights = 0;
            for (std::size_t t = 0; t < rows; ++t) {
                // A gamma row shorter than pi counts as zero responsibility for the speakers it
                // lacks.
                const double responsibility = speaker < gamma[t].size() ? gamma[t][speaker] : 0.0;
                if (!(responsibility > 0)) continue;
                accumulate(sum, trainingEmbeddings[t], responsibility);
                weights += responsibility;
            }
            // Dividing by the summed responsibilities gives a weighted mean: values 1.0 and 3.0
            // with weights 0.9 and 0.1 give 1.2. An active speaker without any responsibility gets
            // a zero vector, which keeps one centroid per active speaker.
            centroids.push_back(weights > 0 ? divided(std::move(sum), weights) : std::vector<double>(dimension, 0.0));
        }
        return centroids;
    }
    return computeCentroidsFromClusters(trainingEmbeddings, initialClusters);
}

Vectors OfflineDiarizerManager::computeCentroidsFromClusters(const Vectors& embeddings,
                                                             const std::vector<std::int64_t>& clusters) {
    // Labels and embeddings are paired by index; without one label each, there is nothing reliable
    // to average, and the empty result sends cluster to its fallback.
    if (embeddings.empty() || clusters.size() != embeddings.size()) return {};
    const std::size_t dimension = embeddings.front().size();
    std::map<std::int64_t, std::pair<std::vector<double>, std::size_t>> sums;  // ascending labels
    for (std::size_t i = 0; i < embeddings.size(); ++i) {
        // try_emplace adds a zero sum only for a label not seen before; an existing entry keeps
        // its running sum and count.
        auto [entry, added] = sums.try_emplace(clusters[i], std::vector<double>(dimension, 0.0), 0);
        accumulate(entry->second.first, embeddings[i], 1.0);
        ++entry->second.second;
    }
    Vectors centroids;
    // Map order turns labels into dense positions: labels {3, 0, 3} give centroid 0 from the
    // second embedding and centroid 1 from the mean of the first and third.
    for (auto& [label, sum] : sums) centroids.push_back(divided(std::move(sum.first), static_cast<double>(sum.second)));
    return centroids;
}

Vectors OfflineDiarizerManager::computeFallbackCentroids(const Vectors& embeddings) {
    if (embeddings.empty()) return {};
    std::vector<double> sum(embeddings.front().size(), 0.0);
    for (const auto& embedding : embeddings) accumulate(sum, embedding, 1.0);
    return {divided(std::move(sum), static_cast<double>(embeddings.size()))};
}

// Cosine similarity, one row per embedding and one column per centroid. Centroids are scaled once
// up front, because each of them is reused for every embedding.
Vectors OfflineDiarizerManager::centroidScores(const Vectors& embeddingFeatures, const Vectors& centroids) {
    Vectors units;
    units.reserve(centroids.size());
    for (const auto& centroid : centroids) units.push_back(unitLength(centroid));
    Vectors scores;
    scores.reserve(embeddingFeatures.size());
    for (const auto& embedding : embeddingFeatures) {
        const auto unit = unitLength(embedding);
        // Starting at zero gives a neutral score to a centroid whose length does not match; a zero
        // vector also scores 0 everywhere, as unitLength leaves it unscaled.
        std::vector<double> row(units.size(), 0.0);
        for (std::size_t c = 0; c < units.size(); ++c) {
            if (!unit.empty() && unit.size() == units[c].size())
                row[c] = vDSP::dotprD(unit.data(), units[c].data(), unit.size());
        }
        scores.push_back(std::move(row));
    }
    return scores;
}

std::vector<std::int64_t> OfflineDiarizerManager::assignEmbeddings(const Vectors& embeddingFeatures,
                                                                   const Vectors& centroids) {
    if (embeddingFeatures.empty()) return {};
    // With nothing to compare against, every embedding goes to cluster 0.
    if (centroids.empty()) return std::vector<std::int64_t>(embeddingFeatures.size(), 0);
    std::vector<std::int64_t> assignments;
    assignments.reserve(embeddingFeatures.size());
    for (const auto& row : centroidScores(embeddingFeatures, centroids)) {
        std::int64_t best = 0;
        double bestScore = -std::numeric_limits<double>::infinity();
        for (std::size_t c = 0; c < row.size(); ++c) {
            // The strict comparison keeps the lowest index on a tie: scores {0.2, 0.7, 0.7} choose
            // 1. A NaN score never compares greater, so a row made up of NaN stays at cluster 0.
            if (row[c] > bestScore) {
                bestScore = row[c];
                best = static_cast<std::int64_t>(c);
            }
        }
        assignments.push_back(best);
    }
    return assignments;
}

std::vector<std::vector<std::int64_t>> OfflineDiarizerManager::buildChunkAssignments(
    const SegmentationOutput& segmentation, const std::vector<TimedEmbedding>& timedEmbeddings,
    const std::vector<std::int64_t>& assignments, std::int64_t clusterCount) {
    // Negative counts become zero before the casts to size_t, which would otherwise wrap to
    // enormous sizes.
    const std::int64_t chunks = std::max<std::int64_t>(segmentation.numChunks, 0);
    const std::int64_t speakers = std::max<std::int64_t>(segmentation.numSpeakers, 0);
    // One row per window and one column per local speaker. A cell still at -2 in the end had no
    // usable embedding.
    std::vector<std::vector<std::int64_t>> table(static_cast<std::size_t>(chunks),
                                                 std::vector<std::int64_t>(static_cast<std::size_t>(speakers), -2));
    const std::size_t reach = std::min(timedEmbeddings.size(), assignments.size());
    for (std::size_t i = 0; i < reach; ++i) {
        const auto& timed = timedEmbeddings[i];
        const std::int64_t assignment = assignments[i];
        // These checks come before the unsigned casts used for indexing. An entry that fails one
        // is dropped, and its cell, if it has one, keeps its earlier value.
        if (timed.chunkIndex < 0 || timed.chunkIndex >= chunks) continue;
        if (timed.speakerIndex < 0 || timed.speakerIndex >= speakers) continue;
        if (assignment < 0 || assignment >= clusterCount) continue;
        // If two embeddings name the same window and speaker, the later one wins.
        table[static_cast<std::size_t>(timed.chunkIndex)][static_cast<std::size_t>(timed.speakerIndex)] = assignment;
    }
    return table;
}

std::vector<ChunkEmbedding> OfflineDiarizerManager::buildPublicChunkEmbeddings(
    const std::vector<TimedEmbedding>& timedEmbeddings, const std::vector<std::int64_t>& assignments,
    const AppLogger& logger) {
    // Entries are paired by index, so lists of different length cannot be matched up. The mismatch
    // is logged and gives an empty list instead of an exception, leaving the rest of the result
    // intact.
    if (timedEmbeddings.size() != assignments.size()) {
        logger.warning("buildPublicChunkEmbeddings: timedEmbeddings.count (" + std::to_string(timedEmbeddings.size()) +
                       ") != assignments.count (" + std::to_string(assignments.size()) +
                       "); chunkEmbeddings will be empty");
        return {};
    }
    std::vector<ChunkEmbedding> chunkEmbeddings;
    chunkEmbeddings.reserve(timedEmbeddings.size());
    for (std::size_t i = 0; i < timedEmbeddings.size(); ++i) {
        const auto& timed = timedEmbeddings[i];
        // An unassigned embedding (-2) reads "S-1".
        chunkEmbeddings.push_back(ChunkEmbedding{std::string("S").append(std::to_string(assignments[i] + 1)),
                                                 static_cast<int>(timed.chunkIndex), static_cast<int>(timed.speakerIndex),
                                                 timed.startTime, timed.endTime, timed.embedding256, timed.rho128});
    }
    return chunkEmbeddings;
}

}  // namespace aurivox
