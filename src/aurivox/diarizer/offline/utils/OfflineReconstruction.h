#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "aurivox/diarizer/TimedSpeakerSegment.h"
#include "aurivox/diarizer/offline/OfflineDiarizerConfig.h"
#include "aurivox/diarizer/offline/SegmentationOutput.h"
#include "aurivox/shared/AppLogger.h"

namespace aurivox {

// Turns window-level speaker activity and the clusters of each (window, local speaker) into
// the recording's timed speaker segments: every window votes for global clusters on one
// frame grid, each frame keeps as many clusters as speakers were counted there, runs of a
// cluster become segments, small gaps are merged, short segments dropped and (optionally)
// overlaps cut away. Speaker ids are "S" and the 1-based cluster index.
//
// An immutable value; any thread may use it. Nothing throws.
struct OfflineReconstruction {
    // An embedding of the audio from start to end (seconds), in the centroids' space, or none.
    using SpanEmbedder = std::function<std::optional<std::vector<float>>(double startSeconds, double endSeconds)>;

    OfflineDiarizerConfig config;
    AppLogger logger;

    explicit OfflineReconstruction(OfflineDiarizerConfig config);

    // The segments sorted by start. hardClusters holds per window and local speaker a cluster
    // index; values outside the centroid range (-2) name no cluster. The span embedder serves
    // the zero-vote re-embedding when that is enabled; one that throws counts as none.
    std::vector<TimedSpeakerSegment> buildSegments(const SegmentationOutput& segmentation,
                                                   const std::vector<std::vector<std::int64_t>>& hardClusters,
                                                   const std::vector<std::vector<double>>& centroids,
                                                   const SpanEmbedder& spanEmbedder = {}) const;

    // Each speaker's mean segment embedding. A segment whose embedding length differs from
    // that speaker's first one is left out of the mean.
    std::map<std::string, std::vector<float>> buildSpeakerDatabase(const std::vector<TimedSpeakerSegment>& segments) const;

private:
    friend struct OfflineReconstructionTestAccess;

    void applyZeroVoteReembed(std::vector<std::vector<std::int64_t>>& perFrameClusters,
                              const std::vector<std::int64_t>& speakerCountPerFrame,
                              const std::vector<std::vector<double>>& activationSums, double frameDuration,
                              const std::vector<std::vector<double>>& centroids,
                              const SpanEmbedder& spanEmbedder) const;
    std::vector<TimedSpeakerSegment> mergeSegments(std::vector<TimedSpeakerSegment> segments,
                                                   double gapThreshold) const;
    std::vector<TimedSpeakerSegment> sanitize(std::vector<TimedSpeakerSegment> segments) const;
    std::vector<TimedSpeakerSegment> excludeOverlaps(const std::vector<TimedSpeakerSegment>& segments) const;
};

}  // namespace aurivox
