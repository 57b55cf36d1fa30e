#include "span_search.h"

#include "pretokenize.h"
#include "text.h"

#include <algorithm>

namespace veve {
namespace {

struct Candidate {
    std::string replacement;
    size_t end;
};

std::string span_text(const std::vector<Pretoken>& tokens, size_t begin, size_t end) {
    std::string out = tokens[begin].text;
    for (size_t i = begin + 1; i < end; ++i) {
        out += tokens[i].separator;
        out += tokens[i].text;
    }
    return out;
}

std::optional<Candidate> longest_change(const std::vector<Pretoken>& tokens, size_t start, size_t limit,
                                        SearchDirection direction, const PlacedSpanChain& chain,
                                        const SpanReach& reach) {
    if (reach) limit = std::max(limit, reach(tokens, start));
    // Written so that a limit near the largest size cannot wrap around.
    const size_t longest = std::min(limit, tokens.size() - start);
    for (size_t end = start + longest; end > start; --end) {
        const std::string span = span_text(tokens, start, end);
        if (span.empty()) continue;
        if (direction == SearchDirection::inverse && text::count_words(span) == 0) continue;
        std::optional<std::string> answer = chain(span, SpanPlace{tokens, start, end});
        if (!answer) continue;
        const std::string trimmed = text::trim(*answer);
        if (trimmed.empty() || trimmed == span) continue;
        return Candidate{std::move(*answer), end};
    }
    return std::nullopt;
}

}  // namespace

std::string search_spans(const std::vector<Pretoken>& tokens, size_t max_span_tokens, SearchDirection direction,
                         const SpanChain& chain, const SpanReach& reach) {
    return search_placed_spans(
        tokens, max_span_tokens, direction, [&chain](std::string_view span, const SpanPlace&) { return chain(span); },
        reach);
}

std::string search_placed_spans(const std::vector<Pretoken>& tokens, size_t max_span_tokens,
                                SearchDirection direction, const PlacedSpanChain& chain, const SpanReach& reach) {
    const size_t limit = std::max<size_t>(max_span_tokens, 1);
    std::string out;
    size_t start = 0;
    while (start < tokens.size()) {
        if (auto candidate = longest_change(tokens, start, limit, direction, chain, reach)) {
            push_detokenized(out, tokens[start].separator, candidate->replacement);
            start = candidate->end;
        } else {
            push_detokenized(out, tokens[start].separator, tokens[start].text);
            ++start;
        }
    }
    return out;
}

}  // namespace veve
