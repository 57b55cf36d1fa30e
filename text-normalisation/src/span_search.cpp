#include "span_search.h"

#include "pretokenize.h"
#include "text.h"

#include <algorithm>
#include <type_traits>

namespace veve {
namespace {

template <class Answer>
struct Candidate {
    Answer replacement;
    size_t end;
};

const std::string& text_of(const std::string& answer) { return answer; }
const std::string& text_of(const TaggedAnswer& answer) { return answer.text; }

template <class Chain, class Answer = typename std::invoke_result_t<Chain, std::string_view, SpanPlace>::value_type>
std::optional<Candidate<Answer>> longest_change(const std::vector<Pretoken>& tokens, size_t start, size_t limit,
                                                SearchDirection direction, const Chain& chain,
                                                const SpanReach& reach) {
    if (reach) limit = std::max(limit, reach(tokens, start));
    // Written so that a limit near the largest size cannot wrap around.
    const size_t longest = std::min(limit, tokens.size() - start);
    for (size_t end = start + longest; end > start; --end) {
        const std::string span = span_text(tokens, start, end);
        if (span.empty()) continue;
        if (direction == SearchDirection::inverse && text::count_words(span) == 0) continue;
        std::optional<Answer> answer = chain(span, SpanPlace{tokens, start, end});
        if (!answer) continue;
        const std::string trimmed = text::trim(text_of(*answer));
        if (trimmed.empty() || trimmed == span) continue;
        return Candidate<Answer>{std::move(*answer), end};
    }
    return std::nullopt;
}

}  // namespace

std::string span_text(const std::vector<Pretoken>& tokens, size_t begin, size_t end) {
    std::string out = tokens[begin].text;
    for (size_t i = begin + 1; i < end; ++i) {
        out += tokens[i].separator;
        out += tokens[i].text;
    }
    return out;
}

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

std::vector<ChosenSpan> choose_spans(const std::vector<Pretoken>& tokens, size_t max_span_tokens,
                                     SearchDirection direction, const TaggedSpanChain& chain) {
    const size_t limit = std::max<size_t>(max_span_tokens, 1);
    std::vector<ChosenSpan> chosen;
    size_t start = 0;
    while (start < tokens.size()) {
        if (auto candidate = longest_change(tokens, start, limit, direction, chain, SpanReach{})) {
            chosen.push_back({start, candidate->end, std::move(candidate->replacement)});
            start = candidate->end;
        } else {
            chosen.push_back({start, start + 1, std::nullopt});
            ++start;
        }
    }
    return chosen;
}

}  // namespace veve
