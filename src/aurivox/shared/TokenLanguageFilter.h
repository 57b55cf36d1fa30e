#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "aurivox/shared/Script.h"

namespace aurivox {

// Picks, from a decoder's top-k candidate tokens, the most likely one whose text fits a
// script. Stateless.
class TokenLanguageFilter {
public:
    struct Selection {
        int tokenId = 0;
        float probability = 0;

        bool operator==(const Selection&) const = default;
    };

    // True when every Unicode scalar of the text is one the script accepts (see `accepts`);
    // an empty text matches. Nothing is stripped first.
    static bool matches(std::string_view text, Script script);

    // Looks at the first n positions, n the shorter of the two arrays. A position is a
    // candidate when its id is in the vocabulary and its text, without every "▁", is empty
    // or made only of scalars the script accepts. The candidate with the largest logit wins
    // (the earliest on ties). Its probability is its share of the softmax over all n logits,
    // candidates or not, within 0...1; 0 when the largest logit or the sum is not usable.
    // None when n is 0 or no position is a candidate.
    static std::optional<Selection> filterTopK(const std::vector<int>& topKIds, const std::vector<float>& topKLogits,
                                               const std::unordered_map<int, std::string>& vocabulary,
                                               Script preferredScript);
};

}  // namespace aurivox
