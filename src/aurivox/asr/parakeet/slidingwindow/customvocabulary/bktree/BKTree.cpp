#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/bktree/BKTree.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "aurivox/shared/StringUtils.h"
#include "platform/foundation/Text.h"

namespace aurivox {

BKTree::BKTree(const std::vector<CustomVocabularyTerm>& terms) : termCount_(static_cast<int>(terms.size())) {
    nodes_.reserve(terms.size());
    for (const CustomVocabularyTerm& term : terms) {
        const std::size_t index = nodes_.size();
        nodes_.push_back(Node{term, term.textLowercased, {}, none});
        if (index == 0) continue;
        // Inserting in list order walks to where the grouping by distance would put the term.
        std::size_t at = 0;
        for (;;) {
            Node& node = nodes_[at];
            const int distance = StringUtils::levenshteinDistance(nodes_[index].normalizedText, node.normalizedText);
            if (distance == 0 && node.chainTail != none) {
                // Everything down the chain has this same text, so the new term goes to its
                // end without being compared again.
                at = node.chainTail;
                Node& tail = nodes_[at];
                tail.children.emplace(0, index);
                node.chainTail = index;
                break;
            }
            const auto child = node.children.find(distance);
            if (child == node.children.end()) {
                node.children.emplace(distance, index);
                if (distance == 0) node.chainTail = index;
                break;
            }
            at = child->second;
        }
    }
}

std::vector<BKTree::SearchResult> BKTree::search(std::string_view query, int maxDistance) const {
    std::vector<SearchResult> results;
    if (nodes_.empty()) return results;
    const std::string lowered = platform::foundation::Text::lowercased(query);

    // A node and its distance to the query when already known (a key-0 child has the text of
    // its parent, so its distance is its parent's).
    struct Visit {
        std::size_t node;
        int knownDistance;
    };
    constexpr int unknown = -1;
    std::vector<Visit> stack{{0, unknown}};
    while (!stack.empty()) {
        const Visit visit = stack.back();
        stack.pop_back();
        const Node& node = nodes_[visit.node];
        const int distance = visit.knownDistance != unknown
                                 ? visit.knownDistance
                                 : StringUtils::levenshteinDistance(lowered, node.normalizedText);
        if (distance <= maxDistance) results.push_back({node.term, node.normalizedText, distance});
        const long long low = std::max(0LL, static_cast<long long>(distance) - maxDistance);
        const long long high = static_cast<long long>(distance) + maxDistance;
        if (high < low) continue;
        for (auto child = node.children.lower_bound(static_cast<int>(std::min<long long>(low, INT_MAX)));
             child != node.children.end() && child->first <= high; ++child)
            stack.push_back({child->second, child->first == 0 ? distance : unknown});
    }
    return results;
}

}  // namespace aurivox
