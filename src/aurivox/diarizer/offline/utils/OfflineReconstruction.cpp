/*
 * Rebuilds one speaker timeline from overlapping windows. buildSegments lays all windows on a
 * common frame grid, collects votes for each cluster and an average speaker count for each grid
 * frame, and lets that many top clusters speak. Stretches without votes may be reassigned by
 * embedding before runs of frames become segments, which are then merged across short gaps,
 * filtered by length and, if configured, freed of overlaps. buildSpeakerDatabase is a separate
 * step that averages the embeddings of given segments per speaker. The methods keep no state
 * between calls besides the configuration and the logger.
 */
#include "aurivox/diarizer/offline/utils/OfflineReconstruction.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "aurivox/diarizer/offline/detail/Formatted.h"
#include "aurivox/diarizer/offline/utils/ZeroVoteReembedder.h"
#include "aurivox/shared/LogCategory.h"

namespace aurivox {
namespace {

// One open run of a cluster.
struct Accumulator {
    double start = 0;
    double end = 0;
    // The sum of the cluster's average activation over the frames of the run; divided by
    // frameCount it becomes the segment's score.
    double scoreSum = 0;
    std::int64_t frameCount = 0;
};

float clampedScore(double score) { return static_cast<float>(std::clamp(score, 0.0, 1.0)); }

// The nearest whole number, halves to the even neighbour.
std::int64_t roundHalfEven(double value) {
    // 0.5 gives 0, 1.5 gives 2 and 2.5 gives 2. A frame where one of two windows hears a single
    // speaker averages 0.5 and therefore stays silent.
    const double floor = std::floor(value);
    const double fraction = value - floor;
    if (fraction > 0.5) return static_cast<std::int64_t>(floor) + 1;
    if (fraction < 0.5) return static_cast<std::int64_t>(floor);
    const auto lower = static_cast<std::int64_t>(floor);
    return lower % 2 == 0 ? lower : lower + 1;
}

void sortByStart(std::vector<TimedSpeakerSegment>& segments) {
    // A stable sort keeps segments with equal start times in the order they came in, which makes
    // the later merging and trimming repeatable.
    std::stable_sort(segments.begin(), segments.end(), [](const auto& a, const auto& b) {
        return a.startTimeSeconds() < b.startTimeSeconds();
    });
}

std::string seconds(double value) { return detail::formatted("%.2f", value); }

}  // namespace

OfflineReconstruction::OfflineReconstruction(OfflineDiarizerConfig config)
    : config(std::move(config)), logger(LogCategory::offlineReconstruction) {}

std::vector<TimedSpeakerSegment> OfflineReconstruction::buildSegments(
    const SegmentationOutput& segmentation, const std::vector<std::vector<std::int64_t>>& hardClusters,
    const std::vector<std::vector<double>>& centroids, const SpanEmbedder& spanEmbedder) const {
    const double d = segmentation.frameDuration;
    // Written as !(d > 0), the test also turns away a NaN duration, which would otherwise reach
    // the divisions below.
    if (segmentation.numChunks <= 0 || segmentation.numFrames <= 0 || !(d > 0)) return {};

    const auto windows = static_cast<std::size_t>(segmentation.numChunks);
    const auto offsetOf = [&](std::size_t j) {
        // Windows without a stored offset are assumed to follow each other without overlap, one
        // window duration apart.
        return j < segmentation.chunkOffsets.size() ? segmentation.chunkOffsets[j]
                                                    : static_cast<double>(j) * config.segmentation.windowDurationSeconds;
    };
    double end = 0;
    for (std::size_t j = 0; j < windows; ++j)
        end = std::max(end, offsetOf(j) + d * static_cast<double>(segmentation.numFrames));
    // The grid reaches to the end of the latest window: 10 s at 0.5 s per frame gives 20 grid
    // frames.
    const auto M = static_cast<std::size_t>(std::max<double>(1, std::ceil(end / d)));
    // At least one cluster is kept even without centroids, so label 0 can still collect votes and
    // form segments, whose embeddings are then empty.
    const auto K = std::max<std::size_t>(1, centroids.size());

    // The first two tables hold votes per grid frame and cluster. The last two hold, per grid
    // frame, the active speakers summed over windows and the number of windows covering it.
    std::vector<std::vector<double>> activationSum(M, std::vector<double>(K, 0));
    std::vector<std::vector<double>> activationCount(M, std::vector<double>(K, 0));
    std::vector<double> countSum(M, 0), coverage(M, 0);

    for (std::size_t j = 0; j < windows && j < segmentation.speakerWeights.size(); ++j) {
        const auto& rows = segmentation.speakerWeights[j];
        if (rows.empty()) continue;
        // A window without labels gets −2 for each speaker, which fails the range test below and
        // casts no vote. Its weights still raise countSum, so a frame can ask for speakers that no
        // cluster was voted for.
        const auto labels = j < hardClusters.size()
                                ? hardClusters[j]
                                : std::vector<std::int64_t>(static_cast<std::size_t>(segmentation.numSpeakers), -2);
        const double offset = offsetOf(j);
        std::vector<double> votes(K);
        for (std::size_t p = 0; p < rows.size(); ++p) {
            const auto& row = rows[p];
            // With an offset of 1.0 s and 0.02 s per frame, frame 3 goes to grid frame 1.06 / 0.02
            // = 53. The clamp catches a last frame that rounds past the end of the grid.
            const double position = std::round((offset + d * static_cast<double>(p)) / d);
            const auto g = static_cast<std::size_t>(std::clamp(position, 0.0, static_cast<double>(M - 1)));
            std::fill(votes.begin(), votes.end(), 0.0);
            for (std::size_t s = 0; s < std::min(labels.size(), row.size()); ++s) {
                const auto c = labels[s];
                if (c < 0 || c >= static_cast<std::int64_t>(K)) continue;
                // When two local speakers share a cluster the larger weight counts, not the sum,
                // so a window's frame gives a cluster one vote at most. Both speakers still count
                // separately in countSum.
                votes[static_cast<std::size_t>(c)] = std::max(votes[static_cast<std::size_t>(c)], static_cast<double>(row[s]));
            }
            countSum[g] += std::accumulate(row.begin(), row.end(), 0.0);
            coverage[g] += 1;
            for (std::size_t c = 0; c < K; ++c) {
                // Windows where the cluster is silent are left out of the average. Votes of 1, 0
                // and 1 give a sum of 2, a count of 2 and an average of 1, not 0.67.
                if (votes[c] > 0) {
                    activationSum[g][c] += votes[c];
                    activationCount[g][c] += 1;
                }
            }
        }
    }

    std::vector<std::vector<double>> averageActivation(M, std::vector<double>(K, 0));
    for (std::size_t g = 0; g < M; ++g) {
        for (std::size_t c = 0; c < K; ++c) {
            if (activationCount[g][c] > 0) averageActivation[g][c] = activationSum[g][c] / activationCount[g][c];
        }
    }

    // A frame can never hold more speakers than the segmentation has local slots, nor more than
    // there are clusters.
    const auto maxCount = static_cast<std::int64_t>(
        std::min<std::size_t>(static_cast<std::size_t>(std::max<std::int64_t>(0, segmentation.numSpeakers)), K));
    std::vector<std::int64_t> speakerCount(M, 0);
    std::map<std::int64_t, std::int64_t> histogram;
    for (std::size_t g = 0; g < M; ++g) {
        if (!(coverage[g] > 0)) continue;
        // Three windows with 1, 2 and 2 active speakers average 1.67, which rounds to 2. Grid
        // frames that no window covers are skipped above and keep a count of 0.
        speakerCount[g] = std::clamp<std::int64_t>(roundHalfEven(countSum[g] / coverage[g]), 0, maxCount);
        ++histogram[speakerCount[g]];
    }
    if (!histogram.empty()) {
        std::string text;
        for (const auto& [count, frames] : histogram)
            text += (text.empty() ? "" : ", ") + std::to_string(count) + ":" + std::to_string(frames);
        logger.debug("Speaker-count histogram " + text);
    }

    // Clusters by votes, largest first; equal sums keep the lower index first, so a frame that
    // asks for more speakers than voted gets the lowest-numbered unvoted clusters.
    std::vector<std::vector<std::int64_t>> perFrameClusters(M);
    std::vector<std::int64_t> order(K);
    for (std::size_t g = 0; g < M; ++g) {
        if (speakerCount[g] <= 0) continue;
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](std::int64_t a, std::int64_t b) {
            return activationSum[g][static_cast<std::size_t>(a)] > activationSum[g][static_cast<std::size_t>(b)];
        });
        const auto take = std::min<std::size_t>(static_cast<std::size_t>(speakerCount[g]), K);
        perFrameClusters[g].assign(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(take));
    }

    // This has to happen before the runs are built, because it rewrites the chosen clusters from
    // which they are formed.
    if (!centroids.empty() && config.zeroVoteReembed.enabled && spanEmbedder)
        applyZeroVoteReembed(perFrameClusters, speakerCount, activationSum, d, centroids, spanEmbedder);

    const std::size_t embeddingLength = centroids.empty() ? 0 : centroids.front().size();
    std::vector<TimedSpeakerSegment> segments;
    // Speaker names start at 1, so cluster 0 becomes "S1". A cluster without a centroid gets a
    // zero vector of the common length. Runs open with a frameCount of 1, so the division is never
    // by zero.
    const auto emit = [&](std::int64_t c, const Accumulator& run, double until) {
        std::vector<float> embedding(embeddingLength, 0.0f);
        if (c >= 0 && static_cast<std::size_t>(c) < centroids.size()) {
            const auto& centroid = centroids[static_cast<std::size_t>(c)];
            embedding.assign(centroid.begin(), centroid.end());
        }
        segments.emplace_back(std::string("S").append(std::to_string(c + 1)), std::move(embedding), static_cast<float>(run.start),
                              static_cast<float>(until),
                              clampedScore(run.scoreSum / static_cast<double>(run.frameCount)));
    };
    // Holds at most one run per cluster, and several clusters may be open at once when speakers
    // overlap.
    std::map<std::int64_t, Accumulator> open;
    for (std::size_t i = 0; i < M; ++i) {
        const double t = static_cast<double>(i) * d;
        const auto& chosen = perFrameClusters[i];
        // Runs whose cluster is absent from this frame are closed first and end at the frame's
        // start. Whatever is still open afterwards continues without a gap, so the loop below can
        // simply extend it.
        for (auto it = open.begin(); it != open.end();) {
            if (std::find(chosen.begin(), chosen.end(), it->first) == chosen.end()) {
                emit(it->first, it->second, t);
                it = open.erase(it);
            } else {
                ++it;
            }
        }
        for (const auto c : chosen) {
            // A cluster chosen without any votes adds 0 here but still counts as a frame, which
            // lowers the score of its run.
            const double a = c >= 0 && static_cast<std::size_t>(c) < K ? averageActivation[i][static_cast<std::size_t>(c)] : 0;
            auto run = open.find(c);
            if (run != open.end()) {
                run->second.end = t + d;
                run->second.scoreSum += a;
                run->second.frameCount += 1;
            } else {
                open.emplace(c, Accumulator{t, t + d, a, 1});
            }
        }
    }
    // Runs that last until the end of the grid were never closed in the loop and are written out
    // here.
    for (const auto& [c, run] : open) {
        if (run.start < run.end) emit(c, run, run.end);
    }

    // The larger of the two settings wins, so raising either one can only join more segments.
    const double gap = std::max(config.postProcessing.minGapDurationSeconds, config.segmentation.minDurationOff);
    return sanitize(mergeSegments(std::move(segments), gap));
}

