#pragma once

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/bktree/BKTree.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/rescorer/VocabularyRescorer.h"

namespace aurivox::testing {

// A rescorer of the terms for text work only: a spotter without models, no tokenizer, the
// tree built when asked for (and then used), a largest tree distance of 3.
inline VocabularyRescorer textRescorer(std::vector<CustomVocabularyTerm> terms, bool withTree = false,
                                       int maxDistance = 3) {
    std::optional<BKTree> tree;
    if (withTree) tree.emplace(terms);
    return VocabularyRescorer(CtcKeywordSpotter(CtcModels{}, 1024),
                              CustomVocabularyContext(std::move(terms), 0.5f, -12.0f, 0.52f, 0.54f, 3), std::nullopt,
                              false, withTree, std::move(tree), maxDistance,
                              VocabularyRescorerConfig(true, 3, 1, 2.0f, 0.0f, 0.0f, true));
}

// Debian's American English word list (wamerican), one word a line.
inline std::vector<std::string> americanEnglishWords() {
    std::ifstream in("/usr/share/dict/american-english");
    std::vector<std::string> words;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) words.push_back(line);
    return words;
}

}  // namespace aurivox::testing
