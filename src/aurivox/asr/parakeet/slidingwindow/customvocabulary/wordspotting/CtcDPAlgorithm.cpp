/*
 * Aligns a keyword's token ids with per-frame log-probabilities by dynamic programming and turns
 * the scores into detections. The ids are first interleaved with blanks; fillDPTable then advances
 * two state rows frame by frame and folds them into one column per id. ctcWordSpotMultiple reads
 * the last column, picks its peaks and may pass them to mergeOverlapping. Frames in the tables are
 * relative to the first row given.
 */
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/CtcDPAlgorithm.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/ContextBiasingConstants.h"

namespace aurivox {
namespace {

enum class SymbolKind { token, blank, wildcard };

struct ExpandedSymbol {
    SymbolKind kind = SymbolKind::blank;
    int id = 0;
};

// blank, x1, blank, x2, ..., blank, xK, blank.
std::vector<ExpandedSymbol> buildExpandedSequence(const std::vector<int>& keywordTokens) {
    std::vector<ExpandedSymbol> symbols;
    // K ids give 2K + 1 states. For {5, 7} they are blank, 5, blank, 7, blank, so the j-th id
    // (from 1) sits at index 2j - 1 and the blank after it at 2j; keywordLevel relies on this
    // layout.
    symbols.reserve(2 * keywordTokens.size() + 1);
    symbols.push_back({});
    for (const int id : keywordTokens) {
        if (id == ContextBiasingConstants::wildcardTokenId)
            symbols.push_back({SymbolKind::wildcard, 0});
        else
            symbols.push_back({SymbolKind::token, id});
        symbols.push_back({});
    }
    return symbols;
}

// Bounds are checked on every access because rows may differ in length and ids may be negative.
// Only a token can make a frame impossible; a blank without a column costs nothing.
float emission(const ExpandedSymbol& symbol, const std::vector<float>& frame, int blankId) {
    const auto within = [&](int id) { return id >= 0 && static_cast<std::size_t>(id) < frame.size(); };
    switch (symbol.kind) {
        case SymbolKind::token:
            return within(symbol.id) ? frame[static_cast<std::size_t>(symbol.id)] : CtcDPAlgorithm::unreachable;
        case SymbolKind::blank: return within(blankId) ? frame[static_cast<std::size_t>(blankId)] : 0.0f;
        case SymbolKind::wildcard: return 0.0f;
    }
    return 0.0f;
}

// Whether state s may be entered straight from s - 2, passing over the blank between: never
// into a blank, and not between two equal tokens or two wildcards (CTC needs a blank frame to
// tell a repeat from one long symbol).
bool maySkip(const std::vector<ExpandedSymbol>& symbols, std::size_t s) {
    if (s < 2) return false;
    const ExpandedSymbol& here = symbols[s];
    const ExpandedSymbol& before = symbols[s - 2];
    switch (here.kind) {
        // For {5, 5} state 3 cannot be entered from state 1, so a blank frame must lie between the
        // two; for {5, 7} it can. A wildcard next to a token may also be entered directly.
        case SymbolKind::token: return before.kind != SymbolKind::token || before.id != here.id;
        case SymbolKind::wildcard: return before.kind != SymbolKind::wildcard;
        case SymbolKind::blank: return false;
    }
    return false;
}

// One row of the per-state tables.
struct StateRow {
    // The best score of an alignment that ends in the state; start and last describe that same
    // alignment and mean nothing while alpha is unreachable.
    std::vector<float> alpha;
    std::vector<int> start;
    std::vector<int> last;
    explicit StateRow(std::size_t states) : alpha(states, CtcDPAlgorithm::unreachable), start(states, 0), last(states, 0) {}
};

}  // namespace

CtcDPAlgorithm::Tables CtcDPAlgorithm::fillDPTable(std::span<const std::vector<float>> logProbs,
                                                    const std::vector<int>& keywordTokens, int blankId) {
    const std::size_t frames = logProbs.size();
    const std::size_t k = keywordTokens.size();
    Tables tables;
    tables.dp.assign(frames + 1, std::vector<float>(k + 1, unreachable));
    tables.backtrack.assign(frames + 1, std::vector<int>(k + 1, 0));
    tables.lastMatch.assign(frames + 1, std::vector<int>(k + 1, 0));
    for (auto& row : tables.dp) row[0] = 0.0f;
    // An empty keyword has only column 0, and the code below indexes states that it would not
    // have.
    if (k == 0) return tables;

    const std::vector<ExpandedSymbol> symbols = buildExpandedSequence(keywordTokens);
    const std::size_t states = symbols.size();
    StateRow previous(states);
    StateRow current(states);
    previous.alpha[0] = 0.0f;  // the keyword may begin after any number of frames for free

    // Folds the state row into column j of the tables. The first j ids are complete either on the
    // token itself or on the blank after it; the better one is taken, and the token on a tie.
    const auto keywordLevel = [&](const StateRow& row, std::size_t r) {
        for (std::size_t j = 1; j <= k; ++j) {
            const std::size_t token = 2 * j - 1;
            const std::size_t chosen = row.alpha[token] >= row.alpha[2 * j] ? token : 2 * j;
            tables.dp[r][j] = row.alpha[chosen];
            tables.backtrack[r][j] = row.start[chosen];
            tables.lastMatch[r][j] = row.last[chosen];
        }
    };
    keywordLevel(previous, 0);

    for (std::size_t r = 1; r <= frames; ++r) {
        const std::vector<float>& frame = logProbs[r - 1];
        // The leading blank is reset in each row instead of adding up blank scores, so audio
        // before the keyword costs nothing and a new alignment can begin at frame r.
        current.alpha[0] = 0.0f;
        current.start[0] = static_cast<int>(r);
        current.last[0] = 0;
        for (std::size_t s = 1; s < states; ++s) {
            const float e = emission(symbols[s], frame, blankId);
            const float stay = previous.alpha[s];
            const float advance = previous.alpha[s - 1];
            const float skip = maySkip(symbols, s) ? previous.alpha[s - 2] : unreachable;
            std::size_t from = s;
            float best = stay;
            if (advance > best) {
                best = advance;
                from = s - 1;
            }
            if (skip > best) {
                best = skip;
                from = s - 2;
            }
            // Emissions are not added to an unreachable predecessor, since two such values would
            // overflow to negative infinity. An unreachable emission on a reachable predecessor
            // stays near -3.4e38, which this test catches in the next row.
            if (best <= unreachableBound) {
                current.alpha[s] = unreachable;
                current.start[s] = 0;
                current.last[s] = 0;
                continue;
            }
            current.alpha[s] = e + best;
            // Row r consumes frame r - 1, so an alignment entering the first id begins there.
            // Later states inherit the start from their predecessor.
            current.start[s] = (from == s - 1 && s == 1) ? static_cast<int>(r - 1) : previous.start[from];
            // A blank keeps the old value, so trailing blanks do not lengthen the keyword. If the
            // last token is heard in frame 6 (row 7) and blanks follow, last stays 7, the
            // exclusive end.
            current.last[s] = symbols[s].kind == SymbolKind::blank ? previous.last[from] : static_cast<int>(r);
        }
        keywordLevel(current, r);
        // The old row can be reused without clearing, because the loop writes each state of
        // current again.
        std::swap(previous, current);
    }
    return tables;
}

int CtcDPAlgorithm::nonWildcardCount(const std::vector<int>& keywordTokens) {
    return static_cast<int>(std::count_if(keywordTokens.begin(), keywordTokens.end(),
                                          [](int id) { return id != ContextBiasingConstants::wildcardTokenId; }));
}

std::vector<CtcDPAlgorithm::Detection> CtcDPAlgorithm::ctcWordSpotMultiple(const LogProbs& logProbs,
                                                                            const std::vector<int>& keywordTokens,
                                                                            float minScore, bool mergeOverlap,
                                                                            int blankId) {
    const std::size_t frames = logProbs.size();
    const std::size_t k = keywordTokens.size();
    if (k == 0 || frames == 0 || frames < k) return {};

    const Tables tables = fillDPTable(logProbs, keywordTokens, blankId);
    const int counted = nonWildcardCount(keywordTokens);
    const float divisor = counted == 0 ? 1.0f : static_cast<float>(counted);
    const auto score = [&](std::size_t r) { return tables.dp[r][k] / divisor; };
    const auto detectionAt = [&](std::size_t r) {
        return Detection{score(r), tables.backtrack[r][k], tables.lastMatch[r][k]};
    };

    std::vector<Detection> detections;
    // Each id takes at least one frame, so rows before K cannot hold the whole keyword. The
    // missing neighbours of the first and last row count as unreachable, which lets a peak lie at
    // either edge.
    for (std::size_t r = k; r <= frames; ++r) {
        const float e = score(r);
        const float previous = r > k ? score(r - 1) : unreachable;
        const float next = r < frames ? score(r + 1) : unreachable;
        // On a run of equal scores only the run's last row is a maximum.
        if (previous <= e && next < e && e >= minScore) detections.push_back(detectionAt(r));
    }
    if (detections.empty()) {
        float best = unreachable;
        std::size_t row = 0;
        for (std::size_t r = k; r <= frames; ++r) {
            if (score(r) > best) {
                best = score(r);
                row = r;
            }
        }
        if (best >= minScore) detections.push_back(detectionAt(row));
    }
    return mergeOverlap ? mergeOverlapping(std::move(detections)) : detections;
}

std::vector<CtcDPAlgorithm::Detection> CtcDPAlgorithm::mergeOverlapping(std::vector<Detection> detections) {
    // With the starts in order, each detection needs comparing only with the last one kept.
    std::stable_sort(detections.begin(), detections.end(),
                     [](const Detection& a, const Detection& b) { return a.startFrame < b.startFrame; });
    std::vector<Detection> merged;
    for (const Detection& detection : detections) {
        // Ranges that merely touch are merged too: 2 ..< 5 with score -1 and 5 ..< 8 with score -2
        // become 2 ..< 8 with score -1. If the second scored higher, the result would start at 5.
        if (!merged.empty() && merged.back().endFrame >= detection.startFrame) {
            Detection& kept = merged.back();
            // The higher score keeps its start; on equal scores the earlier one does.
            const int start = detection.score > kept.score ? detection.startFrame : kept.startFrame;
            kept = Detection{std::max(kept.score, detection.score), start, std::max(kept.endFrame, detection.endFrame)};
        } else {
            merged.push_back(detection);
        }
    }
    return merged;
}

}  // namespace aurivox
