#include "itn/en/SentenceSpan.h"

#include "ascii.h"
#include "itn/en/cardinal.h"
#include "itn/en/measure.h"
#include "itn/en/ordinal.h"
#include "itn/en/phrases.h"
#include "itn/en/time.h"
#include "text.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace veve::itn::en {
namespace {

constexpr std::array<std::string_view, 12> HOURS = {"one", "two",   "three", "four", "five",   "six",
                                                    "seven", "eight", "nine",  "ten",  "eleven", "twelve"};

// The counts of minutes a clock face names before "to" ("ten to six", "twenty five to four").
constexpr std::array<std::string_view, 4> CLOCK_COUNTS = {"five", "ten", "twenty", "twenty five"};

// Enough to see the time before "or" in a list of times ("at twenty one fifty nine or ...") and a
// fixed expression around a number word the text's table does not answer for (one the span cuts).
constexpr size_t WORDS_BEFORE = 7;
constexpr size_t WORDS_AFTER = 5;

bool is_one_of(std::string_view word, std::initializer_list<std::string_view> words) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

bool is_hour(std::string_view word) { return std::find(HOURS.begin(), HOURS.end(), word) != HOURS.end(); }
bool is_scale(std::string_view word) { return cardinal::SCALES->contains(word); }
bool is_number_word(std::string_view word) { return cardinal::ONES->contains(word) || cardinal::TENS->contains(word); }
// Every ordinal word ends in "st", "nd", "rd" or "th": a cheap first test before the tables.
bool may_be_ordinal(std::string_view word) {
    return word.ends_with("st") || word.ends_with("nd") || word.ends_with("rd") || word.ends_with("th");
}
bool is_ordinal_word(std::string_view word) {
    return may_be_ordinal(word) && (ordinal::ORDINAL_ONES->contains(word) || ordinal::ORDINAL_TENS->contains(word) ||
                                    ordinal::ORDINAL_SCALES->contains(word));
}
// A word a spoken cardinal may hold: a number or scale word, "and", "a".
bool is_cardinal_word(std::string_view word) {
    return is_number_word(word) || is_scale(word) || word == "and" || word == "a";
}
// A word that carries a number on from the words before it ("one point five", "one hundred").
bool goes_on_with_number(std::string_view word) { return is_number_word(word) || is_scale(word) || word == "point"; }

// A word after which the number words before it count or measure: a number going on, a unit or a
// quantity ("take five minutes" is no "take five").
bool counts_on(std::string_view word) {
    return goes_on_with_number(word) || phrases::is_quantity_word(word) || measure::get_unit_symbol(word).has_value();
}

// A plural noun: a content word ending in "s" (not "ss", not "'s").
bool is_plural_noun(std::string_view word);

bool is_digit_word(std::string_view word) { return cardinal::single_digit_char(word).has_value(); }

// The denominator of a fraction after a count: "half", "quarters", "thirds", "hundredth".
bool is_fraction_word(std::string_view word) {
    if (is_one_of(word, {"half", "halves", "quarter", "quarters"}) || ordinal::ORDINAL_SCALES->contains(word)) return true;
    return word.size() > 3 && word.ends_with('s') && is_ordinal_word(word.substr(0, word.size() - 1));
}
bool is_zero_word(std::string_view word) { return cardinal::single_digit_char(word) == '0'; }
bool is_repeat_word(std::string_view word) { return word == "double" || word == "triple"; }

// A digit word other than the zero words ("one" to "nine").
bool is_plain_digit(std::string_view word) {
    const std::optional<char> digit = cardinal::single_digit_char(word);
    return digit && *digit != '0';
}

bool has_letter_or_digit(std::string_view word) {
    return std::any_of(word.begin(), word.end(), [](char c) { return ascii::is_alphanumeric(c); });
}

// A word that may be a noun or an adjective: letters, and neither a function word nor a number.
bool is_content_word(std::string_view word) {
    return has_letter_or_digit(word) && !phrases::is_function_word(word) && !is_cardinal_word(word);
}

// Nouns whose plural is no "s" form: "a hundred people came" counts them.
bool is_irregular_plural(std::string_view word) {
    return is_one_of(word, {"people", "men", "women", "children", "feet", "teeth", "mice", "geese", "sheep", "fish",
                            "deer", "cattle", "police", "staff", "folk"});
}

bool is_plural_noun(std::string_view word) {
    return word.size() > 2 && word.ends_with('s') && !word.ends_with("ss") && !word.ends_with("'s") &&
           is_content_word(word) && !phrases::keeps_clock(word) && !is_ordinal_word(word);
}

// A time marker at the end of the words: "a m" or "p m" (or "am", "pm"), a time zone spaced or
// not, "o'clock", or "in the morning", "in the afternoon", "in the evening".
bool ends_in_time_marker(const std::vector<std::string>& words) {
    const size_t n = words.size();
    if (n == 0) return false;
    const std::string_view last = words[n - 1];
    if (is_one_of(last, {"am", "pm", "o'clock", "oclock"}) || phrases::is_time_zone(last)) return true;
    if (n >= 2 && last == "m" && is_one_of(words[n - 2], {"a", "p"})) return true;
    if (n >= 3 && last == "t" && words[n - 2] == "m" && words[n - 3] == "g") return true;
    if (n >= 3 && last == "t" && words[n - 2] == "s" && is_one_of(words[n - 3], {"e", "p", "c", "m"})) return true;
    return n >= 3 && is_one_of(last, {"morning", "afternoon", "evening"}) && words[n - 2] == "the" &&
           words[n - 3] == "in";
}

// Whether the words are one well-formed number read group by group ("a" and "and" left out), not
// a string of digits.
bool reads_as_number(const std::vector<std::string_view>& words) {
    std::vector<std::string> number;
    for (const std::string_view word : words)
        if (word != "a" && word != "and") number.emplace_back(word);
    return !number.empty() && cardinal::grammatical_words_to_number(number).has_value();
}

// Whether a pair of numbers after "since", "by", "until" and their like is a century and a year
// of it rather than a clock time: a century word from thirteen to twenty and a group of ten to
// ninety nine ("since sixteen eighteen", "by eighteen forty four"), and "nineteen" or "twenty"
// with any year ("since nineteen oh five", "until twenty twelve"). "by eleven fifteen" and
// "from sixteen oh five" stay times.
bool is_century_and_year(std::string_view first_word, int64_t hour, int64_t minutes) {
    // An hour up to twenty is said in one word, `first_word`.
    if (hour > 20) return false;
    if (first_word == "nineteen" || first_word == "twenty") return true;
    return hour >= 13 && minutes >= 10;
}

}  // namespace

