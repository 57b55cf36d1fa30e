#pragma once

#include "SpanWords.h"

#include <string_view>

// The fixed expressions of running French in which an ordinal or fraction word is no number
// ("au premier abord", "un quart d'heure"). Constant data, lower case with its accents; built on
// first use, then only read.
namespace veve::itn::fr::phrases {

// Every fixed expression, each as its words in order (an elided article stays on its word:
// "d'heure").
const SpanWords::Expressions& fixed_expressions();

}  // namespace veve::itn::fr::phrases
