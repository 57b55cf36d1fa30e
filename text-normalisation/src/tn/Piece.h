#pragma once

#include "tn/Reading.h"

#include <string>
#include <vector>

namespace veve::tn {

// One stretch of a sentence as both written-to-spoken paths hand it to a language's context
// rules: how it was read, what was written (for a number the grammars read, its digits), and
// what is said for it. The rules may change what is said where the words around ask for it.
struct Piece {
    Reading reading = Reading::word;
    std::string written;
    std::string spoken;
    // Said with a space on each side even where the text joins it to what stands next to it: a
    // reading put in place of a mark ("9–17" is "neun bis siebzehn") or inside a word.
    bool apart = false;
};

// A language's rules for what the words around a reading ask of it (tn/<language>/context.h).
using ContextRules = void (*)(std::vector<Piece>& pieces);

}  // namespace veve::tn
