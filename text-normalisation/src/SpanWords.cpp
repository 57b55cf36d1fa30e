#include "SpanWords.h"

#include "ascii.h"
#include "text.h"

#include <algorithm>

namespace veve {
namespace {

// Room for the words of a span of the default limit, most of one word each.
constexpr size_t DEFAULT_WORDS = 16;

// The span's words, lower-cased. An ASCII span, nearly every span the search asks, is split and
// each word lower-cased as it is taken, without a lower-cased copy of the span (its white space is
// the space and U+0009 to U+000D, as text::split_white_space reads it); any other span is
// lower-cased and then split.
std::vector<std::string> lowered_words(std::string_view text, SpanWords::Casing casing) {
    const auto white = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    if (!ascii::is_ascii(text))
        return text::split_white_space(casing == SpanWords::Casing::ascii ? ascii::lower(text) : text::lowercase(text));
    std::vector<std::string> words;
    words.reserve(DEFAULT_WORDS);
    size_t at = 0;
    while (at < text.size()) {
        if (white(text[at])) {
            ++at;
            continue;
        }
        const size_t begin = at;
        while (at < text.size() && !white(text[at])) ++at;
        std::string& word = words.emplace_back(text.substr(begin, at - begin));
        for (char& c : word)
            if (ascii::is_upper(c)) c = static_cast<char>(c - 'A' + 'a');
    }
    return words;
}

}  // namespace

SpanWords::SpanWords(std::string_view span, const SpanPlace* place, size_t words_before, size_t words_after,
                     Casing casing, const TextWords* text_words)
    : words_(lowered_words(span, casing)),
      place_(place),
      words_before_(words_before),
      words_after_(words_after),
      casing_(casing),
      text_words_(text_words) {}

void SpanWords::find_text() const {
    if (found_) return;
    found_ = true;
    if (!place_) return;
    const size_t n = place_->tokens.size();
    const bool given = text_words_ && text_words_->casing() == casing_ && text_words_->tokens() == n;
    text_ = given ? text_words_ : &own_words_.emplace(place_->tokens, casing_);
    before_end_ = place_->begin;
}

void SpanWords::read_around() const {
    if (read_) return;
    read_ = true;
    find_text();
    if (!text_) return;
    const TextWords& text = *text_;
    const size_t n = place_->tokens.size();
    // After the span the first word begins where the span ends, even inside a word (the span
    // ended inside one). The words before it are read as far as they are asked (read_before).
    for (size_t begin = place_->end; begin < n && after_.size() <= words_after_; begin = text.word_end(begin))
        after_.push_back(text.text(begin, text.word_end(begin)));
    if (after_.size() > words_after_) {
        after_.pop_back();
        more_after_ = true;
    }
}

SpanWords::Expressions SpanWords::split_expressions(std::span<const std::string_view> phrases) {
    Expressions expressions;
    for (const std::string_view phrase : phrases) {
        std::vector<std::string_view> words;
        size_t start = 0;
        while (start < phrase.size()) {
            const size_t end = std::min(phrase.find(' ', start), phrase.size());
            expressions.places[phrase.substr(start, end - start)].emplace_back(expressions.phrases.size(), words.size());
            words.push_back(phrase.substr(start, end - start));
            start = end + 1;
        }
        expressions.phrases.push_back(std::move(words));
    }
    return expressions;
}

void SpanWords::read_before(size_t count) const {
    // The nearest first: the first word before the span ends where the span begins.
    count = std::min(count, words_before_);
    while (text_ && before_.size() < count && before_end_ > 0) {
        const size_t begin = text_->word_begin(before_end_ - 1);
        before_.push_back(text_->text(begin, before_end_));
        before_end_ = begin;
    }
}

std::string_view SpanWords::word_at(ptrdiff_t at) const {
    const auto n = static_cast<ptrdiff_t>(words_.size());
    if (at >= 0 && at < n) return words_[static_cast<size_t>(at)];
    if (at < 0) {
        find_text();
        const auto i = static_cast<size_t>(-at - 1);
        read_before(i + 1);
        return i < before_.size() ? std::string_view(before_[i]) : std::string_view();
    }
    read_around();
    const auto i = static_cast<size_t>(at - n);
    return i < after_.size() ? std::string_view(after_[i]) : std::string_view();
}

bool SpanWords::in_fixed_expression(ptrdiff_t at, const Expressions& expressions,
                                    bool (*number_after)(std::string_view word),
                                    bool (*number_before)(std::string_view word)) const {
    const auto places = expressions.places.find(word_at(at));
    if (places == expressions.places.end()) return false;
    for (const auto& [which, place] : places->second) {
        const std::vector<std::string_view>& expression = expressions.phrases[which];
        const auto length = static_cast<ptrdiff_t>(expression.size());
        const ptrdiff_t first = at - static_cast<ptrdiff_t>(place);
        bool matches = true;
        for (ptrdiff_t j = 0; j < length && matches; ++j)
            matches = word_at(first + j) == expression[static_cast<size_t>(j)];
        if (matches && !number_after(word_at(first + length)) && !(number_before && number_before(word_at(first - 1))))
            return true;
    }
    return false;
}

}  // namespace veve
