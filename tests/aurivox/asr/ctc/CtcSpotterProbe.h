/*
 * Lets tests run the spotter's inference steps one at a time, handing the arguments on to the
 * matching member of CtcKeywordSpotter. It keeps no state of its own.
 */
#pragma once

#include <utility>
#include <vector>

#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/CtcKeywordSpotter.h"

namespace aurivox {

// The tests' view of the spotter's inference steps.
struct CtcKeywordSpotterProbe {
    using LogProbs = CtcKeywordSpotter::LogProbs;

    static CtcKeywordSpotter::CtcLogProbResult staged(const CtcKeywordSpotter& spotter,
                                                      const std::vector<float>& samples) {
        return spotter.computeWithStagedModels(samples);
    }
    static CtcKeywordSpotter::CtcLogProbResult chunked(const CtcKeywordSpotter& spotter,
                                                       const std::vector<float>& samples) {
        return spotter.computeLogProbsChunked(samples);
    }
    // The matrix is taken by value and moved on, so a test that passes a named matrix still has
    // its rows afterwards.
    static LogProbs trim(const CtcKeywordSpotter& spotter, LogProbs rows, int samples) {
        return spotter.trimLogProbs(std::move(rows), samples);
    }
    static std::vector<float> average(const std::vector<float>& a, const std::vector<float>& b) {
        return CtcKeywordSpotter::averageRows(a, b);
    }
};

}  // namespace aurivox