SentenceSpan::SentenceSpan(std::string_view span, const SpanPlace* place, const TextWords* words,
                           const std::vector<bool>* fixed_words)
    : span_(span, place, WORDS_BEFORE, WORDS_AFTER, SpanWords::Casing::ascii, words),
      words_(span_.words()),
      fixed_words_(fixed_words) {}

std::string_view SentenceSpan::word_at(ptrdiff_t at) const { return span_.word_at(at); }

std::string_view SentenceSpan::word_after(ptrdiff_t at) const {
    std::string_view word = word_at(at);
    while (word.size() > 1 && is_one_of(word.substr(word.size() - 1), {".", ",", ";", ":", "!", "?"})) word.remove_suffix(1);
    return word;
}

bool SentenceSpan::is_pronoun_one(ptrdiff_t at) const {
    const std::string_view before = word_at(at - 1);
    const std::string_view twoBefore = word_at(at - 2);
    const std::string_view next = word_at(at + 1);
    // "the one hundred", "the one thousandth", "twenty one of them", "a hundred and one of them",
    // "either one or two": parts of a number, or the first of a list of numbers.
    const bool numberGoesOn = goes_on_with_number(next) || is_digit_word(next) || next == "dozen" ||
                              ordinal::ORDINAL_SCALES->contains(next) ||
                              (is_one_of(next, {"or", "and", "to"}) && is_number_word(word_at(at + 2)));
    // "a quarter past one": the hour of a clock time.
    const bool numberBefore = cardinal::TENS->contains(before) || is_scale(before) || before == "point" ||
                              before == "past" || (before == "and" && is_scale(twoBefore));
    if (numberGoesOn || numberBefore) return false;
    const auto pronoun = [&] {
        // "the top one percent": a unit after it counts.
        return !phrases::is_quantity_word(next) && !measure::get_unit_symbol(next).has_value();
    };
    // After a determiner ("no one", "the one", "which one", "my one"), and after an ordinal or a
    // word like it ("the second one", "the last one").
    const bool ordering = is_ordinal_word(before) || is_one_of(before, {"last", "next", "other", "another", "only"});
    if (phrases::is_determiner(before) || ordering) return pronoun();
    // After the words that modify it, with a determiner before them: "the blue one", "a big
    // one", and with two of them only where no noun follows ("the big red one", not "the price
    // is one dollar").
    const auto determinedBefore = [this](ptrdiff_t from) {
        const std::string_view word = word_at(from);
        return phrases::is_determiner(word) || word == "a" || word == "an";
    };
    // "not one word was said", "not one single person", "she is not one to complain": a denial
    // of any at all, before the noun or adjective of what is denied or a verb's "to" ("not one
    // dollar", "not one o'clock", "not one but two" count).
    if (before == "not" && next == "to" && is_content_word(word_at(at + 2))) return true;
    if (before == "not" && is_content_word(next) && !is_ordinal_word(next)) {
        const std::array<std::string_view, 3> after{next, word_at(at + 2), word_at(at + 3)};
        return !phrases::starts_with_time_marker(after) && pronoun();
    }
    if (is_content_word(before) && determinedBefore(at - 2)) return pronoun();
    if (is_content_word(before) && is_content_word(twoBefore) && determinedBefore(at - 3) && !is_content_word(next))
        return pronoun();
    if (before == "by" && twoBefore == "one") return pronoun();  // the second "one" of "one by one"
    if (next == "'s") return true;                                 // "under one's feet"
    return next == "of" || next == "another" || (next == "by" && word_at(at + 2) == "one") ||
           (next == "at" && word_at(at + 2) == "a" && word_at(at + 3) == "time");
}

