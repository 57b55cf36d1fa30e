#pragma once

#include "itn/hi/cardinal.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace veve::itn::hi {

// The runs of number words in a text's words, read once from the last word to the first: where
// the run that holds a word ends, the value words_to_number gives the run from that word on, and
// whether a scale word stands in that part. A pass that looks for a number at every word asks
// here instead of reading the rest of the run again at each word, so a run of any length costs
// it time linear in the run.
class NumberRuns {
public:
    // The runs of the words that `belongs` accepts (number-like words, or number words alone).
    NumberRuns(cardinal::Words words, bool (*belongs)(std::string_view));

    // The end of the run from `at`: `at` itself when the word there does not belong (or `at` is
    // past the last word).
    size_t end(size_t at) const;

    // words_to_number of the words from `at` to the end of its run; nothing for an empty run.
    std::optional<int64_t> value(size_t at) const;

    // Whether a scale word stands from `at` to the end of its run.
    bool holds_scale(size_t at) const;

private:
    std::vector<size_t> ends_;
    std::vector<std::optional<int64_t>> values_;
    std::vector<bool> scaled_;
};

}  // namespace veve::itn::hi
