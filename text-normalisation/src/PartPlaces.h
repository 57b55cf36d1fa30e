#pragma once

#include "Pretoken.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace veve {

// Where a few fixed parts stand in a text of tokens, compared ignoring ASCII case, so that
// whether any span of the text holds one is told at once instead of by reading the span. A
// span's text is the bytes of the whole text put back together (each token after its
// separator) from its first token's start to its last token's end, so it holds a part exactly
// when one of the part's places in the whole text lies within those bytes.
class PartPlaces {
public:
    PartPlaces(const std::vector<Pretoken>& tokens, std::span<const std::string_view> parts);

    // Whether the text of tokens [begin, end) holds the part (begin < end); nothing for a part
    // that was not given.
    std::optional<bool> holds(std::string_view part, size_t begin, size_t end) const;

private:
    struct Part {
        std::string_view text;
        // Per token, where the part's first place that begins at or after the token's start
        // ends, or npos.
        std::vector<size_t> next_end;
    };

    std::vector<size_t> token_end_;  // per token, where its text ends in the whole text
    std::vector<Part> parts_;
};

}  // namespace veve