namespace {

// Whether the number or ordinal word at `at` stands in a fixed expression that stands whole
// around it, with no number going on after it or before it; `word_at` gives the words around, and
// `marked(k)` whether marks ended the word at k (no expression runs on past such a word).
template <class WordAt, class Marked>
bool stands_in_fixed_expression(ptrdiff_t at, const WordAt& word_at, const Marked& marked) {
    const std::vector<std::vector<std::string_view>>& phrases = phrases::fixed_expressions().phrases;
    const auto stands = [&](const std::pair<size_t, size_t>& where) {
        const std::vector<std::string_view>& expression = phrases[where.first];
        const ptrdiff_t first = at - static_cast<ptrdiff_t>(where.second);
        const auto length = static_cast<ptrdiff_t>(expression.size());
        for (ptrdiff_t j = 0; j < length; ++j)
            if (word_at(first + j) != expression[static_cast<size_t>(j)] || (j + 1 < length && marked(first + j)))
                return false;
        // A mark after the word before the expression, or after its last word, ends the number
        // there ("twenty nine, number one").
        const bool numberBefore = !marked(first - 1) && goes_on_with_number(word_at(first - 1));
        if (marked(first + length - 1)) return !numberBefore;
        return !counts_on(word_at(first + length)) && !numberBefore;
    };
    const std::string_view word = word_at(at);
    const phrases::ExpressionPlaces goingOn = phrases::expressions_going_on(word, word_at(at + 1));
    const phrases::ExpressionPlaces ending = phrases::expressions_ending(word_at(at - 1), word);
    return std::any_of(goingOn.begin(), goingOn.end(), stands) || std::any_of(ending.begin(), ending.end(), stands);
}

bool is_number_or_ordinal(std::string_view word) {
    return is_number_word(word) || is_scale(word) || is_ordinal_word(word);
}

// A token of the marks that end a word in running text: ".", ",", "?", a closing bracket or
// quote; never an apostrophe, which belongs to the word ("years'").
bool ends_word(std::string_view token) {
    return !token.empty() &&
           std::all_of(token.begin(), token.end(), [](char c) { return std::string_view(".,;:!?)]}\"").find(c) != std::string_view::npos; });
}

}  // namespace

std::vector<bool> SentenceSpan::fixed_expression_words(const std::vector<Pretoken>& tokens, const TextWords& words) {
    std::vector<std::string_view> text;  // the text's words, without the marks that end them
    std::vector<bool> marked;            // whether marks ended each
    std::vector<size_t> starts;          // the first token of each
    for (size_t t = 0; t < tokens.size(); t = words.word_end(t)) {
        starts.push_back(t);
        size_t end = words.word_end(t);
        // "million." and "first," are the words of an expression that ends there.
        while (end > t + 1 && ends_word(tokens[end - 1].text)) --end;
        text.push_back(words.text(t, end));
        marked.push_back(end < words.word_end(t));
    }
    const auto word_at = [&text](ptrdiff_t at) {
        return at >= 0 && at < static_cast<ptrdiff_t>(text.size()) ? text[static_cast<size_t>(at)] : std::string_view();
    };
    const auto marked_at = [&marked](ptrdiff_t at) {
        return at >= 0 && at < static_cast<ptrdiff_t>(marked.size()) && marked[static_cast<size_t>(at)];
    };
    std::vector<bool> fixed(tokens.size(), false);
    // A number word with "'s" ("two's company") stands in an expression as the whole word.
    const auto possessive = [](std::string_view word) {
        return word.size() > 2 && word.ends_with("'s") && is_number_word(word.substr(0, word.size() - 2));
    };
    for (size_t w = 0; w < text.size(); ++w)
        if (is_number_or_ordinal(text[w]) || possessive(text[w]))
            fixed[starts[w]] = stands_in_fixed_expression(static_cast<ptrdiff_t>(w), word_at, marked_at);
    return fixed;
}

std::vector<bool> SentenceSpan::articles_of_numbers(const std::vector<Pretoken>& tokens, const TextWords& words,
                                                   const std::vector<bool>& fixed_words) {
    std::vector<bool> articles(tokens.size(), false);
    // The article and the number word are tokens of their own, with marks at most before the
    // article and after the number word ("(a hundred.").
    const auto marks = [&](size_t begin, size_t end) {
        for (size_t t = begin; t < end; ++t)
            if (has_letter_or_digit(tokens[t].text)) return false;
        return true;
    };
    const auto word_of = [&](size_t t) {
        return t < tokens.size() ? words.text(words.word_begin(t), words.word_end(t)) : std::string_view();
    };
    // The word after the token's word without the marks that end it.
    const auto plain = [&](size_t t) {
        std::string_view word = t < tokens.size() ? words.text(t, t + 1) : std::string_view();
        return has_letter_or_digit(word) ? word : std::string_view();
    };
    for (size_t t = 0; t + 1 < tokens.size(); ++t) {
        if (words.text(t, t + 1) != "a" || fixed_words[t + 1] || !tokens[t + 1].separator.size()) continue;
        const std::string_view scale = words.text(t + 1, t + 2);
        if (!is_one_of(scale, {"hundred", "thousand", "million", "billion", "trillion", "dozen"})) continue;
        if (words.word_end(t) != t + 1 || !marks(words.word_begin(t), t) || !marks(t + 2, words.word_end(t + 1)))
            continue;
        const std::string_view before = words.word_begin(t) == 0 ? std::string_view() : word_of(words.word_begin(t) - 1);
        if (before == "half" || counts_on(before)) continue;
        const size_t next = words.word_end(t + 1);
        const std::string_view after = words.word_end(t + 1) == t + 2 ? plain(next) : std::string_view();
        // "a dozen" is a number only before what it counts ("a dozen eggs", not "a dozen are").
        if (scale == "dozen" && !is_plural_noun(after) && !is_irregular_plural(after)) continue;
        // "a thousand foot drop", "a million dollar house": the article is the compound's, whose
        // singular unit or noun the number measures.
        const auto noun = [](std::string_view word) {
            return is_content_word(word) && !phrases::keeps_clock(word) && !word.ends_with("ly");
        };
        const bool singular = noun(after) && !after.ends_with('s') && !is_irregular_plural(after) && after != "percent";
        const std::string_view then =
            next < tokens.size() && words.word_end(next) == next + 1 ? plain(words.word_end(next)) : std::string_view();
        if (singular && noun(then)) continue;
        articles[t] = true;
    }
    return articles;
}

