#pragma once

#include "Pretoken.h"
#include "tn/Stretch.h"

#include <cstddef>
#include <limits>
#include <string_view>
#include <vector>

namespace veve {

// The tokens of a text for the written-to-spoken search, cut where a stretch its language reads
// first begins or ends ("9–17" is "9", "–", "17"; "#314" is "#", "314"), and which tokens those
// stretches cover. The search reads no span that holds a covered token: each stretch stands as
// its language read it.
class FixedStretches {
public:
    static constexpr size_t NONE = std::numeric_limits<size_t>::max();

    // `tokens` are the text's own (pretokenize, and split_unspaced for writing without spaces),
    // in order, each at its place in the text; `stretches` are in the text's bytes, in order.
    FixedStretches(std::string_view text, std::vector<Pretoken> tokens, std::vector<tn::Stretch> stretches);

    const std::vector<Pretoken>& tokens() const { return tokens_; }
    const std::vector<tn::Stretch>& stretches() const { return stretches_; }
    // The stretch that covers the token, or NONE.
    size_t stretch_of(size_t token) const { return stretch_of_[token]; }
    // Whether a token of [begin, end) lies in a stretch.
    bool holds_fixed(size_t begin, size_t end) const { return next_fixed_[begin] < end; }

private:
    std::vector<Pretoken> tokens_;
    std::vector<tn::Stretch> stretches_;
    std::vector<size_t> stretch_of_;
    std::vector<size_t> next_fixed_;
};

}  // namespace veve
