/*
 * Turns rows of log-probabilities into vocabulary detections and answers single queries over a
 * window of rows. The audio entry point first obtains the rows, in one pass or in windows by
 * length, and then shares spotVocabulary with the entry point that takes finished rows. Both
 * return the rows with the detections, so that ctcWordSpotConstrained can score other ids against
 * them. Alignment itself is left to CtcDPAlgorithm.
 */
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/CtcKeywordSpotter.h"

#include <algorithm>
#include <limits>
#include <span>

#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/CtcDPAlgorithm.h"
#include "aurivox/shared/LogCategory.h"
#include "platform/foundation/Text.h"

namespace aurivox {

CtcKeywordSpotter::CtcKeywordSpotter(CtcModels models, int blankId)
    : logger(LogCategory::ctcKeywordSpotter), models(std::move(models)), blankId(blankId) {}

CtcKeywordSpotter::SpotKeywordsResult CtcKeywordSpotter::spotKeywordsWithLogProbs(
    const std::vector<float>& audioSamples, const CustomVocabularyContext& customVocabulary,
    std::optional<float> minScore) const {
    if (audioSamples.empty()) return {};
    const bool chunked = static_cast<long long>(audioSamples.size()) > maxModelSamples;
    CtcLogProbResult result = chunked ? computeLogProbsChunked(audioSamples) : computeWithStagedModels(audioSamples);
    if (result.logProbs.empty()) return {};
    SpotKeywordsResult spotted;
    // The rows must be spotted before they are moved into the result at the end.
    spotted.detections = spotVocabulary(result.logProbs, result.frameDuration, customVocabulary, minScore);
    spotted.totalFrames = result.totalFrames;
    spotted.frameDuration = result.frameDuration;
    spotted.logProbs = std::move(result.logProbs);
    return spotted;
}

CtcKeywordSpotter::SpotKeywordsResult CtcKeywordSpotter::spotKeywordsFromLogProbs(
    const LogProbs& logProbs, double frameDuration, const CustomVocabularyContext& customVocabulary,
    std::optional<float> minScore) const {
    if (logProbs.empty()) return {};
    SpotKeywordsResult spotted;
    spotted.detections = spotVocabulary(logProbs, frameDuration, customVocabulary, minScore);
    // The caller keeps its matrix, so the result holds a full copy of it.
    spotted.logProbs = logProbs;
    spotted.frameDuration = frameDuration;
    spotted.totalFrames = static_cast<int>(logProbs.size());
    return spotted;
}

std::vector<CtcKeywordSpotter::KeywordDetection> CtcKeywordSpotter::spotVocabulary(
    const LogProbs& logProbs, double frameDuration, const CustomVocabularyContext& customVocabulary,
    std::optional<float> minScore) const {
    const int totalFrames = static_cast<int>(logProbs.size());
    std::vector<KeywordDetection> detections;
    for (const CustomVocabularyTerm& term : customVocabulary.terms) {
        const auto characters = static_cast<long long>(platform::foundation::Text::characterCount(term.text));
        if (characters < customVocabulary.minTermLength) {
            if (debugMode)
                logger.debug("  Skipping '" + term.text + "': too short (" + std::to_string(characters) + " < " +
                             std::to_string(customVocabulary.minTermLength) + " chars)");
            continue;
        }
        // Bound by reference, so no ids are copied. The choice depends on presence only: a
        // ctcTokenIds that is present but empty does not fall back to tokenIds, and the term is
        // skipped.
        const std::optional<std::vector<int>>& ids = term.ctcTokenIds ? term.ctcTokenIds : term.tokenIds;
        if (!ids || ids->empty()) continue;
        // With minScore -10, three ids or fewer keep the bar at -10 and five ids lower it to -12.
        const int k = static_cast<int>(ids->size());
        // Every token beyond the third lowers a given bar by 1: longer terms average over more
        // uncertain frames.
        const float threshold = minScore ? *minScore - static_cast<float>(std::max(0, k - 3))
                                         : ContextBiasingConstants::defaultMinSpotterScore;
        for (const auto& found : CtcDPAlgorithm::ctcWordSpotMultiple(logProbs, *ids, threshold, true, blankId)) {
            // The end frame is exclusive, so the end time is where the last heard frame stops. At
            // 0.08 s per frame, frames 10 ..< 14 give 0.8 s to 1.12 s.
            detections.emplace_back(term, found.score, totalFrames, found.startFrame, found.endFrame,
                                    found.startFrame * frameDuration, found.endFrame * frameDuration);
        }
    }
    return detections;
}

CtcKeywordSpotter::ConstrainedMatch CtcKeywordSpotter::ctcWordSpotConstrained(const LogProbs& logProbs,
                                                                               const std::vector<int>& keywordTokens,
                                                                               int searchStartFrame,
                                                                               int searchEndFrame) const {
    constexpr float none = -std::numeric_limits<float>::infinity();
    const int start = std::max(0, searchStartFrame);
    // The row count is capped to the int range before the cast, and the window's end to the row
    // count, so the span below stays inside the matrix.
    const int end = std::min(searchEndFrame, static_cast<int>(std::min<std::size_t>(
                                                 logProbs.size(), std::numeric_limits<int>::max())));
    const int k = static_cast<int>(keywordTokens.size());
    if (k == 0 || end <= start) return {none, start, start};
    const int rows = end - start;
    if (rows < k) return {none, start, start};

    // A view, not a copy: the tables then count rows from the window's first row, not from the
    // matrix's.
    const std::span<const std::vector<float>> window(logProbs.data() + start, static_cast<std::size_t>(rows));
    const CtcDPAlgorithm::Tables tables = CtcDPAlgorithm::fillDPTable(window, keywordTokens, blankId);
    float best = CtcDPAlgorithm::unreachable;
    int row = 0;
    // The strict comparison keeps the earliest of equally good rows. Rows before k are left out
    // because they cannot hold k ids.
    for (int r = k; r <= rows; ++r) {
        if (tables.dp[r][k] > best) {
            best = tables.dp[r][k];
            row = r;
        }
    }
    const int counted = CtcDPAlgorithm::nonWildcardCount(keywordTokens);
    const float score = counted == 0 ? best : best / static_cast<float>(counted);
    // Adding start turns window frames into matrix frames: with start 100, a match at 4 ..< 9 is
    // returned as 104 ..< 109.
    return {score, start + tables.backtrack[row][k], start + tables.lastMatch[row][k]};
}

}  // namespace aurivox