bool SentenceSpan::in_fixed_expression(ptrdiff_t at) const {
    if (const std::optional<size_t> token = text_word_token(static_cast<size_t>(at))) return (*fixed_words_)[*token];
    if (!is_number_or_ordinal(word_at(at))) return false;
    return stands_in_fixed_expression(at, [this](ptrdiff_t k) { return word_at(k); }, [](ptrdiff_t) { return false; });
}

std::optional<size_t> SentenceSpan::text_word_token(size_t at) const {
    const SpanPlace* place = span_.place();
    if (!fixed_words_ || !place || fixed_words_->size() != place->tokens.size() || at >= words_.size())
        return std::nullopt;
    const std::span<const Pretoken> tokens = place->tokens;
    // The span's words are the text's own but where the span cuts a word at one of its ends.
    if (at == 0 && place->begin > 0 && tokens[place->begin].separator.empty()) return std::nullopt;
    // A span that ends inside its last word ("two" of "two's") has the word's first token: a
    // flag set there says the whole word stands in an expression, which holds of its number too.
    if (at + 1 == words_.size() && place->end < tokens.size() && tokens[place->end].separator.empty()) {
        const size_t first = at == 0 ? place->begin : text_word_token_uncut(at).value_or(tokens.size());
        if (first < tokens.size() && (*fixed_words_)[first]) return first;
        return std::nullopt;
    }
    return text_word_token_uncut(at);
}

std::optional<size_t> SentenceSpan::text_word_token_uncut(size_t at) const {
    const SpanPlace* place = span_.place();
    const std::span<const Pretoken> tokens = place->tokens;
    // The words are asked in order: the token of each is found from the one before.
    if (!word_cursor_ || word_cursor_->first > at) word_cursor_ = std::pair{size_t{0}, place->begin};
    while (word_cursor_->first < at) {
        size_t t = word_cursor_->second + 1;
        while (t < place->end && tokens[t].separator.empty()) ++t;
        if (t >= place->end) return std::nullopt;
        word_cursor_ = std::pair{word_cursor_->first + 1, t};
    }
    return word_cursor_->second;
}

bool SentenceSpan::is_one_before_digit(ptrdiff_t at) const {
    const auto in_run = [](std::string_view word) { return is_digit_word(word) || is_repeat_word(word); };
    const std::string_view before = word_at(at - 1);
    if (word_at(at) != "one" || !is_plain_digit(word_at(at + 1)) || in_run(before) || before == "point") return false;
    // Only a digit that counts or measures what follows it is a number apart from the "one"
    // before it; else the two are digits said one by one ("gate one five" is gate 15).
    const std::string_view after = word_after(at + 2);
    return !in_run(after) && (counts_on(after) || is_fraction_word(after));
}

bool SentenceSpan::in_one_or_two_things(ptrdiff_t at) const {
    const ptrdiff_t one = word_at(at) == "one" ? at : at - 2;
    // "either one or two" names the two.
    if (word_at(one) != "one" || word_at(one + 1) != "or" || word_at(one + 2) != "two" || word_at(one - 1) == "either")
        return false;
    // Not before a unit or a measure ("one or two quarts", "one or two cups"): a count of it.
    const std::string_view after = word_after(one + 3);
    if (counts_on(after) || is_one_of(after, {"quarts", "pints", "gallons", "cups", "spoons", "tablespoons", "teaspoons",
                                              "ounces", "pounds", "liters", "litres", "inches", "feet", "miles"}))
        return false;
    return is_plural_noun(after) || is_irregular_plural(after);
}

bool SentenceSpan::begins_one_day_clause(ptrdiff_t at) const {
    if (!phrases::is_story_time(word_at(at + 1)) || !phrases::begins_clause(word_at(at + 2))) return false;
    const std::string_view before = word_at(at - 1);
    return !has_letter_or_digit(before) || phrases::joins_clauses(before);
}

bool SentenceSpan::and_joins_one_number(size_t at) const {
    // The number words of the span before "and", and the longest number after it, read on past
    // the span's end.
    size_t from = at;
    while (from > 0 && is_cardinal_word(words_[from - 1])) --from;
    std::vector<std::string_view> right;
    for (auto k = static_cast<ptrdiff_t>(at) + 1;; ++k) {
        const std::string_view word = word_at(k);
        const bool joining = word == "and" && is_scale(word_at(k - 1));
        if (!is_number_word(word) && !is_scale(word) && !joining) break;
        right.push_back(word);
    }
    const size_t rightLength = cardinal::longest_number_prefix(right);
    // A span that ends inside the number after "and" would cut it in two.
    if (at + 1 + rightLength > words_.size()) return false;
    std::vector<std::string_view> whole(words_.begin() + static_cast<ptrdiff_t>(from),
                                        words_.begin() + static_cast<ptrdiff_t>(at) + 1);
    whole.insert(whole.end(), right.begin(), right.begin() + static_cast<ptrdiff_t>(rightLength));
    return reads_as_number(whole);
}

