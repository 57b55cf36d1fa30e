#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "aurivox/asr/parakeet/AsrModelVersion.h"
#include "aurivox/asr/parakeet/ChunkToken.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/ASRResult.h"
#include "aurivox/shared/AudioSampleSource.h"
#include "aurivox/shared/Language.h"

namespace aurivox {

class AsrManager;

// Carries one recording longer than a model window through chunked transcription: where
// the overlapping chunks lie (a regular grid, or grid points moved into nearby quiet
// stretches), where speech ends, and how the chunks' token lists are merged at the seams.
// Positions and lengths are sample indices at 16 kHz. A plain value; copies share the
// (immutable) sample source. Every read goes through copySamples into a fresh zero-filled
// buffer of just the samples needed, so a memory-mapped recording is never loaded whole;
// the source's errors pass through.
struct ChunkProcessor {
    using Vocabulary = std::unordered_map<int, std::string>;
    using Clock = std::chrono::steady_clock;
    // Receives progress fractions in 0...1; called on the thread that runs the transcription.
    using ProgressHandler = std::function<void(double)>;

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

    // What one chunk task hands back: the chunk's index in schedule order, its tokens with
    // global frames and the pool index of the recognizer that decoded it.
    struct TaskResult {
        int index = 0;
        std::vector<ChunkToken> tokens;
        int workerIndex = 0;
    };

    // Recognizers that decode chunks side by side: the caller's manager first, then clones
    // sharing its models (owned here).
    struct WorkerPool {
        std::vector<AsrManager*> workers;
        std::vector<std::unique_ptr<AsrManager>> clones;
    };

    // The chunk layouts the dual decode compares on its first chunks.
    enum class ProbeLayout { a, b, c };

    // What the dual decode measured on its probe chunks.
    struct ProbeStatistics {
        int nA = 0;
        int nB = 0;
        int nC = 0;
        float meanConfA = 0;  // minus infinity for a layout without tokens
        float meanConfB = 0;
        float meanConfC = 0;
        float bOverA = 1;
        float cOverA = 1;
        float cAgree = 1;  // the share of A's tokens C found at about the same frame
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

    // --- Chunked transcription ---

    // The whole recording: chunks laid out, decoded side by side on a pool of recognizers
    // (the manager and its clones, one chunk per recognizer at a time), merged in chunk order
    // at the seams and, when configured, seam gaps decoded again. With dual-decode arbitration
    // on (v3 family, no mel context) the work goes to processWithDualDecodeArbitration. Progress
    // is reported for every chunk but the last. The first error (a read, a chunk's decode, a
    // stop request) cancels every chunk still running, waits for them and is thrown on.
    ASRResult process(AsrManager& manager, Clock::time_point startTime, const ProgressHandler& progressHandler = {},
                      std::optional<Language> language = std::nullopt, std::stop_token stop = {}) const;
    // The manager and count − 1 clones; none for a count below 1 or without loaded models.
    std::optional<WorkerPool> makeWorkerPool(AsrManager& manager, int count) const;

    // --- Seam-gap repair ---

    // 30 % of the 75th percentile of the non-silent 80 ms frames' RMS, within 0.0005...0.008
    // (0.008 when every frame is digital silence).
    float adaptiveSpeechRmsThreshold() const;
    // Seconds of whole 80 ms frames in [from, to) whose RMS is above the threshold.
    double speechLikeSeconds(std::int64_t from, std::int64_t to, float threshold) const;
    // Gaps of at least minGapSeconds between merged tokens that hold at least 0.5 s of speech
    // are decoded again on `worker` (a window starting at the gap, else one centred on it) and
    // the tokens found inside put in; at most 32 gaps and three passes.
    std::vector<ChunkToken> repairSeamGaps(const std::vector<ChunkToken>& tokens, AsrManager& worker,
                                           int decoderLayers, int maxModelSamples, double minGapSeconds,
                                           float speechRmsThreshold,
                                           const std::optional<std::unordered_set<int>>& spliceSafeTokenIds,
                                           const Vocabulary& vocabulary, std::optional<Language> language,
                                           std::stop_token stop = {}) const;

    // --- Dual-decode arbitration ---

    // Decodes the first chunks under three layouts (silence-aligned, silence-aligned with
    // warm-up prefixes, regular), keeps the best layout for the rest, one chunk at a time on
    // the first worker (or `manager` without workers), and merges.
    ASRResult processWithDualDecodeArbitration(AsrManager& manager, const std::vector<AsrManager*>& workers,
                                               int decoderLayers, int maxModelSamples,
                                               std::optional<AsrModelVersion> modelVersion,
                                               Clock::time_point startTime, const ProgressHandler& progressHandler,
                                               std::optional<Language> language, std::stop_token stop = {}) const;
    // The first rule that holds: C with 15 % more tokens, three quarters agreement and a mean
    // confidence within 0.03 of A's; A when B finds under 60 % or over 90 % of A's tokens; B
    // when more confident than A by over 0.001; else A.
    static ProbeLayout chooseLayout(const ProbeStatistics& statistics);
    // "[dual-decode probe] A=(n=…, conf=…) B=… C=… B/A=… C/A=… C-agree=… -> X".
    static std::string probeLine(const ProbeStatistics& statistics, ProbeLayout chosen);

    // One chunk of a layout decoded alone from a blank decoder state, with its warm-up
    // prefix (a last chunk spends its spare window on earlier audio); its tokens with global
    // frames, or none for a chunk with nothing to decode.
    std::vector<ChunkToken> decodeOneChunk(std::int64_t chunkStart, std::int64_t chunkSamples,
                                           std::int64_t warmupSamples, std::int64_t speechEndSamples,
                                           AsrManager& manager, int decoderLayers, int maxModelSamples,
                                           std::optional<Language> language, std::stop_token stop = {}) const;

private:
    // The result of a merged token list: text, timings and confidence from `manager`.
    ASRResult makeResult(AsrManager& manager, const std::vector<ChunkToken>& tokens, Clock::time_point startTime) const;
    std::vector<float> read(std::int64_t offset, std::int64_t count) const;
    float meanSquare(std::int64_t from, std::int64_t to) const;
};

}  // namespace aurivox
