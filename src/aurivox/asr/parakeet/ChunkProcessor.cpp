/*
 * Works out how long the chunks of a recording are, where they begin and where speech stops, from
 * sample counts and signal energy alone. chunkLayout fixes the chunk length and gets the stride
 * from strideSamples; that stride then feeds either regularChunkStarts, which reads no audio, or
 * silenceAlignedChunkStarts, which measures the energy around each grid point and may shift it.
 * Samples come in through read, directly or by way of meanSquare. The queries are const and cache
 * nothing, so overlapping stretches are read again for each measurement.
 */
#include "aurivox/asr/parakeet/ChunkProcessor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace aurivox {

namespace {

constexpr std::int64_t chunkProcessorModelWindow = 240000;
constexpr std::int64_t chunkProcessorFrame = 1280;
constexpr std::int64_t windowMargin = 160;
constexpr std::int64_t minimumOverlap = 7680;
constexpr std::int64_t wideSearchFrames = 50;
constexpr std::int64_t narrowSearchFrames = 6;
// Upper limits as shares of the median energy: a start moved by up to 50 frames needs a dip to 5
// %, one within 6 frames only to 35 %.
constexpr float wideAcceptance = 0.05f;
constexpr float narrowAcceptance = 0.35f;
constexpr float warmupAgainstDefault = 0.8f;
constexpr float speechEndRms = 0.0005f;
constexpr std::int64_t probeBlock = 320;
constexpr std::int64_t probeSamples = 3200;
constexpr float probeRms = 0.003f;

// Rounds down only for non-negative counts, because integer division truncates toward zero; 238560
// gives 238080.
std::int64_t floorToFrame(std::int64_t samples) { return samples / chunkProcessorFrame * chunkProcessorFrame; }

float rootMeanSquare(const std::vector<float>& block) {
    if (block.empty()) return 0;
    float sum = 0;
    for (const float sample : block) sum += sample * sample;
    return std::sqrt(sum / static_cast<float>(block.size()));
}

// The element at n / 2 of the sorted energies (the upper median for an even count).
float upperMedian(std::vector<float> energies) {
    // The indexing below needs at least one energy, so callers test for an empty list first.
    std::sort(energies.begin(), energies.end());
    return energies[energies.size() / 2];
}

bool quietEnough(float least, float median, float acceptance) {
    return median > 0 ? least <= acceptance * median : least <= 0;
}

}  // namespace

// The source must not be null. The count is read through the member, as the parameter has been
// moved from by then, so sampleSource must stay declared before totalSamples.
ChunkProcessor::ChunkProcessor(std::shared_ptr<const AudioSampleSource> source, double overlap,
                               std::int64_t melContext, std::int64_t warmupFrames)
    : sampleSource(std::move(source)),
      totalSamples(sampleSource->sampleCount()),
      overlapSeconds(overlap),
      melContextSamples(melContext),
      noMelWarmupPrefixFrames(warmupFrames) {}

std::vector<float> ChunkProcessor::read(std::int64_t offset, std::int64_t count) const {
    // A negative count becomes an empty buffer instead of wrapping to a huge size. The range is
    // not clipped to the recording here; callers do that.
    std::vector<float> buffer(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)), 0.0f);
    if (count > 0) sampleSource->copySamples(buffer.data(), offset, count);
    return buffer;
}

// Divides by the clipped length, so a window overhanging the end is not diluted: with 100000
// samples, 98560 to 101120 averages 1440 samples. An empty range scores 0, the same as silence.
float ChunkProcessor::meanSquare(std::int64_t from, std::int64_t to) const {
    from = std::max<std::int64_t>(from, 0);
    to = std::min(to, totalSamples);
    if (to <= from) return 0;
    const std::vector<float> samples = read(from, to - from);
    float sum = 0;
    for (const float sample : samples) sum += sample * sample;
    return sum / static_cast<float>(samples.size());
}

ChunkProcessor::ChunkLayout ChunkProcessor::chunkLayout(bool melChunkContext,
                                                        std::optional<AsrModelVersion> modelVersion) const {
    const std::int64_t mel = melChunkContext ? melContextSamples : 0;
    // With 1280 samples of mel context, 240000 - 1280 - 160 = 238560 rounds down to 238080 (186
    // frames); without it the chunk is 239360. An oversized context still leaves one frame.
    const std::int64_t chunk = floorToFrame(std::max(chunkProcessorModelWindow - mel - windowMargin, chunkProcessorFrame));
    const bool warmup = !melChunkContext && modelVersion && isV3Family(*modelVersion);
    return {chunk, strideSamples(chunk), mel, warmup ? noMelWarmupPrefixFrames * chunkProcessorFrame : 0};
}

std::int64_t ChunkProcessor::strideSamples(std::int64_t chunkSamples) const {
    const auto overlap = static_cast<std::int64_t>(overlapSeconds * 16000);
    // For a chunk of 238080 and 2 s of overlap, o is 32000 and the stride 206080. Capping at half
    // a chunk keeps a long overlap from using up the stride.
    const std::int64_t o = floorToFrame(std::min(chunkSamples / 2, overlap));
    std::int64_t stride = chunkSamples - o;
    if (stride <= chunkProcessorFrame) stride = chunkProcessorFrame;
    return floorToFrame(stride);
}

std::vector<ChunkProcessor::ChunkStartDecision> ChunkProcessor::regularChunkStarts(std::int64_t stride) const {
    std::vector<ChunkStartDecision> starts{{0, false}};
    // Needs a positive stride to end, which strideSamples ensures. With 480000 samples and a
    // stride of 206080 the starts are 0, 206080 and 412160.
    for (std::int64_t at = stride; at < totalSamples; at += stride) starts.push_back({at, false});
    return starts;
}

