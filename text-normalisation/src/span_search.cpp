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

namespace veve {

std::string span_text(const std::vector<Pretoken>& tokens, size_t begin, size_t end) {
    std::string out = tokens[begin].text;
    for (size_t i = begin + 1; i < end; ++i) {
        out += tokens[i].separator;
        out += tokens[i].text;
    }
    return out;
}

std::vector<uint8_t> runs_said_before(const std::vector<Pretoken>& tokens, uint8_t longest) {
    std::vector<uint8_t> said(tokens.size(), 0);
    // A short text (most sentences of writing without spaces, a character a token) is looked
    // through start by start: fewer steps than hashing its tokens, and nothing more to allocate.
    if (tokens.size() <= 16) {
        // Tokens that differ mostly differ in their last byte (kana and ideographs share the first).
        const auto same_token = [&tokens](size_t a, size_t b) {
            const std::string& x = tokens[a].text;
            const std::string& y = tokens[b].text;
            return x.size() == y.size() && (x.empty() || x.back() == y.back()) && x == y;
        };
        const auto same_run = [&](size_t a, size_t b, size_t width) {
            for (size_t k = 0; k < width; ++k)
                if ((k > 0 && tokens[a + k].separator.empty() != tokens[b + k].separator.empty()) || !same_token(a + k, b + k))
                    return false;
            return true;
        };
        for (size_t width = 1; width <= longest && width <= tokens.size(); ++width) {
            bool longer = false;
            for (size_t i = 1; i + width <= tokens.size(); ++i) {
                if (said[i] != width - 1) continue;
                for (size_t j = 0; j < i; ++j) {
                    if (!same_run(j, i, width)) continue;
                    said[i] = static_cast<uint8_t>(width);
                    longer = true;
                    break;
                }
            }
            // A longer run stands earlier only where this one does.
            if (!longer) break;
        }
        return said;
    }
    // A short hash of each token's text (FNV-1a: most tokens are a few bytes); a run's is made
    // of its tokens' and of whether each separator inside it is empty, the only two it may be.
    std::vector<size_t> token_hashes(tokens.size());
    for (size_t i = 0; i < tokens.size(); ++i) {
        uint64_t h = 14695981039346656037ull;
        for (const char c : tokens[i].text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        token_hashes[i] = static_cast<size_t>(h);
    }
    std::vector<size_t> places;
    for (size_t width = 1; width <= longest && width <= tokens.size(); ++width) {
        const size_t starts = tokens.size() - width + 1;
        const auto hash = [&tokens, &token_hashes, width](size_t start) {
            size_t h = token_hashes[start];
            for (size_t i = start + 1; i < start + width; ++i)
                h = (h * 31 + (tokens[i].separator.empty() ? 1 : 2)) * 31 + token_hashes[i];
            return h ^ (h >> 29);
        };
        const auto same = [&tokens, width](size_t a, size_t b) {
            for (size_t i = 0; i < width; ++i) {
                if ((i > 0 && tokens[a + i].separator.empty() != tokens[b + i].separator.empty()) ||
                    tokens[a + i].text != tokens[b + i].text)
                    return false;
            }
            return true;
        };
        // The starts placed by their run's hash in a table of twice their number, looked
        // through from the place on.
        const size_t mask = std::bit_ceil(std::max<size_t>(2 * starts, 8)) - 1;
        places.assign(mask + 1, tokens.size());
        for (size_t i = 0; i < starts; ++i) {
            size_t place = hash(i) & mask;
            bool found = false;
            for (; places[place] < tokens.size(); place = (place + 1) & mask) {
                if (same(places[place], i)) {
                    found = true;
                    break;
                }
            }
            if (!found) places[place] = i;
            else if (said[i] == width - 1) said[i] = static_cast<uint8_t>(width);
        }
        // A longer run stands earlier only where this one does.
        if (std::find(said.begin(), said.end(), static_cast<uint8_t>(width)) == said.end()) break;
    }
    return said;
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
    const std::vector<uint8_t> said_before = runs_said_before(tokens, 1);
    std::optional<SpanAnswers> answers;
    return search_placed_spans(
        tokens, max_span_tokens, direction,
        [&chain, &answers, &said_before, count = tokens.size()](std::string_view span, const SpanPlace& place) {
            if (said_before[place.begin] == 0) return chain(span);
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

SpanSearchState span_search_state(const std::vector<Pretoken>& tokens, SearchDirection direction) {
    if (direction == SearchDirection::speech) return SpanSearchState(tokens, {});
    return SpanSearchState(tokens, next_refused(tokens, [](std::string_view text) { return text::count_words(text) == 0; }));
}

std::string search_placed_spans(const std::vector<Pretoken>& tokens, size_t max_span_tokens,
                                SearchDirection direction, const PlacedSpanChain& chain, const SpanReach& reach) {
    const size_t limit = std::max<size_t>(max_span_tokens, 1);
    const SpanSearchState state = span_search_state(tokens, direction);
    std::string out;
    size_t start = 0;
    while (start < tokens.size()) {
        const size_t reached = reach ? std::max(limit, reach(tokens, start)) : limit;
        if (auto change = state.longest_change(start, reached, chain)) {
            push_detokenized(out, tokens[start].separator, change->replacement);
            start = change->end;
        } else {
            push_detokenized(out, tokens[start].separator, tokens[start].text);
            ++start;
        }
    }
    return out;
}

}  // namespace veve
