#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinJiebaHmm.h"

#include <array>
#include <cstdint>
#include <limits>
#include <utility>

#include "aurivox/tts/zezidudod/g2p/mandarin/JiebaHmmState.h"
#include "platform/foundation/Text.h"

namespace aurivox {

namespace {

using Row = MandarinJiebaHmmTables::Row;

constexpr int B = JiebaHmmStates::rawValue(JiebaHmmState::begin);
constexpr int M = JiebaHmmStates::rawValue(JiebaHmmState::middle);
constexpr int E = JiebaHmmStates::rawValue(JiebaHmmState::end);
constexpr int S = JiebaHmmStates::rawValue(JiebaHmmState::single);

// The states a state may follow, indexed by raw value. Within a word only middle or end follow
// begin and middle; a new word (begin or single) follows the end of one. The order decides ties:
// the earlier predecessor wins.
constexpr std::array<std::array<int, 2>, 4> predecessors{{
    {E, S},  // begin
    {M, B},  // middle
    {B, M},  // end
    {S, E},  // single
}};

constexpr double negativeInfinity = -std::numeric_limits<double>::infinity();

constexpr Row unknownRow{MandarinJiebaHmmTables::unknownCharLogProb, MandarinJiebaHmmTables::unknownCharLogProb,
                         MandarinJiebaHmmTables::unknownCharLogProb, MandarinJiebaHmmTables::unknownCharLogProb};

}  // namespace

MandarinJiebaHmm::MandarinJiebaHmm(MandarinJiebaHmmTables tables) : tables_(std::move(tables)) {}

std::vector<std::string> MandarinJiebaHmm::segment(std::string_view text) const {
    return segment(platform::foundation::Text::characters(text));
}

// Viterbi search over the four states, O(n) time and space: n rows of four scores and back
// pointers, two candidate predecessors per state.
std::vector<std::string> MandarinJiebaHmm::segment(const std::vector<std::string>& characters) const {
    const std::size_t n = characters.size();
    if (n == 0) return {};
    if (n == 1) return {characters[0]};

    const auto& emit = tables_.emit();
    const auto emission = [&](std::size_t t) -> const Row& {
        const auto found = emit.find(characters[t]);
        return found == emit.end() ? unknownRow : found->second;
    };
    const Row& start = tables_.start();
    const auto& trans = tables_.trans();

    std::vector<Row> score(n);
    std::vector<std::array<std::uint8_t, 4>> back(n);
    const Row& first = emission(0);
    score[0] = {start[B] + first[B], negativeInfinity, negativeInfinity, start[S] + first[S]};
    back[0] = {B, M, E, S};
    for (std::size_t t = 1; t < n; ++t) {
        const Row& em = emission(t);
        for (int s = 0; s < 4; ++s) {
            int best = predecessors[s][0];
            double bestScore = negativeInfinity;
            for (const int p : predecessors[s]) {
                // This grouping, and replacing only on a strictly greater score (which no NaN
                // ever is), fix the result to the last bit and on every tie.
                const double candidate = em[s] + (score[t - 1][p] + trans[p][s]);
                if (bestScore < candidate) {
                    bestScore = candidate;
                    best = p;
                }
            }
            score[t][s] = bestScore;
            back[t][s] = static_cast<std::uint8_t>(best);
        }
    }

    std::vector<std::uint8_t> labels(n);
    labels[n - 1] = score[n - 1][S] > score[n - 1][E] ? S : E;
    for (std::size_t t = n - 1; t > 0; --t) labels[t - 1] = back[t][labels[t]];

    std::vector<std::string> words;
    std::size_t mark = 0;
    const auto emitWord = [&](std::size_t endExclusive) {
        std::string word;
        for (std::size_t i = mark; i < endExclusive; ++i) word += characters[i];
        words.push_back(std::move(word));
        mark = endExclusive;
    };
    for (std::size_t t = 0; t < n; ++t) {
        if (labels[t] == E) {
            emitWord(t + 1);
        } else if (labels[t] == S) {
            // Single only ever follows single or end (the back pointers come from the predecessor
            // lists), so the mark stands at this character.
            emitWord(t + 1);
        }
    }
    if (mark < n) emitWord(n);
    return words;
}

}  // namespace aurivox
