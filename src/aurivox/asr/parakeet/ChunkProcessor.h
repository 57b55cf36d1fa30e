#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "aurivox/asr/parakeet/AsrModelVersion.h"
#include "aurivox/asr/parakeet/ChunkToken.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/AudioSampleSource.h"

namespace aurivox {

// Carries one recording longer than a model window through chunked transcription: where
// the overlapping chunks lie (a regular grid, or grid points moved into nearby quiet
// stretches), where speech ends, and how the chunks' token lists are merged at the seams.
// Positions and lengths are sample indices at 16 kHz. A plain value; copies share the
// (immutable) sample source. Every read goes through copySamples into a fresh zero-filled
// buffer of just the samples needed, so a memory-mapped recording is never loaded whole;
// the source's errors pass through.
struct ChunkProcessor {
    using Vocabulary = std::unordered_map<int, std::string>;

    struct ChunkStartDecision {
        std::int64_t start = 0;        // where the chunk's own audio begins
        bool useWarmupPrefix = false;  // decode earlier audio first, without emitting it
        bool operator==(const ChunkStartDecision&) const = default;
    };

    struct ChunkLayout {
        std::int64_t chunkSamples = 0;
        std::int64_t strideSamples = 0;
        std::int64_t melContextSamples = 0;
        std::int64_t warmupPrefixSamples = 0;
        bool operator==(const ChunkLayout&) const = default;
    };

    // A token of an overlap region with its position in its chunk's list and its span in seconds.
    struct IndexedToken {
        int index = 0;
        ChunkToken token;
        double start = 0;
        double end = 0;
    };

    ChunkProcessor(std::shared_ptr<const AudioSampleSource> sampleSource, double overlapSeconds = 2.0,
                   std::int64_t melContextSamples = 1280, std::int64_t noMelWarmupPrefixFrames = 0);

    std::shared_ptr<const AudioSampleSource> sampleSource;
    std::int64_t totalSamples = 0;
    AppLogger logger{"ChunkProcessor"};
    double overlapSeconds = 2.0;
    std::int64_t melContextSamples = 1280;
    std::int64_t noMelWarmupPrefixFrames = 0;

    // --- Layout and starts ---

    ChunkLayout chunkLayout(bool melChunkContext, std::optional<AsrModelVersion> modelVersion) const;
    // The chunk length less the overlap (at most half a chunk), in whole frames, at least one.
    std::int64_t strideSamples(std::int64_t chunkSamples) const;
    std::vector<ChunkStartDecision> regularChunkStarts(std::int64_t strideSamples) const;
    // One start per regular target, moved to the quietest frame boundary nearby when it is
    // clearly quiet (a wide search, then a narrow one), never before the previous start and
    // never so late that less than 6 frames overlap the previous chunk.
    std::vector<ChunkStartDecision> silenceAlignedChunkStarts(std::int64_t chunkSamples, std::int64_t strideSamples,
                                                              bool canUseWarmupPrefix) const;
    // Whether speech (a 20 ms block of RMS at least 0.003) or the end comes within 200 ms.
    bool shouldUseWarmupPrefix(std::int64_t at) const;
    // The mean square of the samples within halfWindowSamples of the centre.
    float boundaryEnergyScore(std::int64_t centeredAt, std::int64_t halfWindowSamples) const;
    // The end of the last 80 ms block, counted from the end, with RMS at least 0.0005; the
    // whole length when there is none.
    std::int64_t speechEndSamples() const;

    // --- Merging at seams ---

    // Ids whose piece starts a word ("▁" or a space) or is all punctuation and symbols.
    static std::optional<std::unordered_set<int>> spliceSafeTokenIds(const Vocabulary& vocabulary);
    // For each group of ids whose pieces lower-case alike, every id to the group's canonical one.
    static std::optional<std::unordered_map<int, int>> caseVariantCanonicalIds(const Vocabulary& vocabulary);
    // The merged list so far joined with the next chunk's: matched in the overlap (the longest
    // run, else the longest common subsequence), or cut at the overlap's midpoint, never
    // splitting a word when splice-safe ids are given.
    std::vector<ChunkToken> mergeChunks(const std::vector<ChunkToken>& left, const std::vector<ChunkToken>& right,
                                        const std::optional<std::unordered_set<int>>& spliceSafeTokenIds,
                                        const std::optional<std::unordered_map<int, int>>& caseVariantIds) const;
    // Each timestamp raised to at least the one before it.
    static std::vector<ChunkToken> enforceMonotonicTimestamps(std::vector<ChunkToken> tokens);
    // Removes a word a seam left twice in different letter case (the lower-case one stays).
    std::vector<ChunkToken> collapseSeamWordDuplicates(const std::vector<ChunkToken>& tokens,
                                                       const Vocabulary& vocabulary) const;

private:
    std::vector<float> read(std::int64_t offset, std::int64_t count) const;
    float meanSquare(std::int64_t from, std::int64_t to) const;
};

}  // namespace aurivox
