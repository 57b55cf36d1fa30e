#pragma once

#include "Pretoken.h"
#include "SpanPlace.h"
#include "text.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace veve {

// What the sentence search works out once per text and keeps from start to start: the tokens
// written one after the other, each after its separator but the first, so that every span is a
// piece of that text (from its first token's text to its last token's end) and none is copied
// to be asked; and, for the inverse direction, for each token the first token from there on that
// holds a word (a span holds a word exactly when that token lies inside it). A template, so that
// a search may ask its chain without going through a std::function.
class SpanSearchState {
public:
    // `worded` is empty where spans without words are asked too (the speech direction).
    SpanSearchState(const std::vector<Pretoken>& tokens, std::vector<size_t> worded)
        : tokens_(tokens), worded_(std::move(worded)) {
        // Sized once and written in place: most tokens are a character or two, for which an
        // append's checks would cost more than the copy.
        size_t size = 0;
        for (size_t i = 0; i < tokens.size(); ++i) size += (i > 0 ? tokens[i].separator.size() : 0) + tokens[i].text.size();
        text_.resize(size);
        ends_.resize(tokens.size());
        char* out = text_.data();
        for (size_t i = 0; i < tokens.size(); ++i) {
            if (i > 0) out = put(out, tokens[i].separator);
            out = put(out, tokens[i].text);
            ends_[i] = static_cast<size_t>(out - text_.data());
        }
    }

    // The text of tokens [begin, end), end > begin.
    std::string_view span(size_t begin, size_t end) const {
        const size_t from = ends_[begin] - tokens_[begin].text.size();
        return std::string_view(text_).substr(from, ends_[end - 1] - from);
    }

    // The chain's answer for the longest span of at most `limit` tokens from `start` that it
    // changes, and the token after that span. An answer that is empty or equal to the span once
    // trimmed changes nothing, and the next shorter span is asked.
    template <class Answer>
    struct Change {
        Answer replacement;
        size_t end;
    };
    template <class Chain, class Answer = typename std::invoke_result_t<Chain, std::string_view, SpanPlace>::value_type>
    std::optional<Change<Answer>> longest_change(size_t start, size_t limit, const Chain& chain) const {
        // Written so that a limit near the largest size cannot wrap around.
        const size_t longest = std::min(limit, tokens_.size() - start);
        for (size_t end = start + longest; end > start; --end) {
            const std::string_view span = this->span(start, end);
            if (span.empty()) continue;
            if (!worded_.empty() && worded_[start] >= end) continue;
            std::optional<Answer> answer = chain(span, SpanPlace{tokens_, start, end});
            if (!answer) continue;
            if (!text::changes_span(text_of(*answer), span)) continue;
            return Change<Answer>{std::move(*answer), end};
        }
        return std::nullopt;
    }

private:
    // The piece written at `out`, and the place after it. A piece of up to three bytes (a space,
    // a character, a digit or two) is written byte by byte, not through a call to memcpy.
    static char* put(char* out, std::string_view piece) {
        switch (piece.size()) {
        case 0: return out;
        case 3: out[2] = piece[2]; [[fallthrough]];
        case 2: out[1] = piece[1]; [[fallthrough]];
        case 1: out[0] = piece[0]; return out + piece.size();
        default: return std::copy(piece.begin(), piece.end(), out);
        }
    }
    static const std::string& text_of(const std::string& answer) { return answer; }
    template <class Answer>
    static const std::string& text_of(const Answer& answer) {
        return answer.text;
    }

    const std::vector<Pretoken>& tokens_;
    std::vector<size_t> worded_;
    std::string text_;
    std::vector<size_t> ends_;  // ends_[i]: where the text of token i ends
};

}  // namespace veve
