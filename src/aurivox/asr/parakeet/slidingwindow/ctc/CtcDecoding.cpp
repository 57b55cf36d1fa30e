/*
 * Turns frames of log-probabilities into text by a greedy route and a beam search. The greedy
 * overloads reduce the frames to token ids themselves and leave the joining of pieces to
 * decodeCtcTokenIds. The array form of the beam search only copies its input into lists and calls
 * the list form, so both inputs go through one search.
 */
#include "aurivox/asr/parakeet/slidingwindow/ctc/CtcDecoding.h"

#include <cstdint>
#include <limits>

#include "aurivox/asr/parakeet/slidingwindow/ctc/detail/LogProbFrames.h"
#include "aurivox/shared/detail/PieceText.h"

namespace aurivox {

std::string decodeCtcTokenIds(const std::vector<int>& ids, const CtcVocabulary& vocabulary) {
    std::string joined;
    for (const int id : ids) {
        if (const auto found = vocabulary.find(id); found != vocabulary.end()) joined += found->second;
    }
    return detail::textFromPieces(joined);
}

std::string ctcGreedyDecode(const CtcLogProbs& logProbs, const CtcVocabulary& vocabulary, int blankId) {
    std::vector<int> output;
    // A best id is never negative, so -1 matches none and the first frame's token is kept unless
    // it is the blank.
    int previous = -1;
    for (const auto& frame : logProbs) {
        if (frame.empty()) continue;
        int best = 0;
        for (int id = 1; id < static_cast<int>(frame.size()); ++id) {
            if (frame[static_cast<std::size_t>(id)] > frame[static_cast<std::size_t>(best)]) best = id;
        }
        if (best != blankId && best != previous) output.push_back(best);
        // Blanks are remembered too, which lets a token repeat after one: with blank 0, best ids 5
        // 5 0 5 give 5 5.
        previous = best;
    }
    return decodeCtcTokenIds(output, vocabulary);
}

std::string ctcGreedyDecode(const platform::coreml::MLMultiArray& logProbs, const CtcVocabulary& vocabulary,
                            int blankId) {
    const detail::LogProbFrames frames(logProbs);
    std::vector<int> output;
    int previous = -1;
    for (std::int64_t t = 0; t < frames.frameCount(); ++t) {
        float maximum = -std::numeric_limits<float>::infinity();
        int best = 0;
        for (std::int64_t v = 0; v < frames.tokenCount(); ++v) {
            const float value = frames.at(t, v);
            // A not-a-number value fails this test and is passed over; a frame with nothing above
            // negative infinity keeps id 0.
            if (value > maximum) {
                maximum = value;
                best = static_cast<int>(v);
            }
        }
        if (best != blankId && best != previous) output.push_back(best);
        previous = best;
    }
    return decodeCtcTokenIds(output, vocabulary);
}

std::string ctcBeamSearch(const platform::coreml::MLMultiArray& logProbs, const CtcVocabulary& vocabulary,
                          const ARPALanguageModel* lm, int beamWidth, float lmWeight, float wordBonus, int blankId,
                          int tokenCandidates) {
    const detail::LogProbFrames frames(logProbs);
    CtcLogProbs lists(static_cast<std::size_t>(frames.frameCount()));
    for (std::int64_t t = 0; t < frames.frameCount(); ++t) {
        auto& row = lists[static_cast<std::size_t>(t)];
        // Every row gets the same length, so the width the search takes from the first frame fits
        // all of them.
        row.resize(static_cast<std::size_t>(frames.tokenCount()));
        for (std::int64_t v = 0; v < frames.tokenCount(); ++v) row[static_cast<std::size_t>(v)] = frames.at(t, v);
    }
    return ctcBeamSearch(lists, vocabulary, lm, beamWidth, lmWeight, wordBonus, blankId, tokenCandidates);
}

}  // namespace aurivox