void OfflineReconstruction::applyZeroVoteReembed(std::vector<std::vector<std::int64_t>>& perFrameClusters,
                                                 const std::vector<std::int64_t>& speakerCountPerFrame,
                                                 const std::vector<std::vector<double>>& activationSums,
                                                 double frameDuration,
                                                 const std::vector<std::vector<double>>& centroids,
                                                 const SpanEmbedder& spanEmbedder) const {
    const auto runs = ZeroVoteReembedder::detectRuns(speakerCountPerFrame, activationSums, frameDuration,
                                                     config.zeroVoteReembed.minDurationSeconds);
    for (const auto& run : runs) {
        // The upper bound is exclusive: a run from 10 to 15 at 0.1 s per frame covers 1.0 s to 1.5
        // s.
        const double start = frameDuration * static_cast<double>(run.lowerBound);
        const double end = frameDuration * static_cast<double>(run.upperBound);
        const std::string span = std::string("[").append(seconds(start)).append("s–").append(seconds(end)).append("s]");
        std::optional<std::vector<float>> embedding;
        try {
            embedding = spanEmbedder(start, end);
        } catch (const std::exception&) {
            embedding.reset();
        }
        std::optional<ZeroVoteReembedder::Assignment> assignment;
        if (embedding) assignment = ZeroVoteReembedder::assignment({embedding->begin(), embedding->end()}, centroids);
        if (!assignment) {
            logger.warning("Zero-vote re-embed " + span + ": embedding failed; keeping tie-break assignment");
            continue;
        }
        // The whole list is replaced, so each frame of the run ends up with exactly one speaker
        // even if its count asked for more.
        for (auto i = run.lowerBound; i < run.upperBound; ++i)
            perFrameClusters[static_cast<std::size_t>(i)] = {assignment->clusterIndex};
        std::string cosines;
        for (const double cosine : assignment->cosines)
            cosines += (cosines.empty() ? "" : ", ") + detail::formatted("%.3f", cosine);
        logger.info("Zero-vote re-embed " + span + ": assigned S" + std::to_string(assignment->clusterIndex + 1) +
                    " (cosines [" + cosines + "])");
    }
}

