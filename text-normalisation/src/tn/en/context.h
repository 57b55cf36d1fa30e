#pragma once

#include "tn/Piece.h"

#include <vector>

namespace veve::tn::en::context {

// Says each piece of a sentence as the pieces around it ask.
void say_in_context(std::vector<Piece>& pieces);

}  // namespace veve::tn::en::context
