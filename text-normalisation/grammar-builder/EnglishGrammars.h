#pragma once

#include "Rules.h"

// The English grammars. Besides name tokens, the classify grammar tags money, measures, dates,
// times, ordinals, decimals and whole numbers (EnglishTokens.h), their numbers in digits; the
// verbalize grammar says each token's fields in the token's order, the numbers with spellers
// compiled from the rule-based classes' own tables and spelling functions, so both paths speak
// a token alike. Coverage: whole numbers below 10^21, values the classes read as signed 64-bit
// numbers below 10^18.
namespace veve::grammars::en {

Fst classify();
Fst verbalize();
Fst postprocess();

}  // namespace veve::grammars::en
