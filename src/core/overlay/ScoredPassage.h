#pragma once

#include "core/overlay/Passage.h"

namespace mirelo {

// A search hit: the passage and its BM25 score for the query (always above 0).
struct ScoredPassage {
    Passage passage;
    double score = 0;

    bool operator==(const ScoredPassage&) const = default;
};

}  // namespace mirelo
