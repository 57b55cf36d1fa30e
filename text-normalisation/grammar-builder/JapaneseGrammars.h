#pragma once

#include "Rules.h"

// The Japanese grammars. Besides one name token per character and per run of white space, the
// classify grammar tags whole numbers written in ASCII digits (tokens { cardinal { integer:
// "sen ni hyaku" } }, with negative: "-" for a leading minus), spoken word for word in romaji as
// the rule-based cardinal class speaks them, from the speller's own words (tn/ja/mod.h), and
// decimals with a full stop and an optional romaji scale (decimal { negative, integer_part,
// fractional_part, quantity }: "2.5 man" is "ni ten go man") as the decimal class speaks them;
// the verbalize grammar reads each token back. Coverage: the speller's range, below 10^16, leading
// zeros read as nothing.
namespace veve::grammars::ja {

Fst classify();
Fst verbalize();

}  // namespace veve::grammars::ja
