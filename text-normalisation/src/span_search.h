#pragma once

#include "Pretoken.h"
#include "SpanPlace.h"
#include "SpanSearchState.h"
#include "registry/Parser.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veve {

// Inverse normalisation passes over spans without words; normalisation for speech asks them.
enum class SearchDirection { inverse, speech };

// A chain as the search asks it: the span text in, the answer or nothing out.
using SpanChain = std::function<std::optional<std::string>(std::string_view span)>;

// How many tokens from a start the search may ask at once where that is more than the span limit
// (a number spoken in more words than the limit); 0 or any value up to the limit keeps the
// limit. Empty: the limit everywhere.
using SpanReach = std::function<size_t(const std::vector<Pretoken>& tokens, size_t start)>;

// The longest span of at most max_span_tokens tokens (0 and 1 both meaning one token) that the
// chain changes, from each start in turn: the replacement, written as the chain gave it after the
// separator of the span's first token, stands for the span, and the search goes on after it.
// An answer that is empty or equal to the span once trimmed changes nothing, and the next
// shorter span is asked. Tokens that no span replaces are written back as they were. Costs up
// to one chain call per token and span length; the chain reads nothing but the span text, so a
// span text said again is answered as before without asking the chain. A reach longer than the
// limit at a start lets that start ask its longer spans first.
std::string search_spans(const std::vector<Pretoken>& tokens, size_t max_span_tokens, SearchDirection direction,
                         const SpanChain& chain, const SpanReach& reach = {});

// For each token, up to `longest`, the most tokens k such that the runs of 1 to k tokens from it
// (their texts, and whether a separator stands inside them) each stand at an earlier token too.
// A span text says again one from an earlier start where its first tokens do: a cache of the
// search's answers is looked into only there.
std::vector<uint8_t> runs_said_before(const std::vector<Pretoken>& tokens, uint8_t longest);

// For each token, the first token from there on that the test refuses, or the token count when
// it refuses none of them: a span holds a refused token exactly when that token lies before its
// end. An empty test refuses none.
std::vector<size_t> next_refused(const std::vector<Pretoken>& tokens, const TokenTest& test);

// A chain whose reading may depend on the words around the span (English spoken to written).
using PlacedSpanChain = std::function<std::optional<std::string>(std::string_view span, const SpanPlace& place)>;

// The same search, handing the chain each span's place among the tokens as well.
std::string search_placed_spans(const std::vector<Pretoken>& tokens, size_t max_span_tokens,
                                SearchDirection direction, const PlacedSpanChain& chain, const SpanReach& reach = {});

// The text of tokens [begin, end) as written, each token after its separator but the first.
std::string span_text(const std::vector<Pretoken>& tokens, size_t begin, size_t end);

// A chain that says which of its links answered: the answer and that link's place in the chain.
struct TaggedAnswer {
    std::string text;
    size_t link = 0;
};
using TaggedSpanChain = std::function<std::optional<TaggedAnswer>(std::string_view span, const SpanPlace& place)>;

// One stretch of the text as the search cut it: tokens [begin, end), and the answer that stands
// for it, or none for a single token written back as it was.
struct ChosenSpan {
    size_t begin = 0;
    size_t end = 0;
    std::optional<TaggedAnswer> answer;
};

// What the search works out once per text, for the tokens and the direction.
SpanSearchState span_search_state(const std::vector<Pretoken>& tokens, SearchDirection direction);

// The same search, giving the stretches it cut the text into instead of their text. The chain is
// any callable of a TaggedSpanChain's form, asked directly.
template <class Chain>
std::vector<ChosenSpan> choose_spans(const std::vector<Pretoken>& tokens, size_t max_span_tokens,
                                     SearchDirection direction, const Chain& chain) {
    const size_t limit = std::max<size_t>(max_span_tokens, 1);
    const SpanSearchState state = span_search_state(tokens, direction);
    std::vector<ChosenSpan> chosen;
    chosen.reserve(tokens.size());
    size_t start = 0;
    while (start < tokens.size()) {
        if (auto change = state.longest_change(start, limit, chain)) {
            chosen.push_back({start, change->end, std::move(change->replacement)});
            start = change->end;
        } else {
            chosen.push_back({start, start + 1, std::nullopt});
            ++start;
        }
    }
    return chosen;
}

}  // namespace veve
