#pragma once

#include <utility>
#include <vector>

#include "aurivox/diarizer/timeline/DiarizerChunkResult.h"
#include "aurivox/diarizer/timeline/DiarizerSegment.h"

namespace aurivox {

// What one timeline update emitted: the segments that became final, the whole current
// provisional tail (a caller replaces its previous tail with it), and the chunk applied.
struct DiarizerTimelineUpdate {
    std::vector<DiarizerSegment> finalizedSegments;
    std::vector<DiarizerSegment> tentativeSegments;
    DiarizerChunkResult chunkResult;

    DiarizerTimelineUpdate() = default;
    DiarizerTimelineUpdate(std::vector<DiarizerSegment> finalizedSegments,
                           std::vector<DiarizerSegment> tentativeSegments, DiarizerChunkResult chunkResult)
        : finalizedSegments(std::move(finalizedSegments)),
          tentativeSegments(std::move(tentativeSegments)),
          chunkResult(std::move(chunkResult)) {}
};

}  // namespace aurivox
