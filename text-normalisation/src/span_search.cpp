#include "span_search.h"

#include "SpanAnswers.h"
#include "pretokenize.h"
#include "text.h"

#include <algorithm>

namespace veve {
namespace {

struct Candidate {
    std::string replacement;
    size_t end;
};

// The spans from one start: the text of the longest, each shorter one being the first bytes of
// it, and how many bytes the span of each length takes. Kept from start to start, so that its
// buffers are allocated once per text.
struct SpansFrom {
    std::string text;
    std::vector<size_t> sizes;  // sizes[k]: the bytes of the span of k + 1 tokens

    void read(const std::vector<Pretoken>& tokens, size_t start, size_t longest) {
        text = tokens[start].text;
        sizes.assign(1, text.size());
        for (size_t i = start + 1; i < start + longest; ++i) {
            text += tokens[i].separator;
            text += tokens[i].text;
            sizes.push_back(text.size());
        }
    }
    std::string_view span(size_t tokens) const { return std::string_view(text).substr(0, sizes[tokens - 1]); }
};

// For each token, the first token from there on that holds a word (a token count when none does):
// a span holds a word exactly when that token lies inside it.
std::vector<size_t> next_worded(const std::vector<Pretoken>& tokens) {
    std::vector<size_t> next(tokens.size());
    size_t worded = tokens.size();
    for (size_t i = tokens.size(); i > 0; --i) {
        if (text::count_words(tokens[i - 1].text) > 0) worded = i - 1;
        next[i - 1] = worded;
    }
    return next;
}

std::optional<Candidate> longest_change(const std::vector<Pretoken>& tokens, size_t start, size_t limit,
                                        SearchDirection direction, const std::vector<size_t>& worded,
                                        SpansFrom& spans, const PlacedSpanChain& chain, const SpanReach& reach) {
    if (reach) limit = std::max(limit, reach(tokens, start));
    // Written so that a limit near the largest size cannot wrap around.
    const size_t longest = std::min(limit, tokens.size() - start);
    spans.read(tokens, start, longest);
    for (size_t end = start + longest; end > start; --end) {
        const std::string_view span = spans.span(end - start);
        if (span.empty()) continue;
        if (direction == SearchDirection::inverse && worded[start] >= end) continue;
        std::optional<std::string> answer = chain(span, SpanPlace{tokens, start, end});
        if (!answer) continue;
        const std::string trimmed = text::trim(*answer);
        if (trimmed.empty() || trimmed == span) continue;
        return Candidate{std::move(*answer), end};
    }
    return std::nullopt;
}

}  // namespace

std::vector<size_t> next_refused(const std::vector<Pretoken>& tokens, const TokenTest& test) {
    std::vector<size_t> next(tokens.size(), tokens.size());
    if (!test) return next;
    size_t refused = tokens.size();
    for (size_t i = tokens.size(); i > 0; --i) {
        if (!test(tokens[i - 1].text)) refused = i - 1;
        next[i - 1] = refused;
    }
    return next;
}

std::string search_spans(const std::vector<Pretoken>& tokens, size_t max_span_tokens, SearchDirection direction,
                         const SpanChain& chain, const SpanReach& reach) {
    // The chain reads nothing but the span text, so a span text said again is answered as before.
    SpanAnswers answers(tokens.size());
    return search_placed_spans(
        tokens, max_span_tokens, direction,
        [&chain, &answers](std::string_view span, const SpanPlace&) {
            SpanAnswers::Known& known = answers.of(span);
            if (known.asked(0)) {
                const std::string* answer = known.answer(0);
                return answer ? std::optional<std::string>(*answer) : std::nullopt;
            }
            std::optional<std::string> answer = chain(span);
            known.keep(0, answer);
            return answer;
        },
        reach);
}

std::string search_placed_spans(const std::vector<Pretoken>& tokens, size_t max_span_tokens,
                                SearchDirection direction, const PlacedSpanChain& chain, const SpanReach& reach) {
    const size_t limit = std::max<size_t>(max_span_tokens, 1);
    const std::vector<size_t> worded =
        direction == SearchDirection::inverse ? next_worded(tokens) : std::vector<size_t>();
    SpansFrom spans;
    std::string out;
    size_t start = 0;
    while (start < tokens.size()) {
        if (auto candidate = longest_change(tokens, start, limit, direction, worded, spans, chain, reach)) {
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
