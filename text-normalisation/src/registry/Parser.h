#pragma once

#include "int128.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace veve {

// A span parser: reads one span as a whole as one instance of its class and returns the
// replacement, or nothing when the span is not of its class. It keeps no state between calls,
// reports no errors and may run on many threads at once. An empty Parser is a class whose parser
// is not built: it answers nothing.
using Parser = std::function<std::optional<std::string>(std::string_view span)>;

// A whole-text pass: returns the text with every instance of its class rewritten, or unchanged
// when it finds none. An empty Pass changes nothing.
using Pass = std::function<std::string(std::string_view text)>;

// Reads number words as a value; nothing when they are no number. An empty reader reads nothing.
using NumberReader = std::function<std::optional<int128>(std::string_view words)>;

// A test of one token of the sentence search (see registry/chains.h, Link::known_tokens_only).
using TokenTest = std::function<bool(std::string_view token)>;

}  // namespace veve
