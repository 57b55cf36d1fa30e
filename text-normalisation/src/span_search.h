#pragma once

#include "Pretoken.h"
#include "SpanPlace.h"
#include "registry/Parser.h"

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

// The longest span of at most max_span_tokens tokens (0 and 1 both meaning one token) that the
// chain changes, from each start in turn: the replacement, written as the chain gave it after the
// separator of the span's first token, stands for the span, and the search goes on after it.
// An answer that is empty or equal to the span once trimmed changes nothing, and the next
// shorter span is asked. Tokens that no span replaces are written back as they were. Costs up
// to one chain call per token and span length.
std::string search_spans(const std::vector<Pretoken>& tokens, size_t max_span_tokens, SearchDirection direction,
                         const SpanChain& chain);
// A chain that reads the span text and whether the span holds a token that a test refuses (the
// test that tells which tokens the language's closed-vocabulary classes may read); its place
// may serve it only to tell what its text alone tells.
using TestedSpanChain =
    std::function<std::optional<std::string>(std::string_view span, const SpanPlace& place, bool refused_token)>;

// The same search, telling the chain for each span whether it holds a token the test refuses (an
// empty test refuses none).
std::string search_tested_spans(const std::vector<Pretoken>& tokens, size_t max_span_tokens,
                                SearchDirection direction, const TokenTest& test, const TestedSpanChain& chain);

// For each token, the first token from there on that the test refuses, or the token count when
// it refuses none of them: a span holds a refused token exactly when that token lies before its
// end. An empty test refuses none.
std::vector<size_t> next_refused(const std::vector<Pretoken>& tokens, const TokenTest& test);

// A chain whose reading may depend on the words around the span (English spoken to written).
using PlacedSpanChain = std::function<std::optional<std::string>(std::string_view span, const SpanPlace& place)>;

// The same search, handing the chain each span's place among the tokens as well.
std::string search_placed_spans(const std::vector<Pretoken>& tokens, size_t max_span_tokens,
                                SearchDirection direction, const PlacedSpanChain& chain);

}  // namespace veve