bool SentenceSpan::is_digit_string() const {
    size_t digits = 0;
    // Digits of a string: any but "oh" ("oh zero zero zero" is 0000, "oh oh oh" no number).
    bool nonZero = false;
    for (size_t i = 0; i < words_.size(); ++i) {
        const std::string_view word = words_[i];
        if (is_repeat_word(word) && i + 1 < words_.size() && is_digit_word(words_[i + 1])) {
            digits += word == "double" ? 2 : 3;
            nonZero = nonZero || !is_zero_word(words_[i + 1]);
            ++i;
            continue;
        }
        if (!is_digit_word(word)) return false;
        ++digits;
        nonZero = nonZero || !is_zero_word(word) || word == "zero" || word == "nought";
    }
    return digits >= 3 && nonZero;
}

bool SentenceSpan::starts_leading_zero_run(size_t at) const {
    if (!is_zero_word(words_[at]) || at + 1 == words_.size() || !is_digit_word(words_[at + 1])) return false;
    // After a digit word the zero goes on a digit run ("point oh zero three"), starting none.
    const std::string_view before = at == 0 ? std::string_view() : std::string_view(words_[at - 1]);
    return at == 0 || (!goes_on_with_number(before) && !is_repeat_word(before) && !is_digit_word(before));
}

bool SentenceSpan::may_hold_number() const {
    if (words_.empty()) return true;
    const std::string_view first = words_.front();
    const std::string_view second = words_.size() > 1 ? std::string_view(words_[1]) : std::string_view();
    if (is_one_of(first, {"o", "oh"}) && !is_digit_string() && second != "point") return false;
    // An article before a number stays a word of the sentence ("a million" is "a 1000000"), but
    // for the "a" of "a quarter past" and "a quarter to", which the clock time takes.
    if (first == "a" && !(second == "quarter" && words_.size() > 2 && is_one_of(words_[2], {"past", "to"})))
        return false;
    // "a couple of hundred dollars", "a few thousand users": a scale word after a word of
    // vague quantity counts nothing of its own, and the words stay.
    if (is_scale(first) || first == "dozen") {
        const std::string_view before = word_at(-1);
        const std::string_view vague = before == "of" ? word_at(-2) : before;
        if (is_one_of(vague, {"couple", "few", "several", "many"})) return false;
    }
    bool digitsOnly = true;
    bool leadingZero = false;
    for (size_t i = 0; i < words_.size(); ++i) {
        const std::string_view word = words_[i];
        const std::string_view before = i > 0 ? std::string_view(words_[i - 1]) : std::string_view();
        const std::string_view next = i + 1 < words_.size() ? std::string_view(words_[i + 1]) : std::string_view();
        if (word == "and") {
            const bool afterAmount = before == "dollar" || before == "dollars";
            if (!((is_scale(before) || afterAmount) && is_number_word(next))) return false;
            if (is_scale(before) && !and_joins_one_number(i)) return false;
        }
        if (word == "a" && !(is_scale(next) || is_one_of(next, {"half", "quarter", "m"}))) return false;
        const bool digit = is_digit_word(word);
        digitsOnly = digitsOnly && (digit || is_repeat_word(word));
        leadingZero = leadingZero || (digit && starts_leading_zero_run(i));
        const auto at = static_cast<ptrdiff_t>(i);
        if (word == "one" && (is_pronoun_one(at) || begins_one_day_clause(at))) return false;
        if ((word == "one" || word == "two") && in_one_or_two_things(at)) return false;
        if (i + 1 < words_.size() && is_one_before_digit(at) && !is_count_before_measure()) return false;
        if (in_fixed_expression(at)) return false;
    }
    return !leadingZero || digitsOnly;
}

bool SentenceSpan::time_marker_follows() const {
    std::array<std::string_view, WORDS_AFTER> next{};
    const auto n = static_cast<ptrdiff_t>(words_.size());
    for (size_t i = 0; i < next.size(); ++i) next[i] = word_after(n + static_cast<ptrdiff_t>(i));
    return phrases::starts_with_time_marker(next);
}

bool SentenceSpan::quantity_follows() const {
    const std::string_view next = word_after(static_cast<ptrdiff_t>(words_.size()));
    return goes_on_with_number(next) || phrases::is_quantity_word(next) || measure::get_unit_symbol(next).has_value();
}

