#pragma once

// C++17-clean: the grammar benchmark, compiled as C++17 for OpenFst, includes it.
#include "fst/Grammar.h"

#include <string>
#include <vector>

namespace veve::bench {

// One application of a grammar to a text, as veve_tn_fst makes it.
struct GrammarApplication {
    const fst::Grammar* grammar;
    std::string text;
};

// Every application the English grammar normaliser makes for the sentence, in order: the
// classify grammar on the sentence, the verbalize grammar on each rendering tried, the post
// grammar on the joined text.
std::vector<GrammarApplication> english_applications(const std::string& sentence);

}  // namespace veve::bench
