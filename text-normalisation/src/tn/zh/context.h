#pragma once

#include "tn/Piece.h"

#include <vector>

namespace veve::tn::zh::context {

// Says each piece of a sentence as the pieces around it ask: two before a measure word is
// "liang" ("2个" is "liang个", "2本书" "liang本书").
void say_in_context(std::vector<Piece>& pieces);

}  // namespace veve::tn::zh::context
