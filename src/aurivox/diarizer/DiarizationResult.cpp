/*
 * Stores the parts of a finished diarization, taken by value and moved into the members, so a
 * caller that passes temporaries or moved vectors avoids copying the segments and embeddings.
 */
#include "aurivox/diarizer/DiarizationResult.h"

#include <utility>

namespace aurivox {

DiarizationResult::DiarizationResult(std::vector<TimedSpeakerSegment> segments,
                                     std::optional<std::map<std::string, std::vector<float>>> speakerDatabase,
                                     std::optional<std::vector<ChunkEmbedding>> chunkEmbeddings,
                                     std::optional<PipelineTimings> timings)
    : segments_(std::move(segments)),
      speakerDatabase_(std::move(speakerDatabase)),
      chunkEmbeddings_(std::move(chunkEmbeddings)),
      timings_(std::move(timings)) {}

}  // namespace aurivox
