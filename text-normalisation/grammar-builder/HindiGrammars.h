#pragma once

#include "Rules.h"

// The Hindi grammars. Besides one name token per character and per run of white space, the
// classify grammar tags whole numbers written in ASCII digits (tokens { cardinal { integer: "ek
// sau" } }, with negative: "-" for a leading minus), decimals with a full stop and an optional
// "crore", "lakh" or "hazaar" after them, and quantities with a unit of the measure class's table,
// each spoken in romanised Hindi word for word as the rule-based classes speak them, from the
// speller's own words (tn/hi/mod.h) with the Indian scales; the verbalize grammar reads each token
// back. Coverage: the signed 64-bit range, leading zeros read as nothing; digits without
// separators.
namespace veve::grammars::hi {

Fst classify();
Fst verbalize();

}  // namespace veve::grammars::hi
