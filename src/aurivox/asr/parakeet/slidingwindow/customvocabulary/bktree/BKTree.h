#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/CustomVocabularyTerm.h"

namespace aurivox {

// A Burkhard-Keller tree of a vocabulary's lower-cased term texts under the edit distance over
// characters (StringUtils::levenshteinDistance): every term within a few edits of a word is
// found without comparing the word with every term. Only a term's own text is indexed, not
// its aliases, and it is only lower-cased (punctuation and inner spaces stay).
//
// Built once from the list and never changed; the tree's shape depends only on the order of
// the terms (the first is the root, the first of each distance group its subtree's root), and
// equal texts form a chain of children under key 0. Neither building, searching, copying nor
// destroying recurses, so long chains of duplicates cannot exhaust the stack. A plain value;
// any thread may search it, any number at once.
class BKTree {
public:
    struct SearchResult {
        CustomVocabularyTerm term;
        std::string normalizedText;  // the term's textLowercased
        int distance = 0;            // from the lower-cased query
    };

    // Inserts the terms in list order. Never fails.
    explicit BKTree(const std::vector<CustomVocabularyTerm>& terms);

    // Every term whose lower-cased text lies within maxDistance edits of the lower-cased
    // query, each once, in no defined order: a depth-first walk that visits only the children
    // whose key lies within maxDistance of the node's own distance (the triangle inequality
    // rules out the others). A negative maxDistance finds nothing. Never fails.
    std::vector<SearchResult> search(std::string_view query, int maxDistance) const;

    bool isEmpty() const { return nodes_.empty(); }
    int termCount() const { return termCount_; }

private:
    friend struct BKTreeProbe;  // the tests' view of the tree's shape

    static constexpr std::size_t none = static_cast<std::size_t>(-1);

    struct Node {
        CustomVocabularyTerm term;
        std::string normalizedText;
        std::map<int, std::size_t> children;  // distance to this node's text -> node index
        // The last node of the chain of equal texts under key 0 that starts here.
        std::size_t chainTail = none;
    };

    std::vector<Node> nodes_;  // nodes_[0] is the root
    int termCount_ = 0;
};

}  // namespace aurivox