std::vector<TimedSpeakerSegment> OfflineReconstruction::mergeSegments(std::vector<TimedSpeakerSegment> segments,
                                                                      double gapThreshold) const {
    if (segments.empty()) return {};
    sortByStart(segments);
    std::vector<TimedSpeakerSegment> merged;
    TimedSpeakerSegment current = segments.front();
    for (std::size_t i = 1; i < segments.size(); ++i) {
        const auto& next = segments[i];
        // Only neighbours in start order are compared. S1, S2, S1 stays three segments, however
        // short the gap between the two S1 parts. Overlapping segments of one speaker have a
        // negative gap and do merge.
        if (next.speakerId() == current.speakerId() &&
            static_cast<double>(next.startTimeSeconds() - current.endTimeSeconds()) <= gapThreshold) {
            const float currentLength = current.endTimeSeconds() - current.startTimeSeconds();
            const float nextLength = next.endTimeSeconds() - next.startTimeSeconds();
            const float length = currentLength + nextLength;
            // Scores are weighted by length: 2 s at 0.9 and 1 s at 0.6 give 2.4 / 3 = 0.8. Two
            // segments of zero length use the plain mean to avoid dividing by zero.
            const double score =
                length > 0 ? (currentLength * current.qualityScore() + nextLength * next.qualityScore()) / length
                           : (current.qualityScore() + next.qualityScore()) / 2.0;
            // The merged segment keeps the embedding of the earlier one. Taking the later end
            // matters when the next segment lies inside the current one.
            current = TimedSpeakerSegment(current.speakerId(), current.embedding(), current.startTimeSeconds(),
                                          std::max(current.endTimeSeconds(), next.endTimeSeconds()),
                                          clampedScore(score));
        } else {
            merged.push_back(current);
            current = next;
        }
    }
    // The loop stores a segment only when the next one cannot join it, so the last one is still
    // pending.
    merged.push_back(current);
    return merged;
}

