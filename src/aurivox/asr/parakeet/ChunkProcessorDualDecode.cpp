// Three chunk layouts compared on the first chunks of a recording, the best one kept for the
// rest, every chunk decoded alone on one recognizer.
#include <algorithm>
#include <cmath>
#include <limits>

#include "aurivox/asr/parakeet/AsrManager.h"
#include "aurivox/asr/parakeet/ChunkProcessor.h"
#include "aurivox/asr/parakeet/detail/HypothesisChunkTokens.h"
#include "aurivox/shared/ASRConstants.h"
#include "aurivox/shared/ASRError.h"
#include "platform/foundation/Cancellation.h"
#include "platform/foundation/DecimalText.h"

namespace aurivox {

using platform::foundation::Cancellation;
using platform::foundation::decimalText;

namespace {

constexpr std::int64_t chunkProcessorDualDecodeFrame = ASRConstants::samplesPerEncoderFrame;
// Sample budget of one chunk, warmup included: decodeOneChunk takes the warmup out of it, so a
// chunk with a prefix covers less new audio.
constexpr std::int64_t arbitrationChunkSamples = 239360;
// Upper bound, in samples, of the warmup prefix given to a layout B chunk. A chunk that starts
// earlier than this gets only the audio in front of it.
constexpr std::int64_t warmupLimit = 8960;
// Chunk 0 is not counted here. Each probe chunk can cost up to three decodes, one per layout.
constexpr std::size_t maxProbeChunks = 3;

const char* letter(ChunkProcessor::ProbeLayout layout) {
    switch (layout) {
        case ChunkProcessor::ProbeLayout::a: return "A";
        case ChunkProcessor::ProbeLayout::b: return "B";
        case ChunkProcessor::ProbeLayout::c: return "C";
    }
    return "A";
}

// A layout's probe decodes: one token list per probe chunk, their token count and the sum
// of their confidences.
struct ProbeTally {
    // Entry p belongs to probe chunk p + 1 in all three tallies, which is what lets the agreement
    // count compare lists by position.
    std::vector<std::vector<ChunkToken>> lists;
    int count = 0;
    float confidenceSum = 0;