bool SentenceSpan::means_time() const {
    if (is_clock_pair()) return clock_context();
    const bool marked = ends_in_time_marker(words_);
    const auto to = std::find(words_.begin(), words_.end(), "to");
    // The time class splits at " to " into exactly two parts; a span with more is no such time.
    if (to != words_.end() && to != words_.begin() && std::find(to + 1, words_.end(), "to") == words_.end()) {
        std::vector<std::string> count(words_.begin(), to);
        // "a quarter to six": the article goes with "quarter".
        if (count.size() == 2 && count[0] == "a" && count[1] == "quarter") count.erase(count.begin());
        const bool quarter = count.size() == 1 && count[0] == "quarter";
        const bool minutes = count.size() >= 2 && is_one_of(count.back(), {"min", "mins", "minute", "minutes"});
        if (minutes) count.pop_back();
        // Marked, the time class reads the last of longer words as the count ("call me at ten to
        // five p m"); that word must then be a number of its own, not the end of one ("by twenty
        // five to nine a m").
        const bool whole = quarter || cardinal::words_to_number(text::join_words(count)).has_value();
        if (!whole) {
            const bool lastAlone = count.size() >= 2 && !is_cardinal_word(count[count.size() - 2]);
            if (!marked || !lastAlone || !cardinal::words_to_number(count.back())) return false;
        }
        // A bare count after "from" or "between" begins a range ("from ten to six").
        const std::string_view beforeCount = whole ? word_at(-1) : std::string_view(count[count.size() - 2]);
        if (!quarter && !minutes && is_one_of(beforeCount, {"from", "between"})) return false;
        const std::string_view last = whole ? std::string_view() : std::string_view(count.back());
        const std::string spoken = whole ? text::join_words(count) : std::string(last);
        const bool clockCount = std::find(CLOCK_COUNTS.begin(), CLOCK_COUNTS.end(), spoken) != CLOCK_COUNTS.end();
        const bool named = quarter || minutes;
        if (marked) return named || clockCount;
        // A unit, money or a span of time after "X to Y" counts it: "five to ten minutes".
        if (quantity_follows()) return false;
        const bool hour = to + 2 == words_.end() && is_hour(*(to + 1));
        return hour && (named || (clockCount && time_context()));
    }
    if (marked) return true;
    if (std::find(words_.begin(), words_.end(), "past") != words_.end()) return !count_follows() && !priced();
    return true;
}

size_t SentenceSpan::marker_words() const {
    const size_t n = words_.size();
    if (n == 0) return 0;
    const std::string_view last = words_[n - 1];
    if (is_one_of(last, {"am", "pm", "o'clock", "oclock"}) || phrases::is_time_zone(last)) return 1;
    if (n >= 2 && last == "m" && is_one_of(words_[n - 2], {"a", "p"})) return 2;
    if (n >= 3 && last == "t" && (words_[n - 2] == "m" || words_[n - 2] == "s")) return 3;
    const bool partOfDay = is_one_of(last, {"morning", "afternoon", "evening"});
    if (n >= 3 && partOfDay && words_[n - 2] == "the" && words_[n - 3] == "in") return 3;
    return 0;
}

std::optional<std::pair<int64_t, int64_t>> SentenceSpan::clock_pair() const {
    if (!clock_pair_) clock_pair_ = read_clock_pair();
    return *clock_pair_;
}

bool SentenceSpan::numbers_only() const {
    if (!numbers_only_)
        numbers_only_ = words_.size() >= 2 && std::all_of(words_.begin(), words_.end(), [](const std::string& word) {
                            return is_number_word(word) || is_scale(word) || is_digit_word(word);
                        });
    return *numbers_only_;
}

std::optional<std::pair<int64_t, int64_t>> SentenceSpan::read_clock_pair() const {
    const size_t marker = marker_words();
    if (marker >= words_.size()) return std::nullopt;
    std::array<std::string_view, 8> words{};
    const size_t n = words_.size() - marker;
    if (n > words.size()) return std::nullopt;
    for (size_t i = 0; i < n; ++i) words[i] = words_[i];
    if (auto read = time::hour_and_minutes(std::span<const std::string_view>(words.data(), n))) return read;
    if (marker > 0 || !is_hour_and_digit()) return std::nullopt;
    const auto hour = static_cast<int64_t>(std::find(HOURS.begin(), HOURS.end(), words_[0]) - HOURS.begin()) + 1;
    return std::pair{hour, static_cast<int64_t>(*cardinal::single_digit_char(words_.back()) - '0')};
}

bool SentenceSpan::is_clock_pair() const { return clock_pair().has_value(); }

ptrdiff_t SentenceSpan::spoken_before(ptrdiff_t at) const {
    while (at > -static_cast<ptrdiff_t>(WORDS_BEFORE) && phrases::is_filler(word_at(at))) --at;
    return at;
}

bool SentenceSpan::priced() const {
    const auto n = static_cast<ptrdiff_t>(words_.size());
    const ptrdiff_t before = spoken_before(-1);
    return phrases::prices_what_follows(word_at(before), word_at(spoken_before(before - 1))) ||
           phrases::prices_what_precedes(word_after(n), word_after(n + 1));
}

bool SentenceSpan::count_follows() const {
    const auto n = static_cast<ptrdiff_t>(words_.size());
    const std::string_view next = word_after(n);
    if (counts_on(next) || is_plural_noun(next)) return true;
    // "four eighteen oak avenue", "three forty five minute rooms": a name or a measure, then the
    // street word or the noun counted.
    for (ptrdiff_t k = n; k < n + 3; ++k) {
        const std::string_view word = word_after(k);
        if (phrases::is_street_word(word)) return true;
        if (!is_content_word(word) || phrases::keeps_clock(word)) break;
        if (k > n && is_plural_noun(word)) return true;
    }
    return false;
}