std::vector<TimedSpeakerSegment> OfflineReconstruction::sanitize(std::vector<TimedSpeakerSegment> segments) const {
    // excludeOverlaps compares each segment only with the last one kept, so it depends on this
    // order.
    sortByStart(segments);
    const auto shortest = static_cast<float>(
        std::max(config.embedding.minSegmentDurationSeconds, config.segmentation.minDurationOn));
    std::vector<TimedSpeakerSegment> kept;
    for (auto& segment : segments) {
        if (segment.endTimeSeconds() - segment.startTimeSeconds() >= shortest) kept.push_back(std::move(segment));
    }
    return config.postProcessing.exclusiveSegments ? excludeOverlaps(kept) : kept;
}

std::vector<TimedSpeakerSegment> OfflineReconstruction::excludeOverlaps(
    const std::vector<TimedSpeakerSegment>& segments) const {
    const auto shortest = static_cast<float>(config.embedding.minSegmentDurationSeconds);
    std::vector<TimedSpeakerSegment> result;
    for (const auto& segment : segments) {
        // The earlier segment keeps the contested time and the later one is cut to begin where it
        // ends. Dropped segments do not move this boundary, as only kept ones are looked at.
        const float start = result.empty() ? segment.startTimeSeconds()
                                           : std::max(segment.startTimeSeconds(), result.back().endTimeSeconds());
        const float end = segment.endTimeSeconds();
        // A segment lying wholly inside the previous one has nothing left and is dropped, even
        // when the minimum length is 0.
        if (!(end > start) || !(end - start >= shortest)) continue;
        const float length = end - segment.startTimeSeconds();
        // The score shrinks with the share that survives. After a segment ending at 5 s, one from
        // 3 s to 9 s with score 0.9 keeps 4 of 6 s and scores 0.6.
        const double factor = length > 0 ? static_cast<double>(end - start) / static_cast<double>(length) : 1.0;
        result.emplace_back(segment.speakerId(), segment.embedding(), start, end,
                            clampedScore(static_cast<double>(segment.qualityScore()) * factor));
    }
    return result;
}

std::map<std::string, std::vector<float>> OfflineReconstruction::buildSpeakerDatabase(
    const std::vector<TimedSpeakerSegment>& segments) const {
    std::map<std::string, std::vector<float>> sums;
    std::map<std::string, float> counts;
    for (const auto& segment : segments) {
        // The first segment of a speaker starts the sum and fixes the embedding length for that
        // speaker.
        auto [entry, fresh] = sums.try_emplace(segment.speakerId(), segment.embedding());
        if (!fresh) {
            // An embedding of another length is skipped before the count is raised, so it affects
            // neither the sum nor the divisor.
            if (entry->second.size() != segment.embedding().size()) continue;
            for (std::size_t i = 0; i < entry->second.size(); ++i) entry->second[i] += segment.embedding()[i];
        }
        counts[segment.speakerId()] += 1;
    }
    for (auto& [speaker, sum] : sums) {
        // The count is at least 1, because the segment that created the entry was counted too.
        // Each segment weighs the same, whatever its duration.
        const float scale = 1.0f / counts[speaker];
        for (auto& value : sum) value *= scale;
    }
    return sums;
}

}  // namespace aurivox
