#include "span_search.h"

#include "SpanAnswers.h"
#include "pretokenize.h"
#include "text.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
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

// What the search works out once per text and keeps from start to start.
struct SearchState {
    // For each token, the first token from there on that holds a word (a token count when none
    // does), for the inverse direction: a span holds a word exactly when that token lies inside it.
    std::vector<size_t> worded;
    SpansFrom spans;

    SearchState(const std::vector<Pretoken>& tokens, SearchDirection direction)
        : worded(direction == SearchDirection::inverse
                     ? next_refused(tokens, [](std::string_view text) { return text::count_words(text) == 0; })
                     : std::vector<size_t>()) {}
};

template <class Chain, class Answer = typename std::invoke_result_t<Chain, std::string_view, SpanPlace>::value_type>
std::optional<Candidate<Answer>> longest_change(const std::vector<Pretoken>& tokens, size_t start, size_t limit,
                                                SearchDirection direction, SearchState& state, const Chain& chain,
                                                const SpanReach& reach) {
    if (reach) limit = std::max(limit, reach(tokens, start));
    // Written so that a limit near the largest size cannot wrap around.
    const size_t longest = std::min(limit, tokens.size() - start);
    state.spans.read(tokens, start, longest);
    for (size_t end = start + longest; end > start; --end) {
        const std::string_view span = state.spans.span(end - start);
        if (span.empty()) continue;
        if (direction == SearchDirection::inverse && state.worded[start] >= end) continue;
        std::optional<Answer> answer = chain(span, SpanPlace{tokens, start, end});
        if (!answer) continue;
        const std::string trimmed = text::trim(text_of(*answer));
        if (trimmed.empty() || trimmed == span) continue;
        return Candidate<Answer>{std::move(*answer), end};
    }
    return std::nullopt;
}

// For each token, whether an earlier token holds the same text: the tokens placed by their
// text's hash in a table of twice their number, looked through from the place on.
std::vector<bool> said_before_them(const std::vector<Pretoken>& tokens) {
    std::vector<bool> said(tokens.size(), false);
    const size_t mask = std::bit_ceil(std::max<size_t>(2 * tokens.size(), 8)) - 1;
    std::vector<int32_t> places(mask + 1, -1);
    for (size_t i = 0; i < tokens.size(); ++i) {
        const std::string_view text = tokens[i].text;
        size_t place = std::hash<std::string_view>{}(text) & mask;
        for (; places[place] >= 0; place = (place + 1) & mask) {
            if (tokens[static_cast<size_t>(places[place])].text == text) {
                said[i] = true;
                break;
            }
        }
        if (!said[i]) places[place] = static_cast<int32_t>(i);
    }
    return said;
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
    // A span says again one asked before only where its first token says again an earlier token:
    // the spans from every other start go to the chain at once, without the cost of keeping them.
    const std::vector<bool> said_before = said_before_them(tokens);
    std::optional<SpanAnswers> answers;
    return search_placed_spans(
        tokens, max_span_tokens, direction,
        [&chain, &answers, &said_before, count = tokens.size()](std::string_view span, const SpanPlace& place) {
            if (!said_before[place.begin]) return chain(span);
            if (!answers) answers.emplace(count);
            SpanAnswers::Known& known = answers->of(span);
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
    SearchState state(tokens, direction);
    std::string out;
    size_t start = 0;
    while (start < tokens.size()) {
        if (auto candidate = longest_change(tokens, start, limit, direction, state, chain, reach)) {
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
    SearchState state(tokens, direction);
    std::vector<ChosenSpan> chosen;
    size_t start = 0;
    while (start < tokens.size()) {
        if (auto candidate = longest_change(tokens, start, limit, direction, state, chain, SpanReach{})) {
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
