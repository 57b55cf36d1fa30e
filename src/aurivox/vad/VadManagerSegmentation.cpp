// Speech segments of a whole signal from the per-chunk probabilities of VadManager.
#include <algorithm>
#include <cmath>

#include "aurivox/vad/VadManager.h"

namespace aurivox {
namespace {

// A pause inside a segment that may become the cut point when the segment grows too long.
struct CandidateSilence {
    std::int64_t start = 0;     // sample where the pause began
    // Both ends of a pause are chunk starts, so this is a multiple of 4,096.
    std::int64_t duration = 0;  // samples
    float minProbability = 1;   // lowest probability seen below the end threshold during it
};

// The pause to cut at: the longest pause quiet enough to split at (the first of equals);
// with none, the longest pause (or the latest one) of all; with no pause at all, none.
const CandidateSilence* chosenPause(const std::vector<CandidateSilence>& candidates,
                                    const VadSegmentationConfig& config) {
    const CandidateSilence* longestQuiet = nullptr;
    const CandidateSilence* longest = nullptr;
    for (const auto& candidate : candidates) {
        // Quietness goes before length: with a split threshold of 0.3, a pause of 4,096 samples at
        // 0.1 beats one of 8,192 at 0.4. The strict comparison keeps the earlier of two equally
        // long pauses.
        if (candidate.minProbability <= config.silenceThresholdForSplit() &&
            (!longestQuiet || candidate.duration > longestQuiet->duration)) {
            longestQuiet = &candidate;
        }
        if (!longest || candidate.duration > longest->duration) longest = &candidate;
    }
    if (longestQuiet) return longestQuiet;
    if (candidates.empty()) return nullptr;
    // The returned pointer looks into the caller's vector and is valid only until that vector
    // changes.
    return config.useMaxPossibleSilenceAtMaxSpeech() ? longest : &candidates.back();
}

}  // namespace

std::vector<VadSegment> VadManager::segmentSpeech(std::span<const float> samples,
                                                  const VadSegmentationConfig& config) {
    std::vector<VadResult> results;
    {
        // The lock covers only the model run. The segmentation after it works on its arguments and
        // the fixed config_, so other callers need not wait for it.
        std::lock_guard lock(mutex_);
        results = processAudioSamplesLocked(samples);
    }
    return segmentSpeech(results, static_cast<std::int64_t>(samples.size()), config);
}

std::vector<VadSegment> VadManager::segmentSpeech(const std::vector<VadResult>& results, std::int64_t totalSamples,
                                                  const VadSegmentationConfig& config) const {
    if (results.empty() || totalSamples < 1) return {};
    std::vector<float> probabilities;
    probabilities.reserve(results.size());
    for (const auto& result : results) probabilities.push_back(result.probability);

    // An end threshold set in the config also decides the start threshold: 0.5 with an offset of
    // 0.25 gives 0.75, and 0.9 with the same offset is held at 1. Without one, the detector's own
    // threshold is the start threshold.
    const auto negative = config.negativeThreshold();
    const float threshold =
        negative ? std::min(*negative + config.negativeThresholdOffset(), 1.0f) : config_.defaultThreshold;

    std::vector<VadSegment> segments;
    for (const auto& range : detectSpeechSampleRanges(probabilities, totalSamples, threshold, config)) {
        // The start is clamped first and the end is then kept at or after it, so no segment has a
        // negative length. Sample 4,096 becomes 0.256 s.
        const std::int64_t s = std::max<std::int64_t>(std::min(range.start, totalSamples), 0);
        const std::int64_t e = std::max(std::min(range.end, totalSamples), s);
        segments.push_back({static_cast<double>(s) / sampleRate, static_cast<double>(e) / sampleRate});
    }
    return segments;
}

std::vector<std::vector<float>> VadManager::segmentSpeechAudio(std::span<const float> samples,
                                                               const VadSegmentationConfig& config) {
    const auto count = static_cast<std::int64_t>(samples.size());
    std::vector<std::vector<float>> pieces;
    for (const auto& segment : segmentSpeech(samples, config)) {
        // Seconds are turned back into samples here, so both ends are clamped again: 0 <= a <= b
        // <= count keeps the iterator pair valid.
        const std::int64_t a = std::clamp<std::int64_t>(segment.startSample(sampleRate), 0, count);
        const std::int64_t b = std::clamp<std::int64_t>(segment.endSample(sampleRate), a, count);
        pieces.emplace_back(samples.begin() + a, samples.begin() + b);
    }
    return pieces;
}

// Walks the chunks once as a state machine. `triggered` means a segment is open from `start`;
// `tempEnd` marks where the current silence began, and `candidates` collects the finished pauses
// of the open segment. Padding is added only after all segments are known, because it depends on
// the gaps between them.
std::vector<VadManager::SampleRange> VadManager::detectSpeechSampleRanges(const std::vector<float>& probabilities,
                                                                        std::int64_t audioLengthSamples,
                                                                        float threshold,
                                                                        const VadSegmentationConfig& config) {
    const std::int64_t audioLength = audioLengthSamples;
    const std::int64_t minSpeech = samplesOf(config.minSpeechDuration());
    const std::int64_t minSilence = samplesOf(config.minSilenceDuration());
    const std::int64_t pad = samplesOf(config.speechPadding());
    const std::int64_t minPause = samplesOf(config.minSilenceAtMaxSpeech());
    std::optional<std::int64_t> maxSpeech;
    if (!std::isinf(config.maxSpeechDuration())) {
        // Leaves room for one chunk and the padding on both sides, so 10 s with 0.25 s of padding
        // allows 160,000 - 4,096 - 8,000 = 147,904 samples. An infinite maximum leaves maxSpeech
        // empty and turns cutting off.
        maxSpeech = std::max<std::int64_t>(0, samplesOf(config.maxSpeechDuration()) - chunkSize - 2 * pad);
    }
    const float negative = config.effectiveNegativeThreshold(threshold);

    std::vector<SampleRange> speeches;
    if (probabilities.empty()) return speeches;

    bool triggered = false;
    std::int64_t start = 0;
    std::optional<std::int64_t> tempEnd;
    std::optional<float> minProb;
    std::vector<CandidateSilence> candidates;

    const auto clearSilence = [&] {
        tempEnd.reset();
        minProb.reset();
    };
    const auto stopSpeech = [&] {
        triggered = false;
        clearSilence();
        candidates.clear();
    };
    // The segment ends where its silence began once the silence lasted long enough.
    const auto endWhenSilenceIsLong = [&](std::int64_t cur) {
        // `cur` is the start of the present chunk, so the first quiet chunk measures 0. With a
        // minimum silence of 4,000 samples the second quiet chunk in a row, at 4,096, ends the
        // segment.
        if (cur - *tempEnd < minSilence) return;
        // Speech shorter than the minimum is dropped, yet the segment is closed all the same.
        if (start < *tempEnd && *tempEnd - start >= minSpeech) speeches.push_back({start, std::min(*tempEnd, audioLength)});
        stopSpeech();
    };

    for (std::size_t i = 0; i < probabilities.size(); ++i) {
        const float p = probabilities[i];
        const std::int64_t cur = static_cast<std::int64_t>(i) * chunkSize;

        if (p >= threshold) {
            // Speech is back, so the silence did not end the segment. It is kept as a possible cut
            // point when strictly longer than the minimum pause; with a minimum of 4,096, a pause
            // of one chunk is not kept.
            if (tempEnd && cur - *tempEnd > minPause) {
                candidates.push_back({*tempEnd, cur - *tempEnd, minProb.value_or(1.0f)});
            }
            clearSilence();
            if (!triggered) {
                triggered = true;
                start = cur;
                continue;
            }
        } else if (!triggered) {
            continue;  // below the start threshold (or NaN) outside speech
        }

        // Comes after the block above so that a pause ended by this very chunk can already be
        // chosen. With a limit of 147,904 and a start at 0, chunk 37, at 151,552, is the first to
        // get here.
        if (maxSpeech && cur - start > *maxSpeech) {
            const CandidateSilence* pause = chosenPause(candidates, config);
            const std::int64_t cut = pause ? pause->start : cur;
            if (start < cut && cut - start >= minSpeech) speeches.push_back({start, std::min(cut, audioLength)});
            if (pause && pause->start + pause->duration < cur) {
                // Speech goes on from where the pause ended.
                start = pause->start + pause->duration;
                // Cleared only after `start` has been read through `pause`, which points into this
                // vector. The remaining pauses belong to the part already cut off.
                candidates.clear();
                if (p < negative) {
                    tempEnd = cur;
                    minProb = p;
                    endWhenSilenceIsLong(cur);
                } else {
                    clearSilence();
                }
            } else {
                stopSpeech();
            }
            continue;
        }

        // A value between the two thresholds neither ends nor restarts a silence, but its time
        // counts. With an end threshold of 0.7, a start threshold of 0.85 and 8,000 samples of
        // minimum silence, the values 0.9, 0.1, 0.75, 0.1 set tempEnd to 4,096 and close the
        // segment at 12,288, where 8,192 samples have passed.
        if (!(p < negative)) continue;  // at or above the end threshold (or NaN): the pause runs on
        if (!tempEnd) tempEnd = cur;
        minProb = minProb ? std::min(*minProb, p) : p;
        endWhenSilenceIsLong(cur);
    }
    // A segment still open at the end of the signal runs to its last sample, including a silence
    // too short to close it.
    if (triggered && start < audioLength && audioLength - start >= minSpeech) speeches.push_back({start, audioLength});

    // Padding: a gap narrower than two paddings is shared half and half.
    const std::size_t m = speeches.size();
    for (std::size_t k = 0; k < m; ++k) {
        if (k == 0) speeches[k].start = std::max<std::int64_t>(speeches[k].start - pad, 0);
        if (k + 1 < m) {
            const std::int64_t gap = speeches[k + 1].start - speeches[k].end;
            // With a padding of 4,000, a gap of 4,096 gives each side 2,048, so the neighbours
            // meet without overlapping; a gap of 10,000 gives each the full 4,000.
            const std::int64_t grow = gap < 2 * pad ? gap / 2 : pad;
            speeches[k].end = std::min(speeches[k].end + grow, audioLength);
            // Moves the next start before its own turn in the loop. The next gap is measured from
            // that segment's end, which is still unpadded, so each gap is shared out from its
            // original size.
            speeches[k + 1].start = std::max<std::int64_t>(speeches[k + 1].start - grow, 0);
        } else {
            speeches[k].end = std::min(speeches[k].end + pad, audioLength);
        }
    }

    std::vector<SampleRange> ranges;
    for (const auto& speech : speeches) {
        // Results may cover more samples than the given length, so ranges beginning past the end
        // shrink to nothing here and are left out.
        const std::int64_t s = std::max<std::int64_t>(0, std::min(speech.start, audioLength));
        const std::int64_t e = std::max(s, std::min(speech.end, audioLength));
        if (s < e) ranges.push_back({s, e});
    }
    return ranges;
}

}  // namespace aurivox
