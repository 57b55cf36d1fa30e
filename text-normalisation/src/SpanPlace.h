#pragma once

#include "Pretoken.h"

#include <cstddef>
#include <span>

namespace veve {

// Where a span of the sentence search stands: the tokens of the whole text, and the span's first
// token and the token after its last. Borrowed for the one call that is handed it.
struct SpanPlace {
    std::span<const Pretoken> tokens;
    size_t begin = 0;
    size_t end = 0;
};

}  // namespace veve
