#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinJiebaHmmTables.h"

namespace aurivox {

// jieba's hidden-Markov segmenter: a Viterbi search labels every character begin, middle, end or
// single, and the labels cut the text into words. Stateless over its tables: any thread may call
// it. Never fails; a character without an emission row takes unknownCharLogProb in every state.
class MandarinJiebaHmm {
public:
    explicit MandarinJiebaHmm(MandarinJiebaHmmTables tables);

    // The words, in order, that concatenate to `text`; characters are extended grapheme clusters.
    std::vector<std::string> segment(std::string_view text) const;
    // The same over a text already split into characters.
    std::vector<std::string> segment(const std::vector<std::string>& characters) const;

    const MandarinJiebaHmmTables& tables() const { return tables_; }

private:
    MandarinJiebaHmmTables tables_;
};

}  // namespace aurivox
