/*
 * Carries the speaker segments of a diarization together with optional extras, handed over once in
 * the constructor and then only read.
 */
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "aurivox/diarizer/ChunkEmbedding.h"
#include "aurivox/diarizer/PipelineTimings.h"
#include "aurivox/diarizer/TimedSpeakerSegment.h"

namespace aurivox {

// The whole outcome of one diarization. Immutable.
class DiarizationResult {
public:
    // An extra left out stays nullopt, which differs from one that is present but empty.
    // DiarizerManager passes segments alone unless debugMode is set.
    explicit DiarizationResult(std::vector<TimedSpeakerSegment> segments,
                               std::optional<std::map<std::string, std::vector<float>>> speakerDatabase = std::nullopt,
                               std::optional<std::vector<ChunkEmbedding>> chunkEmbeddings = std::nullopt,
                               std::optional<PipelineTimings> timings = std::nullopt);

    // Like the other accessors, returns a reference into this object, so it must not outlive the
    // result.
    const std::vector<TimedSpeakerSegment>& segments() const { return segments_; }
    // Speaker id to that speaker's current embedding (debug runs only).
    const std::optional<std::map<std::string, std::vector<float>>>& speakerDatabase() const { return speakerDatabase_; }
    // DiarizerManager leaves this nullopt even in debug runs.
    const std::optional<std::vector<ChunkEmbedding>>& chunkEmbeddings() const { return chunkEmbeddings_; }
    const std::optional<PipelineTimings>& timings() const { return timings_; }

private:
    std::vector<TimedSpeakerSegment> segments_;
    std::optional<std::map<std::string, std::vector<float>>> speakerDatabase_;
    std::optional<std::vector<ChunkEmbedding>> chunkEmbeddings_;
    std::optional<PipelineTimings> timings_;
};

}  // namespace aurivox
