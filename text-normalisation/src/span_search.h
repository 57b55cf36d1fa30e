#pragma once

#include "Pretoken.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veve {

// Inverse normalisation passes over spans without words; normalisation for speech asks them.
enum class SearchDirection { inverse, speech };

// A chain as the search asks it: the span text in, the answer or nothing out.
using SpanChain = std::function<std::optional<std::string>(std::string_view span)>;

// A chain that also learns where the span ends: the index of the first token after it (the
// number of tokens at the end of the text), for readings that depend on what follows the span.
using PlacedSpanChain = std::function<std::optional<std::string>(std::string_view span, size_t end)>;

// The longest span of at most max_span_tokens tokens (0 and 1 both meaning one token) that the
// chain changes, from each start in turn: the replacement, written as the chain gave it after the
// separator of the span's first token, stands for the span, and the search goes on after it.
// An answer that is empty or equal to the span once trimmed changes nothing, and the next
// shorter span is asked. Tokens that no span replaces are written back as they were. Costs up
// to one chain call per token and span length.
std::string search_spans(const std::vector<Pretoken>& tokens, size_t max_span_tokens, SearchDirection direction,
                         const SpanChain& chain);
// The same search with a chain that sees where each span ends.
std::string search_placed_spans(const std::vector<Pretoken>& tokens, size_t max_span_tokens,
                                SearchDirection direction, const PlacedSpanChain& chain);

}  // namespace veve
