#pragma once

#include <string>
#include <vector>

#include "aurivox/asr/paraformer/TimestampedSegment.h"

namespace aurivox::detail {

// The timing of Paraformer tokens: CIF weights at 20 ms steps give each token a time, and
// runs of signal energy near that time give it a span. Pure functions over 16 kHz samples.
struct ParaformerTiming {
    ParaformerTiming() = delete;

    // Indices at which a running sum of the values reaches `threshold`; 1.0 (not the
    // threshold) is taken off the sum at each of them.
    static std::vector<int> cifWoHiddenFireIndices(const std::vector<float>& alphas, float threshold);

    // The RMS of each whole hop of round(sampleRate × hopSec) samples; empty when the audio
    // is no longer than one hop.
    static std::vector<float> energyEnvelope(const std::vector<float>& audio, int sampleRate, double hopSec);

    // Each value replaced by the mean of itself and its neighbours up to window / 2 steps
    // away (fewer at the ends); lists of `window` values or fewer come back unchanged.
    static std::vector<float> smooth(const std::vector<float>& values, int window);

    // The element at index trunc(q × (count − 1)) of the sorted values, clamped to the list;
    // 0 for an empty list.
    static float percentile(std::vector<float> values, float q);

    // Segments for `tokens` (the non-empty pieces of the recognized ids, in order) from the
    // T CIF weights and the unscaled samples; pieces ending in "@@" join the next piece,
    // one leading "▁" is dropped, and empty texts give no segment.
    static std::vector<TimestampedSegment> segments(const std::vector<std::string>& tokens,
                                                    const std::vector<float>& alphas, const std::vector<float>& audio);
};

}  // namespace aurivox::detail