std::vector<ChunkProcessor::ChunkStartDecision> ChunkProcessor::silenceAlignedChunkStarts(std::int64_t chunkSamples,
                                                                                          std::int64_t stride,
                                                                                          bool canUseWarmupPrefix) const {
    std::vector<ChunkStartDecision> starts{{0, false}};
    if (stride >= totalSamples) return starts;
    const std::int64_t lastFrame = (totalSamples - 1) / chunkProcessorFrame;
    std::int64_t previous = 0;
    // Targets stay on the regular grid even after a start has moved, so shifts do not add up.
    for (std::int64_t target = stride; target < totalSamples; target += stride) {
        const std::int64_t latest = previous + chunkSamples - minimumOverlap;
        const std::int64_t aligned = floorToFrame(target);
        const std::int64_t targetFrame = target / chunkProcessorFrame;
        // The grid point, unless the overlap limit comes first: after a start at 142080 with
        // chunks of 238080, the target 412160 falls back to 372480.
        const std::int64_t fallback = std::min(latest, std::max(previous + chunkProcessorFrame, aligned));

        // The quietest frame boundary within `reach` frames of the target, ties to the earlier.
        const auto search = [&](std::int64_t reach, std::vector<float>& energies) {
            std::int64_t best = fallback;
            float bestEnergy = std::numeric_limits<float>::max();
            for (std::int64_t f = std::max<std::int64_t>(1, targetFrame - reach);
                 f <= std::min(targetFrame + reach, lastFrame); ++f) {
                const std::int64_t boundary = f * chunkProcessorFrame;
                // Candidates past the limit are dropped, so the list can end up empty; best is
                // then still the fallback.
                if (boundary <= previous || boundary > latest) continue;
                const float energy = meanSquare(boundary - chunkProcessorFrame, boundary + chunkProcessorFrame);
                energies.push_back(energy);
                if (energy < bestEnergy) {
                    bestEnergy = energy;
                    best = boundary;
                }
            }
            return std::pair(best, bestEnergy);
        };

        ChunkStartDecision decision{fallback, false};
        std::vector<float> wide;
        const auto [wideBest, wideLeast] = search(wideSearchFrames, wide);
        const float wideMedian = wide.empty() ? 0 : upperMedian(wide);
        if (!wide.empty() && quietEnough(wideLeast, wideMedian, wideAcceptance)) {
            decision = {wideBest, false};
            if (canUseWarmupPrefix) {
                const bool speechFollows = shouldUseWarmupPrefix(wideBest);
                const std::int64_t nextLatest = wideBest + chunkSamples - minimumOverlap;
                // An earlier start uses up reach, since the next one may lie no later than
                // nextLatest. That matters only if speech follows, the start really moved back and
                // the recording goes on beyond that limit.
                if (wideMedian <= 0 || !speechFollows || wideBest >= fallback || nextLatest >= totalSamples) {
                    decision = {wideBest, speechFollows};
                } else {
                    const float threshold = warmupAgainstDefault * wideMedian;
                    // The early start is kept if the fallback or the next chunk's latest start is
                    // below 80 % of the median; otherwise the fallback is taken without a prefix.
                    const bool quietElsewhere = boundaryEnergyScore(fallback, chunkProcessorFrame) <= threshold ||
                                                boundaryEnergyScore(nextLatest, chunkProcessorFrame) <= threshold;
                    decision = quietElsewhere ? ChunkStartDecision{wideBest, true} : ChunkStartDecision{fallback, false};
                }
            }
        } else {
            std::vector<float> narrow;
            const auto [narrowBest, narrowLeast] = search(narrowSearchFrames, narrow);
            if (!narrow.empty() && quietEnough(narrowLeast, upperMedian(narrow), narrowAcceptance))
                decision = {narrowBest, false};
        }
        // Reached only when a chunk is no longer than the minimum overlap, as latest then does not
        // pass previous; it keeps the starts moving forward up to the end of the recording.
        if (decision.start <= previous) decision.start = std::min(totalSamples, previous + stride);
        starts.push_back(decision);
        previous = decision.start;
    }
    return starts;
}

bool ChunkProcessor::shouldUseWarmupPrefix(std::int64_t at) const {
    std::int64_t position = at;
    // Checks up to ten blocks of 320 samples. The counter hides the member function of the same
    // name, hence this->read below.
    for (std::int64_t read = 0; read < probeSamples; read += probeBlock) {
        if (position >= totalSamples) return true;
        const std::int64_t length = std::min(probeBlock, totalSamples - position);
        if (rootMeanSquare(this->read(position, length)) >= probeRms) return true;
        position += length;
        if (position >= totalSamples) return true;
    }
    return false;
}

float ChunkProcessor::boundaryEnergyScore(std::int64_t centeredAt, std::int64_t halfWindowSamples) const {
    return meanSquare(centeredAt - halfWindowSamples, centeredAt + halfWindowSamples);
}

std::int64_t ChunkProcessor::speechEndSamples() const {
    if (totalSamples < 1) return totalSamples;
    std::int64_t end = totalSamples;
    while (true) {
        const std::int64_t start = std::max<std::int64_t>(end - chunkProcessorFrame, 0);
        if (rootMeanSquare(read(start, end - start)) >= speechEndRms) return end;
        // The first block was silent too, so the full length is returned rather than 0, and a very
        // quiet recording is not cut away.
        if (end <= chunkProcessorFrame) return totalSamples;
        end = start;
    }
}

}  // namespace aurivox