bool SentenceSpan::follows_clock(ptrdiff_t joining) const {
    // An hour alone after a time word or "between" ("at five or six fifty", "between ten and
    // eleven ten", "from nine to ten forty five"): the first end of a list or range of times.
    for (ptrdiff_t length = 1; length <= 2; ++length) {
        std::array<std::string_view, 2> hour{};
        for (ptrdiff_t k = 0; k < length; ++k) hour[static_cast<size_t>(k)] = word_at(joining - length + k);
        const std::string_view first = hour[0];
        const bool isHour = length == 1 ? is_one_of(first, {"one", "two", "three", "four", "five", "six", "seven",
                                                            "eight", "nine", "ten", "eleven", "twelve"}) ||
                                              (cardinal::ONES->contains(first) && cardinal::ONES->at(first) <= 23 &&
                                               cardinal::ONES->at(first) > 0)
                                        : first == "twenty" && is_one_of(hour[1], {"one", "two", "three"});
        if (!isHour) continue;
        ptrdiff_t at = spoken_before(joining - length - 1);
        if (phrases::approximates(word_at(at)) && !phrases::is_year_or_clock_context(word_at(at)))
            at = spoken_before(at - 1);
        const std::string_view before = word_at(at);
        const std::string_view joiningWord = word_at(joining);
        if (before == "between") return joiningWord == "and";
        if (before == "from") return joiningWord == "to" || joiningWord == "until" || joiningWord == "till";
        if (phrases::is_clock_context(before) || phrases::is_year_or_clock_context(before) || moved_to_time(at))
            return joiningWord == "or";
    }
    // The time before the joining word: an hour and minutes of two to four words, with a marker
    // after them or a time word before them ("at ten fifteen or ten thirty", "six ten pm or seven").
    for (ptrdiff_t marker = 0; marker <= 3; ++marker) {
        std::array<std::string_view, 3> markerWords{};
        for (ptrdiff_t k = 0; k < marker; ++k) markerWords[static_cast<size_t>(k)] = word_at(joining - marker + k);
        const std::span<const std::string_view> said(markerWords.data(), static_cast<size_t>(marker));
        if (marker > 0 && !phrases::is_time_marker(said)) continue;
        for (ptrdiff_t length = 2; length <= 4; ++length) {
            std::array<std::string_view, 4> words{};
            const ptrdiff_t first = joining - marker - length;
            for (ptrdiff_t k = 0; k < length; ++k) words[static_cast<size_t>(k)] = word_at(first + k);
            const auto pair =
                time::hour_and_minutes(std::span<const std::string_view>(words.data(), static_cast<size_t>(length)));
            if (!pair) continue;
            if (marker > 0 || says_clock_before(first, words[0], pair->first, pair->second)) return true;
        }
    }
    return false;
}

bool SentenceSpan::says_clock_before(ptrdiff_t first, std::string_view first_word, int64_t hour,
                                     int64_t minutes) const {
    ptrdiff_t at = spoken_before(first - 1);
    // "at about ten thirty", "it's around four fifteen": the time word before the word of
    // approximation says time.
    if (phrases::approximates(word_at(at)) && !phrases::is_year_or_clock_context(word_at(at)))
        at = spoken_before(at - 1);
    const std::string_view before = word_at(at);
    if (phrases::is_clock_context(before) || (before == "is" && word_at(spoken_before(at - 1)) == "it")) return true;
    if (!phrases::is_year_or_clock_context(before) && !moved_to_time(at)) return false;
    return !is_century_and_year(first_word, hour, minutes);
}

bool SentenceSpan::moved_to_time(ptrdiff_t at) const {
    const std::string_view word = word_at(at);
    // "no later than", "earlier than": a time follows.
    if (word == "than") return is_one_of(word_at(at - 1), {"later", "earlier", "sooner"});
    // "as of nine thirty".
    if (word == "of") return word_at(at - 1) == "as";
    if (word != "to" && word != "for") return false;
    // "move the standup to", "pushed it back to", "reschedule the call for": a verb that moves
    // or sets a meeting, at most four words before.
    for (ptrdiff_t k = at - 1; k >= at - 4; --k) {
        const std::string_view verb = word_at(k);
        if (verb.empty() || !has_letter_or_digit(verb)) return false;
        if (word == "to" ? phrases::moves_a_time(verb) : phrases::sets_a_time(verb)) return true;
    }
    return false;
}

bool SentenceSpan::clock_context() const {
    // A marker makes the pair a time whatever words come after it ("ten oh five p m department
    // heads met"): the marker is then read with the time, always written the same way.
    if (marker_words() > 0 || time_marker_follows()) return true;
    if (priced() || count_follows()) return false;
    const ptrdiff_t joining = spoken_before(-1);
    if (is_one_of(word_at(joining), {"or", "and", "to", "until", "till"}) && follows_clock(joining)) return true;
    const std::optional<std::pair<int64_t, int64_t>> pair = clock_pair();
    return pair && says_clock_before(0, words_[0], pair->first, pair->second);
}

bool SentenceSpan::year_said_before() const {
    if (words_.empty() || !is_one_of(words_[0], {"ten", "eleven", "twelve"})) return true;
    return is_one_of(word_at(spoken_before(-1)), {"in", "year", "circa"});
}

bool SentenceSpan::is_amount_pair() const { return numbers_only() && priced(); }

bool SentenceSpan::before_street() const {
    if (!numbers_only()) return false;
    const auto n = static_cast<ptrdiff_t>(words_.size());
    for (ptrdiff_t k = n; k < n + 3; ++k) {
        const std::string_view word = word_after(k);
        if (phrases::is_street_word(word)) return true;
        if (!is_content_word(word)) return false;
    }
    return false;
}

