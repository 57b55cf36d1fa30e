#include "itn/en/SentenceSpan.h"

#include "ascii.h"
#include "itn/en/cardinal.h"
#include "itn/en/ordinal.h"
#include "text.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>

namespace veve::itn::en {
namespace {

constexpr std::array<std::string_view, 12> HOURS = {"one", "two",   "three", "four", "five",   "six",
                                                    "seven", "eight", "nine",  "ten",  "eleven", "twelve"};

bool is_one_of(std::string_view word, std::initializer_list<std::string_view> words) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

bool is_hour(std::string_view word) { return std::find(HOURS.begin(), HOURS.end(), word) != HOURS.end(); }
bool is_scale(std::string_view word) { return cardinal::SCALES->contains(word); }
bool is_number_word(std::string_view word) { return cardinal::ONES->contains(word) || cardinal::TENS->contains(word); }

// A digit word other than "o" and "oh" ("zero" to "nine").
bool is_plain_digit(std::string_view word) {
    const auto found = cardinal::ONES->find(word);
    return found != cardinal::ONES->end() && found->second <= 9;
}

// The longest word the rules below name is far shorter: a word of more bytes is kept as its
// first bytes up to this length and one more, which compares as the whole word would (equal to
// none of them), so that a span's neighbours cost the same however long they are.
constexpr size_t LONGEST_NAMED_WORD = 64;

// The tokens from `begin` up to `end` put back into one lower-cased word.
std::string word_of(std::span<const Pretoken> tokens, size_t begin, size_t end) {
    std::string word;
    for (size_t i = begin; i < end && word.size() <= LONGEST_NAMED_WORD; ++i)
        for (const char c : tokens[i].text) word += ascii::is_upper(c) ? static_cast<char>(c - 'A' + 'a') : c;
    if (word.size() > LONGEST_NAMED_WORD + 1) word.resize(LONGEST_NAMED_WORD + 1);
    return word;
}

// The words from token `from` on, at most `count` of them; the first word starts at `from` even
// when its token carries no separator (the span ended inside a word).
std::vector<std::string> words_after(std::span<const Pretoken> tokens, const SentenceWords& words, size_t from,
                                     size_t count) {
    std::vector<std::string> out;
    for (size_t begin = from; begin < tokens.size() && out.size() < count; begin = words.word_end(begin))
        out.push_back(word_of(tokens, begin, words.word_end(begin)));
    return out;
}

// The same for the words before token `before`, the nearest first; the first word ends there.
std::vector<std::string> words_before(std::span<const Pretoken> tokens, const SentenceWords& words, size_t before,
                                      size_t count) {
    std::vector<std::string> out;
    for (size_t end = before; end > 0 && out.size() < count; end = words.word_begin(end - 1))
        out.push_back(word_of(tokens, words.word_begin(end - 1), end));
    return out;
}

// A time marker at the end of the words: "a m" or "p m" (or "am", "pm"), a time zone spaced or
// not, "o'clock", or "in the morning", "in the afternoon", "in the evening".
bool ends_in_time_marker(const std::vector<std::string>& words) {
    const size_t n = words.size();
    if (n == 0) return false;
    const std::string_view last = words[n - 1];
    if (is_one_of(last, {"am", "pm", "gmt", "est", "pst", "cst", "mst", "o'clock", "oclock"})) return true;
    if (n >= 2 && last == "m" && is_one_of(words[n - 2], {"a", "p"})) return true;
    if (n >= 3 && last == "t" && words[n - 2] == "m" && words[n - 3] == "g") return true;
    if (n >= 3 && last == "t" && words[n - 2] == "s" && is_one_of(words[n - 3], {"e", "p", "c", "m"})) return true;
    return n >= 3 && is_one_of(last, {"morning", "afternoon", "evening"}) && words[n - 2] == "the" &&
           words[n - 3] == "in";
}

}  // namespace

SentenceSpan::SentenceSpan(std::string_view span, const SpanPlace* place, const SentenceWords* words)
    : words_(text::split_white_space(ascii::lower(span))), place_(place), text_words_(words) {}

const SentenceSpan::Around& SentenceSpan::around() const {
    if (around_) return *around_;
    Around& around = around_.emplace();
    if (!place_) return around;
    // Without the text's words at hand (a span asked on its own), they are read for this span.
    std::optional<SentenceWords> own;
    const SentenceWords& words = text_words_ ? *text_words_ : own.emplace(place_->tokens);
    around.before = words_before(place_->tokens, words, place_->begin, 2);
    around.after = words_after(place_->tokens, words, place_->end, 3);
    if (place_->end < place_->tokens.size()) {
        const size_t next_end = words.word_end(place_->end);
        around.next_has_letter_or_digit = words.has_letter_or_digit(place_->end, next_end);
        around.next_has_sentence_end = words.has_sentence_end(place_->end, next_end);
        around.last_word_follows = next_end == place_->tokens.size();
    }
    return around;
}

std::string_view SentenceSpan::word_at(ptrdiff_t at) const {
    const auto n = static_cast<ptrdiff_t>(words_.size());
    if (at < 0) {
        const auto i = static_cast<size_t>(-at - 1);
        const std::vector<std::string>& before = around().before;
        return i < before.size() ? std::string_view(before[i]) : std::string_view();
    }
    if (at < n) return words_[static_cast<size_t>(at)];
    const auto i = static_cast<size_t>(at - n);
    const std::vector<std::string>& after = around().after;
    return i < after.size() ? std::string_view(after[i]) : std::string_view();
}

bool SentenceSpan::is_pronoun_one(ptrdiff_t at) const {
    const std::string_view before = word_at(at - 1);
    const std::string_view twoBefore = word_at(at - 2);
    const std::string_view next = word_at(at + 1);
    // "the one hundred", "the one thousandth", "twenty one of them", "a hundred and one of
    // them": parts of a number.
    const bool numberGoesOn = is_scale(next) || ordinal::ORDINAL_SCALES->contains(next) || next == "point";
    const bool numberBefore = cardinal::TENS->contains(before) || is_scale(before) || before == "point" ||
                              (before == "and" && is_scale(twoBefore));
    // After the words that ask "which one" ("no one", "the one", "this one"), and after an
    // ordinal or a word like it ("the second one", "the last one").
    const bool asking = is_one_of(before, {"no", "the", "this", "that", "each", "every", "any", "which"});
    const bool ordering = ordinal::ORDINAL_ONES->contains(before) || ordinal::ORDINAL_TENS->contains(before) ||
                          is_one_of(before, {"last", "next", "other", "another", "only"});
    if (asking || ordering) return !numberGoesOn;
    if (before == "by" && twoBefore == "one") return true;  // the second "one" of "one by one"
    if (numberBefore) return false;
    return next == "of" || next == "another" || (next == "by" && word_at(at + 2) == "one") ||
           (next == "at" && word_at(at + 2) == "a" && word_at(at + 3) == "time");
}

bool SentenceSpan::may_hold_number() const {
    if (words_.empty()) return true;
    if (is_one_of(words_.front(), {"o", "oh"})) return false;
    for (size_t i = 0; i < words_.size(); ++i) {
        const std::string_view word = words_[i];
        const std::string_view before = i > 0 ? std::string_view(words_[i - 1]) : std::string_view();
        const std::string_view next = i + 1 < words_.size() ? std::string_view(words_[i + 1]) : std::string_view();
        if (word == "and" && !((is_scale(before) || before == "dollar" || before == "dollars") && is_number_word(next)))
            return false;
        if (word == "a" && !(is_scale(next) || is_one_of(next, {"half", "quarter", "m"}))) return false;
        if (word == "one" && is_pronoun_one(static_cast<ptrdiff_t>(i))) return false;
    }
    return true;
}

bool SentenceSpan::time_marker_follows() const {
    const std::string_view next = word_at(static_cast<ptrdiff_t>(words_.size()));
    if (is_one_of(next, {"am", "pm", "a.m", "p.m", "a.m.", "p.m.", "o'clock", "oclock"})) return true;
    return is_one_of(next, {"a", "p"}) && word_at(static_cast<ptrdiff_t>(words_.size()) + 1) == "m";
}

bool SentenceSpan::means_time() const {
    const bool marked = ends_in_time_marker(words_);
    const auto to = std::find(words_.begin(), words_.end(), "to");
    // The time class splits at " to " into exactly two parts; a span with more is no such time.
    if (to != words_.end() && to != words_.begin() && std::find(to + 1, words_.end(), "to") == words_.end()) {
        const std::vector<std::string> minutes(words_.begin(), to);
        const bool named = (minutes.size() == 1 && minutes[0] == "quarter") ||
                           (minutes.size() >= 2 && is_one_of(minutes.back(), {"min", "mins", "minute", "minutes"}));
        // A bare count of minutes after "from" or "between" begins a range ("from ten to six").
        // Marked, the count may be the last of longer words ("call me from ten to five p m").
        const std::string count = text::join_words(minutes);
        const bool whole = cardinal::words_to_number(count).has_value();
        const std::string_view beforeCount =
            whole || minutes.size() < 2 ? word_at(-1) : std::string_view(minutes[minutes.size() - 2]);
        const bool range = !named && is_one_of(beforeCount, {"from", "between"});
        if (marked) return !range;
        const bool hour = to + 2 == words_.end() && is_hour(*(to + 1));
        return hour && !range && (named || is_one_of(count, {"five", "ten", "twenty", "twenty five"}));
    }
    if (marked) return true;
    if (is_hour_and_digit()) return time_context();
    return true;
}

bool SentenceSpan::is_hour_and_digit() const {
    const size_t n = words_.size();
    return (n == 3 && is_hour(words_[0]) && is_one_of(words_[1], {"o", "oh"}) && is_plain_digit(words_[2])) ||
           (n == 2 && is_hour(words_[0]) && is_plain_digit(words_[1]));
}

bool SentenceSpan::time_context() const {
    return is_one_of(word_at(-1), {"at", "by", "until", "from", "since"}) || time_marker_follows();
}

bool SentenceSpan::is_clock_by_context() const { return is_hour_and_digit() && time_context(); }

bool SentenceSpan::at_sentence_end() const {
    const Around& next = around();
    if (next.after.empty()) return true;
    if (next.next_has_letter_or_digit) return false;
    return next.next_has_sentence_end || next.last_word_follows;
}

bool SentenceSpan::second_is_unit() const {
    if (words_.size() != 1 || words_[0] != "second") return false;
    return is_one_of(word_at(-1), {"a", "one", "per", "each", "every", "this"}) || at_sentence_end();
}

bool SentenceSpan::is_whole_thousands() const {
    return !words_.empty() && words_.back() == "thousand" &&
           std::find(words_.begin(), words_.end(), "point") == words_.end();
}

}  // namespace veve::itn::en