    void add(const std::vector<ChunkToken>& tokens) {
        lists.push_back(tokens);
        count += static_cast<int>(tokens.size());
        for (const ChunkToken& token : tokens) confidenceSum += token.confidence;
    }
    float meanConfidence() const {
        // Without tokens the mean is minus infinity rather than a division by zero, so an empty
        // layout cannot win a confidence comparison against one that has tokens.
        return count > 0 ? confidenceSum / static_cast<float>(count) : -std::numeric_limits<float>::infinity();
    }
};

// The sort is stable so that pieces of a word that share a timestamp keep their decoded order;
// otherwise their text could come out scrambled.
void sortByTimestamp(std::vector<ChunkToken>& tokens) {
    if (tokens.size() >= 2)
        std::stable_sort(tokens.begin(), tokens.end(),
                         [](const ChunkToken& a, const ChunkToken& b) { return a.timestamp < b.timestamp; });
}

}  // namespace

ChunkProcessor::ProbeLayout ChunkProcessor::chooseLayout(const ProbeStatistics& s) {
    // C has to find at least 15 percent more tokens than A, reproduce three quarters of A's
    // tokens, and stay within 0.03 of A's mean confidence in both directions.
    if (s.cOverA >= 1.15f && s.cAgree >= 0.75f && s.meanConfA - 0.03f <= s.meanConfC &&
        s.meanConfC <= s.meanConfA + 0.03f)
        return ProbeLayout::c;
    // B is considered only when it yields 60 to 90 percent of A's tokens. Outside that band A is
    // returned without looking at B's confidence.
    if (s.bOverA < 0.6f || s.bOverA > 0.9f) return ProbeLayout::a;
    if (s.meanConfB > s.meanConfA + 0.001f) return ProbeLayout::b;
    return ProbeLayout::a;
}

std::string ChunkProcessor::probeLine(const ProbeStatistics& s, ProbeLayout chosen) {
    return "[dual-decode probe] A=(n=" + std::to_string(s.nA) + ", conf=" + decimalText(s.meanConfA) +
           ") B=(n=" + std::to_string(s.nB) + ", conf=" + decimalText(s.meanConfB) + ") C=(n=" + std::to_string(s.nC) +
           ", conf=" + decimalText(s.meanConfC) + ") B/A=" + decimalText(s.bOverA) + " C/A=" + decimalText(s.cOverA) +
           " C-agree=" + decimalText(s.cAgree) + " -> " + letter(chosen);
}

// Decodes one chunk with a fresh decoder state, so nothing carries over from the chunk before it.
// The result is empty when the chunk has no speech range or the decoder emits nothing. Callers
// keep warmupSamples at or below chunkStart, as readStart would otherwise be negative.
std::vector<ChunkToken> ChunkProcessor::decodeOneChunk(std::int64_t chunkStart, std::int64_t chunkSamples,
                                                       std::int64_t warmupSamples, std::int64_t speechEnd,
                                                       AsrManager& manager, int decoderLayers, int maxModelSamples,
                                                       std::optional<Language> language, std::stop_token stop) const {
    const std::int64_t total = totalSamples;
    const std::int64_t speechLimit = std::min(total, speechEnd);
    std::int64_t warmup = warmupSamples;
    // At least one frame of new audio remains even if the warmup uses up the whole budget.
    const std::int64_t span = std::max(chunkSamples - warmup, chunkProcessorDualDecodeFrame);
    const std::int64_t remaining = speechLimit - chunkStart;
    // A chunk that reaches the end of the recording may have less speech left than its budget. The
    // spare room is then filled with earlier audio by widening the warmup; a chunk at sample 0 has
    // no earlier audio to take.
    if (chunkStart >= 1 && chunkStart + span >= total && remaining >= 1) {
        // Room is rounded down to whole frames. With a budget of 100 frames, a start at frame 200
        // and 40 frames of speech left, room is 60 frames, so reading begins at frame 140 and the
        // window is full again.
        const std::int64_t room = (chunkSamples - remaining) / chunkProcessorDualDecodeFrame * chunkProcessorDualDecodeFrame;
        if (room >= 1) warmup = std::max(warmup, std::min(room, chunkStart / chunkProcessorDualDecodeFrame * chunkProcessorDualDecodeFrame));
    }
    // Computed again because the warmup may have grown since span was taken, and the end moves in
    // by the same amount.
    const std::int64_t chunkEnd = chunkStart + std::max(chunkSamples - warmup, chunkProcessorDualDecodeFrame);
    const std::int64_t clampedEnd = std::min(chunkEnd, total);
    const bool isLast = chunkEnd >= total;
    // Only the last chunk is cut at the end of speech; the others run to their own end.
    const std::int64_t decodeEnd = isLast ? std::min(speechEnd, clampedEnd) : clampedEnd;
    if (chunkStart >= clampedEnd || chunkStart >= decodeEnd) return {};
    const std::int64_t readStart = chunkStart - warmup;
    // Counts the warmup as well as the new audio, since both are in the buffer.
    const std::int64_t count = decodeEnd - readStart;

    std::vector<float> buffer = read(readStart, count);
    TdtDecoderState state(decoderLayers);
    if (buffer.empty()) return {};
    // The buffer is zero-padded to the model's input size, while count still tells the recognizer
    // how many samples are real.
    if (count < maxModelSamples) buffer.resize(static_cast<std::size_t>(maxModelSamples), 0.0f);
    // Rounded up so that a partial frame at the end counts: 2.5 frames of audio give 3.
    const int frames = static_cast<int>(std::ceil(static_cast<double>(count) / static_cast<double>(chunkProcessorDualDecodeFrame)));
    const bool withWarmup = warmup >= 1;
    // With a warmup the frame offset is that of readStart, and the frame of chunkStart is passed
    // separately to mark where the new audio begins. Without one, the offset is chunkStart's own
    // frame and both optional arguments stay empty.
    const auto inference = manager.executeMLInferenceWithTimings(
        buffer, static_cast<int>(count), frames, state, 0, isLast,
        static_cast<int>((withWarmup ? readStart : chunkStart) / chunkProcessorDualDecodeFrame), language,
        withWarmup ? std::optional<int>(static_cast<int>(chunkStart / chunkProcessorDualDecodeFrame)) : std::nullopt,
        withWarmup ? std::optional<int>(0) : std::nullopt, stop);
    if (inference.hypothesis.ySequence.empty() || inference.encoderSequenceLength == 0) return {};
    auto tokens = detail::hypothesisChunkTokens(inference.hypothesis);
    // An empty optional is treated as an error, unlike the empty token list returned above for a
    // silent chunk.
    if (!tokens) throw ASRError::processingFailed(detail::misalignedDecoderListsMessage);
    return std::move(*tokens);
}

ASRResult ChunkProcessor::processWithDualDecodeArbitration(AsrManager& manager, const std::vector<AsrManager*>& workers,
                                                           int decoderLayers, int maxModelSamples,
                                                           std::optional<AsrModelVersion>, Clock::time_point startTime,
                                                           const ProgressHandler& progressHandler,
                                                           std::optional<Language> language, std::stop_token stop) const {
    // All three layouts are built with the same chunk size and stride, so that chunks with the
    // same index lie near each other and can be compared.
    const std::int64_t stride = strideSamples(arbitrationChunkSamples);
    const std::int64_t speechEnd = speechEndSamples();
    const std::vector<ChunkStartDecision> layoutA = silenceAlignedChunkStarts(arbitrationChunkSamples, stride, false);
    const std::vector<ChunkStartDecision> layoutB = silenceAlignedChunkStarts(arbitrationChunkSamples, stride, true);
    const std::vector<ChunkStartDecision> layoutC = regularChunkStarts(stride);
    // Every decode runs one after another on this recognizer; any further workers stay idle on
    // this path.
    AsrManager& decoder = workers.empty() ? manager : *workers.front();
    const auto decode = [&](std::int64_t start, std::int64_t warmup) {
        return decodeOneChunk(start, arbitrationChunkSamples, warmup, speechEnd, decoder, decoderLayers, maxModelSamples,
                              language, stop);
    };
    const auto chunksA = static_cast<double>(layoutA.size());
    const auto report = [&](double done) {
        // Progress is measured against layout A's chunk count. The chosen layout may have more
        // chunks, hence the cap at 1.
        if (progressHandler) progressHandler(std::min(done / chunksA, 1.0));
    };

    std::vector<std::vector<ChunkToken>> results;
    results.reserve(layoutA.size());
    if (!layoutA.empty()) {
        // The first chunk is decoded once, at layout A's start and without warmup, and is kept
        // whichever layout wins.
        results.push_back(decode(layoutA.front().start, 0));
        report(1);

        // Index of the last probe chunk: a one-chunk layout gives 0 and no probes, three chunks
        // give 2, ten chunks give 3.
        const std::size_t probeEnd = std::min(maxProbeChunks, layoutA.size() - 1);
        ProbeTally a, b, c;
        if (probeEnd >= 1) Cancellation::check(stop);
        for (std::size_t i = 1; i <= probeEnd; ++i) {
            const std::vector<ChunkToken> ai = decode(layoutA[i].start, 0);
            // B starts as a copy of A's tokens and is decoded only if its start or warmup differs.
            // An identical window would repeat the same work, and an index beyond B's end has
            // nothing to decode.
            std::vector<ChunkToken> bi = ai;
            if (i < layoutB.size()) {
                const std::int64_t s = layoutB[i].start;
                // Limited to the chunk's own start, so the read cannot begin before sample 0.
                const std::int64_t w = layoutB[i].useWarmupPrefix ? std::min(s, warmupLimit) : 0;
                if (s != layoutA[i].start || w != 0) bi = decode(s, w);
            }
            std::vector<ChunkToken> ci = ai;
            if (i < layoutC.size() && layoutC[i].start != layoutA[i].start) ci = decode(layoutC[i].start, 0);
            a.add(ai);
            b.add(bi);
            c.add(ci);
            if (i < probeEnd) Cancellation::check(stop);
        }

        ProbeStatistics statistics;
        statistics.nA = a.count;
        statistics.nB = b.count;
        statistics.nC = c.count;
        statistics.meanConfA = a.meanConfidence();
        statistics.meanConfB = b.meanConfidence();
        statistics.meanConfC = c.meanConfidence();
        // Without A tokens there is nothing to divide by, and the ratios keep their initial
        // values.
        if (a.count > 0) {
            statistics.bOverA = static_cast<float>(b.count) / static_cast<float>(a.count);
            statistics.cOverA = static_cast<float>(c.count) / static_cast<float>(a.count);
        }
        // Half the overlap, counted in encoder frames with both steps truncated: a quotient of 25
        // gives a tolerance of 12 frames.
        const int tolerance = static_cast<int>(overlapSeconds / ASRConstants::secondsPerEncoderFrame) / 2;
        int agreement = 0;
        // Counts A tokens that have the same token id within the tolerance in C's list for the
        // same probe chunk. Each A token counts at most once, so cAgree stays between 0 and 1: 16
        // matches out of 20 give 0.8. One C token may confirm several A tokens.
        for (std::size_t p = 0; p < a.lists.size(); ++p) {
            for (const ChunkToken& token : a.lists[p]) {
                const auto& other = c.lists[p];
                if (std::any_of(other.begin(), other.end(), [&](const ChunkToken& candidate) {
                        return candidate.token == token.token && std::abs(candidate.timestamp - token.timestamp) <= tolerance;
                    }))
                    ++agreement;
            }
        }
        if (a.count > 0) statistics.cAgree = static_cast<float>(agreement) / static_cast<float>(a.count);
        const ProbeLayout chosen = chooseLayout(statistics);
        logger.debug(probeLine(statistics, chosen));

        const ProbeTally& chosenTally = chosen == ProbeLayout::a ? a : chosen == ProbeLayout::b ? b : c;
        const std::vector<ChunkStartDecision>& chosenLayout =
            chosen == ProbeLayout::a ? layoutA : chosen == ProbeLayout::b ? layoutB : layoutC;
        // The winner's probe lists are reused, so these chunks are not decoded a second time.
        results.insert(results.end(), chosenTally.lists.begin(), chosenTally.lists.end());
        if (probeEnd >= 1) report(static_cast<double>(probeEnd + 1));
        // The remaining chunks use the chosen layout's own starts, beginning right after the last
        // probe index. The order of results must follow the chunk order, because the merge below
        // joins neighbours.
        for (std::size_t j = probeEnd + 1; j < chosenLayout.size(); ++j) {
            Cancellation::check(stop);
            const ChunkStartDecision& decision = chosenLayout[j];
            const std::int64_t warmup =
                chosen == ProbeLayout::b && decision.useWarmupPrefix ? std::min(decision.start, warmupLimit) : 0;
            results.push_back(decode(decision.start, warmup));
            report(static_cast<double>(j + 1));
        }
    }

    std::vector<ChunkToken> merged;
    // A single list has no seam, so it needs neither the vocabulary nor the duplicate pass.
    if (results.size() == 1) {
        merged = std::move(results.front());
        sortByTimestamp(merged);
    } else if (results.size() > 1) {
        const Vocabulary vocabulary = manager.vocabulary();
        const auto splice = spliceSafeTokenIds(vocabulary);
        const auto caseVariants = caseVariantCanonicalIds(vocabulary);
        merged = std::move(results.front());
        for (std::size_t r = 1; r < results.size(); ++r) merged = mergeChunks(merged, results[r], splice, caseVariants);
        // Sorting comes before the duplicate pass, which groups neighbouring tokens into words and
        // measures the distance between their start timestamps.
        sortByTimestamp(merged);
        merged = collapseSeamWordDuplicates(merged, vocabulary);
    }
    return makeResult(manager, merged, startTime);
}

}  // namespace aurivox
