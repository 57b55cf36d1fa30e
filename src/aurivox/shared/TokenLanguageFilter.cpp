/*
 * Chooses the best-scoring token that fits a script, then works out how likely it was among all
 * the candidates offered. The first pass over the positions tests the texts and remembers one
 * index; the later passes use the logits alone, so rejected tokens still lower the winner's
 * probability.
 */
#include "aurivox/shared/TokenLanguageFilter.h"

#include <algorithm>
#include <cmath>

#include "aurivox/shared/ASRConstants.h"
#include "platform/foundation/Text.h"

namespace aurivox {
namespace {

bool fitsScript(const std::string& token, Script script) {
    std::string text;
    text.reserve(token.size());
    const std::string_view marker = ASRConstants::sentencePieceWordBoundary;
    for (size_t at = 0; at < token.size();) {
        // Near the end of the token compare sees a shorter piece, which cannot equal the marker,
        // so nothing is read past the end. The marker must not be empty, or the position would
        // stop advancing.
        if (token.compare(at, marker.size(), marker) == 0) {
            at += marker.size();
        } else {
            text.push_back(token[at++]);
        }
    }
    return TokenLanguageFilter::matches(text, script);
}

}  // namespace

bool TokenLanguageFilter::matches(std::string_view text, Script script) {
    for (const char32_t scalar : platform::foundation::Text::scalars(text))
        if (!accepts(script, scalar)) return false;
    return true;
}

std::optional<TokenLanguageFilter::Selection> TokenLanguageFilter::filterTopK(
    const std::vector<int>& topKIds, const std::vector<float>& topKLogits,
    const std::unordered_map<int, std::string>& vocabulary, Script preferredScript) {
    const size_t n = std::min(topKIds.size(), topKLogits.size());
    if (n == 0) return std::nullopt;

    std::optional<size_t> kept;
    for (size_t j = 0; j < n; ++j) {
        const auto found = vocabulary.find(topKIds[j]);
        if (found == vocabulary.end() || !fitsScript(found->second, preferredScript)) continue;
        // The strict comparison keeps the earlier position when logits are equal.
        if (!kept || topKLogits[j] > topKLogits[*kept]) kept = j;
    }
    if (!kept) return std::nullopt;

    // Keeps the chosen token even when no probability can be computed for it.
    const Selection unusable{topKIds[*kept], 0.0f};
    float largest = topKLogits[0];
    for (size_t j = 1; j < n; ++j) largest = std::max(largest, topKLogits[j]);
    if (!std::isfinite(largest)) return unusable;

    float sum = 0;
    // Subtracting the largest logit makes the biggest term exp(0) = 1, so no term overflows.
    // Logits 100 and 99 sum to 1 + 0.368 = 1.368, giving the first about 0.731, whereas exp(100)
    // does not fit a float.
    for (size_t j = 0; j < n; ++j) sum += std::exp(topKLogits[j] - largest);
    // Phrased as a negation so that a NaN sum is caught as well.
    if (!(sum > 0)) return unusable;

    const float probability = std::exp(topKLogits[*kept] - largest) / sum;
    return Selection{topKIds[*kept], std::clamp(probability, 0.0f, 1.0f)};
}

}  // namespace aurivox