bool SentenceSpan::names_a_mark() const {
    // The marks whose names are nouns of everyday speech ("a period of time", "add a dash of
    // salt"); "a plus b", "a slash b" and "A equals B" say a letter and an operator.
    const std::string name = text::join_words(words_);
    const bool vowel = is_one_of(name, {"ellipsis", "exclamation mark", "exclamation point"});
    if (!vowel && !is_one_of(name, {"period", "dot", "comma", "colon", "semicolon", "dash", "hyphen", "question mark",
                                    "full stop"}))
        return false;
    const std::string_view before = word_at(-1);
    return (before == (vowel ? "an" : "a")) || (before != "a" && phrases::is_determiner(before));
}

bool SentenceSpan::is_code_number() const {
    if (words_.size() < 2) return false;
    const std::string_view first = words_[0];
    const bool lettered = first.size() == 1 && ascii::is_letter(first[0]);
    // Digits said one by one are read by the digit classes, which keep their leading zeros.
    const bool digits = std::all_of(words_.begin() + (lettered ? 1 : 0), words_.end(),
                                    [](const std::string& word) { return is_digit_word(word); });
    if (!lettered) return before_street() || (numbers_only() && !digits && phrases::takes_code(word_at(spoken_before(-1))) &&
                                              !quantity_follows());
    // A letter of a code, not the article, "i", "o" or a letter spelled among others ("a b c one"),
    // nor the "x" between two measures ("twelve inches x eight inches").
    if (is_one_of(first, {"a", "i", "o"}) || quantity_follows()) return false;
    const std::string_view before = word_at(-1);
    const bool spelled = before.size() == 1 && ascii::is_letter(before[0]);
    return !before.empty() && has_letter_or_digit(before) && !spelled && !counts_on(before) && !is_plural_noun(before) &&
           !is_digit_word(before) && !phrases::is_function_word(before);
}

bool SentenceSpan::is_count_before_measure() const {
    // "two thirty four p m sales calls": a marker makes the numbers a time, never a measure.
    if (words_.size() < 3 || marker_words() > 0) return false;
    const std::string_view noun = words_.back();
    if (!is_content_word(noun) || phrases::keeps_clock(noun) || is_plural_noun(noun)) return false;
    return is_plural_noun(word_after(static_cast<ptrdiff_t>(words_.size())));
}

bool SentenceSpan::is_hour_and_digit() const {
    const size_t n = words_.size();
    return (n == 3 && is_hour(words_[0]) && is_one_of(words_[1], {"o", "oh"}) && is_plain_digit(words_[2])) ||
           (n == 2 && is_hour(words_[0]) && is_plain_digit(words_[1]));
}

bool SentenceSpan::time_context() const { return phrases::is_time_context(word_at(-1)) || time_marker_follows(); }

bool SentenceSpan::is_clock_by_context() const { return is_clock_pair() && clock_context(); }

bool SentenceSpan::at_sentence_end() const {
    if (span_.words_after() == 0) return true;
    const std::string_view next = word_at(static_cast<ptrdiff_t>(words_.size()));
    if (has_letter_or_digit(next)) return false;
    const bool stop = next.find_first_of(".!?") != std::string_view::npos || next.find("\u2026") != std::string_view::npos;
    return stop || (span_.words_after() == 1 && !span_.more_after());
}

bool SentenceSpan::ends_ordinal_range() const {
    if (words_.size() < 2 || words_[0] != "the") return false;
    const bool compound = words_.size() > 2 && cardinal::TENS->contains(words_[1]) && is_ordinal_word(words_[2]);
    if (!is_ordinal_word(words_[1]) && !compound) return false;
    if (!is_one_of(word_at(-1), {"and", "or", "to", "through", "until", "till"})) return false;
    return is_ordinal_word(word_at(-2));
}

bool SentenceSpan::second_is_unit() const {
    if (words_.size() != 1 || words_[0] != "second") return false;
    return is_one_of(word_at(-1), {"a", "one", "per", "each", "every", "this"}) || at_sentence_end();
}

bool SentenceSpan::ordinal_ranks() const {
    if (words_.size() != 1 || !is_ordinal_word(words_[0])) return true;
    const std::string_view before = word_at(-1);
    const std::string_view next = word_at(1);
    // The last of a range or list of ordinals ranks what the first does ("from the third to the
    // eighth", "between the first and the fifth").
    const bool articled = before == "the";
    const std::string_view joining = articled ? word_at(-2) : before;
    if (is_one_of(joining, {"to", "and", "or", "through", "until", "till"})) {
        const std::string_view other = articled ? word_at(-3) : word_at(-2);
        if (is_ordinal_word(other)) return true;
    }
    if (second_is_unit()) return false;
    if (!has_letter_or_digit(before) || before == "a" || before == "an") return false;
    // The first of a range or list of ordinals ranks what the last does ("from the first to the
    // third of june").
    if (is_one_of(next, {"to", "and", "or", "through", "until", "till"})) {
        const std::string_view other = word_at(2) == "the" ? word_at(3) : word_at(2);
        return is_ordinal_word(other) || is_number_word(other);
    }
    return next == "one" || next == "ones" || is_content_word(next);
}

bool SentenceSpan::is_whole_thousands() const {
    return !words_.empty() && words_.back() == "thousand" &&
           std::find(words_.begin(), words_.end(), "point") == words_.end();
}

}  // namespace veve::itn::en
