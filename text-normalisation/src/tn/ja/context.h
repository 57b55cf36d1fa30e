#pragma once

#include "tn/Piece.h"

#include <vector>

namespace veve::tn::ja::context {

// Says each piece of a sentence as the pieces around it ask: a number and the counter after it
// are read together, with the counter's own readings and sound changes ("4月" is "shi gatsu",
// "1人" "hitori", "3本" "san bon", "1日" "tsuitachi"), so that no kanji of the number stays beside
// its reading.
void say_in_context(std::vector<Piece>& pieces);

}  // namespace veve::tn::ja::context
