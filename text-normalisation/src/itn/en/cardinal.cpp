/*
 * Turns English number words into 128-bit values and those into digit strings. Text is lower-cased
 * and split and loses its filler words; a run of digit words is then read digit by digit, while
 * other words go through an accumulator that refuses a word that cannot follow the one before it.
 * The grammatical and aviation readings are two readers handed to one shared step that deals with
 * the sign and the words kept as written. The count-and-measure reading relies on the
 * accumulator's refusals to find where one number ends and the next begins.
 */
#include "itn/en/cardinal.h"

#include "ascii.h"
#include "text.h"

#include "platform/foundation/Text.h"

#include <algorithm>
#include <utility>

namespace veve::itn::en::cardinal {
namespace {

// "oh", "o" and "nought" are absent: they count as zero only through single_digit_char. A lone
// "oh" is therefore no number, while "oh seven" is a digit sequence.
constexpr std::pair<std::string_view, int64_t> ONES_ROWS[] = {
    {"zero", 0},     {"one", 1},      {"two", 2},         {"three", 3},      {"four", 4},
    {"five", 5},     {"six", 6},      {"seven", 7},       {"eight", 8},      {"nine", 9},
    {"ten", 10},     {"eleven", 11},  {"twelve", 12},     {"thirteen", 13},  {"fourteen", 14},
    {"fifteen", 15}, {"sixteen", 16}, {"seventeen", 17},  {"eighteen", 18},  {"nineteen", 19},
};

constexpr std::pair<std::string_view, int64_t> TENS_ROWS[] = {
    {"twenty", 20}, {"thirty", 30},  {"forty", 40},  {"fifty", 50},
    {"sixty", 60},  {"seventy", 70}, {"eighty", 80}, {"ninety", 90},
};

// The exponent may go up to 38, the largest power of ten that a signed 128-bit integer holds. The
// scale of 10^21 is already too large for 64 bits.
constexpr int128 pow10(int exponent) {
    int128 value = 1;
    for (int i = 0; i < exponent; ++i) value *= 10;
    return value;
}

constexpr std::pair<std::string_view, int128> SCALE_ROWS[] = {
    {"hundred", 100},          {"thousand", 1000},        {"million", pow10(6)},    {"billion", pow10(9)},
    {"trillion", pow10(12)},   {"quadrillion", pow10(15)}, {"quintillion", pow10(18)},
    {"sextillion", pow10(21)}, {"lakh", 100000},          {"crore", 10000000},
};

// The keys are views of the string literals in the rows, which live as long as the program, so the
// table copies no text. A word listed twice would keep its first value, since emplace does not
// overwrite.
template <class Table, class Rows>
Table build(const Rows& rows) {
    Table table;
    for (const auto& [word, value] : rows) table.emplace(word, value);
    return table;
}

SmallTable build_ones() { return build<SmallTable>(ONES_ROWS); }
SmallTable build_tens() { return build<SmallTable>(TENS_ROWS); }
ScaleTable build_scales() { return build<ScaleTable>(SCALE_ROWS); }

std::optional<int64_t> lookup(const SmallTable& table, std::string_view word) {
    const auto found = table.find(word);
    if (found == table.end()) return std::nullopt;
    return found->second;
}

// Lower-cased words without "a" and "and".
std::vector<std::string> number_words(std::string_view text) {
    // "a hundred and five" becomes "hundred five". A span of filler words alone gives an empty
    // list, which the callers check for.
    std::vector<std::string> words;
    for (std::string& word : text::split_white_space(ascii::lower(text)))
        if (word != "a" && word != "and") words.push_back(std::move(word));
    return words;
}

// Two or more digit words read digit by digit; nothing when the words are no such sequence or
// the value leaves the signed 128-bit range.
std::optional<int128> digit_sequence(const std::vector<std::string>& words) {
    if (words.size() < 2) return std::nullopt;
    // Leading zeros are lost in the value: "oh oh seven" gathers "007" and gives 7.
    std::string digits;
    for (const std::string& word : words) {
        const std::optional<char> digit = single_digit_char(word);
        if (!digit) return std::nullopt;
        digits += *digit;
    }
    return parse_int128(digits);
}

// A single digit word is no sequence, so "five" goes on to the grammatical reading.
bool is_digit_sequence(const std::vector<std::string>& words) {
    if (words.size() < 2) return false;
    for (const std::string& word : words)
        if (!single_digit_char(word)) return false;
    return true;
}

// What the last word of the current group was, for the order checks.
enum class Previous { none, ones_or_teen, tens, hundred, scale };

// Group-by-group accumulation, one word at a time. Each word must be able to follow the one
// before it in a well-formed number: no two small words in a row except a tens word and then one
// to nine, one "hundred" per group, and scale words growing smaller from left to right.
// Arithmetic is checked.
class Accumulation {
public:
    // False, leaving the words read so far as they were, when the word cannot follow them.
    bool push(std::string_view word) {
        const std::optional<int64_t> ones = lookup(*ONES, word);
        const std::optional<int64_t> tens = ones ? std::nullopt : lookup(*TENS, word);
        if (ones || tens) {
            // Zero is left out as well as the teens: "twenty zero" and "twenty eleven" are both
            // refused, while "twenty one" adds up to 21.
            const bool onesAfterTens = previous_ == Previous::tens && ones && *ones >= 1 && *ones <= 9;
            if ((previous_ == Previous::ones_or_teen || previous_ == Previous::tens) && !onesAfterTens) return false;
            // The sum is checked before a member changes, which is how a refused word leaves the
            // state as it was.
            const std::optional<int128> sum = checked_add(group_, ones ? *ones : *tens);
            if (!sum) return false;
            group_ = *sum;
            previous_ = ones ? Previous::ones_or_teen : Previous::tens;
            return true;
        }
        const auto scale = SCALES->find(word);
        if (scale == SCALES->end()) return false;
        // A scale word with no number before it counts once, so a bare "thousand" is 1000.
        const int128 multiplier = group_ > 1 ? group_ : 1;
        if (scale->second == 100) {
            // The flag belongs to the current group and is cleared by a larger scale word, so "two
            // hundred thousand three hundred" is accepted as 200300.
            if (groupHasHundred_) return false;
            group_ = multiplier * 100;  // below 10^4: the group holds at most two small words
            groupHasHundred_ = true;
            previous_ = Previous::hundred;
            return true;
        }
        // Equal scales are refused too, so "two thousand three thousand" stops at the second
        // "thousand". Zero means that no scale word has been read yet.
        if (lastScale_ != 0 && scale->second >= lastScale_) return false;
        const std::optional<int128> product = checked_mul(multiplier, scale->second);
        const std::optional<int128> sum = product ? checked_add(total_, *product) : std::nullopt;
        if (!sum) return false;
        // The group is closed into the total and emptied for the smaller words that follow: "two
        // million three thousand five" adds 2000000, then 3000, and leaves 5 in the group.
        total_ = *sum;
        group_ = 0;
        groupHasHundred_ = false;
        lastScale_ = scale->second;
        previous_ = Previous::scale;
        return true;
    }

    // The open group is added here because no scale word has closed it yet. This changes nothing,
    // so the value can be asked for between words, as longest_number_prefix does.
    std::optional<int128> value() const { return checked_add(total_, group_); }

private:
    int128 total_ = 0;
    int128 group_ = 0;
    bool groupHasHundred_ = false;
    int128 lastScale_ = 0;
    Previous previous_ = Previous::none;
};

// An empty list would give 0, not nothing, so callers must rule it out first.
std::optional<int128> accumulate(const std::vector<std::string>& words) {
    Accumulation accumulation;
    for (const std::string& word : words)
        if (!accumulation.push(word)) return std::nullopt;
    return accumulation.value();
}

}  // namespace

// The three tables are constant-initialised with just a builder function, so their use does not
// depend on the order in which static objects of different source files are set up.
constinit const Lazy<SmallTable> ONES{&build_ones};
constinit const Lazy<SmallTable> TENS{&build_tens};
constinit const Lazy<ScaleTable> SCALES{&build_scales};

std::optional<char> single_digit_char(std::string_view word) {
    if (word == "o" || word == "oh" || word == "zero" || word == "nought") return '0';
    static constexpr std::string_view DIGITS[] = {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
    // The position in the list gives the digit: "four" stands at 3, and '1' + 3 is '4'.
    for (size_t i = 0; i < std::size(DIGITS); ++i)
        if (word == DIGITS[i]) return static_cast<char>('1' + i);
    return std::nullopt;
}

std::optional<int128> words_to_number(std::string_view text) {
    const std::vector<std::string> words = number_words(text);
    // Without this check a span of "a" or "and" alone would be read as 0 by the accumulation.
    if (words.empty()) return std::nullopt;
    // Digit runs must be taken out first, because the accumulation refuses two small words in a
    // row: "one two" is 12 only here.
    if (is_digit_sequence(words)) return digit_sequence(words);
    return grammatical_words_to_number(words);
}

std::optional<int128> grammatical_words_to_number(const std::vector<std::string>& words) {
    // The hundreds read here are those counted by eleven to nineteen or by a tens word. Smaller
    // counts such as "five hundred" go straight to the accumulation.
    if (words.size() >= 2 && words[1] == "hundred") {
        std::optional<int64_t> v = lookup(*ONES, words[0]);
        if (v && (*v < 11 || *v > 19)) v.reset();
        if (!v) v = lookup(*TENS, words[0]);
        // "fifteen hundred thousand" multiplies: the accumulation reads it as 1500000.
        const auto scale = words.size() > 2 ? SCALES->find(words[2]) : SCALES->end();
        // The limit lets a second "hundred" through and catches "thousand" and larger scales,
        // where adding the rest to 1500 would be the wrong reading.
        if (scale != SCALES->end() && scale->second > 999) v.reset();
        if (v) {
            if (words.size() == 2) return int128{*v} * 100;
            // The rest goes back through the full reading, so it may be a digit sequence that the
            // accumulation would refuse: in "nineteen hundred oh five" the rest "oh five" is 5,
            // and 1900 + 5 is 1905. If the rest cannot be read, the whole list is still tried
            // below.
            if (const std::optional<int128> rest = words_to_number(text::join_words(words, 2)))
                return checked_add(int128{*v} * 100, *rest);
        }
    }
    return accumulate(words);
}

size_t longest_number_prefix(std::span<const std::string_view> words) {
    Accumulation accumulation;
    size_t longest = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        // Skipped without moving `longest`, so a filler word counts only once a number word after
        // it has been accepted: "a hundred and" gives 2.
        if (words[i] == "a" || words[i] == "and") continue;
        if (!accumulation.push(words[i]) || !accumulation.value()) break;
        longest = i + 1;
    }
    return longest;
}

std::optional<int128> words_to_number_aviation(std::string_view text) {
    const std::vector<std::string> words = number_words(text);
    if (words.empty()) return std::nullopt;
    // This has to come before the group loop, which knows no "oh" or "nought": "oh nine" is read
    // here.
    if (is_digit_sequence(words)) return digit_sequence(words);
    for (const std::string& word : words)
        if (SCALES->contains(word)) return grammatical_words_to_number(words);

    std::string digits;
    size_t groups = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        if (const std::optional<int64_t> tens = lookup(*TENS, words[i])) {
            // A tens word takes the next word into its group only when that is one to nine.
            // "twenty ten" stays two groups, "20" and "10", and gives 2010.
            const std::optional<int64_t> next = i + 1 < words.size() ? lookup(*ONES, words[i + 1]) : std::nullopt;
            if (next && *next >= 1 && *next <= 9) {
                digits += std::to_string(*tens + *next);
                ++i;
            } else {
                digits += std::to_string(*tens);
            }
        } else if (const std::optional<int64_t> ones = lookup(*ONES, words[i])) {
            digits += std::to_string(*ones);
        } else {
            // A word outside both tables drops the digits gathered so far and leaves the whole
            // span to the grammatical reading.
            return grammatical_words_to_number(words);
        }
        ++groups;
    }
    // With one group there is nothing to join, so "forty seven" is read as the plain number 47.
    if (groups == 1) return grammatical_words_to_number(words);
    return parse_int128(digits);
}

std::optional<std::string> parse_with_reading(std::string_view text, const NumberReader& reader) {
    const std::string trimmed = text::trim(text);
    const std::string lower = ascii::lower(trimmed);
    // The kept words are compared with the whole span, before the sign is cut off, so "minus zero"
    // does not match here and goes on to the reader.
    if (lower == "zero") return trimmed;
    if (lower == "twelve") {
        const std::vector<std::string> first = platform::foundation::Text::characters(trimmed);
        const std::u32string scalars = platform::foundation::Text::scalars(trimmed);
        // Only a capital first letter keeps the word. A lower-case "twelve" goes on to the reader
        // and is written as digits.
        if (!first.empty() && platform::foundation::Text::isUppercase(first.front()) &&
            platform::foundation::Text::isLetter(scalars.front()))
            return trimmed;
    }
    // A view into `lower`, which must stay alive and unchanged until the reader has run.
    std::string_view rest = lower;
    const bool negative = strip_sign_word(rest);
    // An empty reader is not called and gives nothing, though the kept words above are claimed
    // even then.
    if (!reader) return std::nullopt;
    const std::optional<int128> value = reader(rest);
    if (!value) return std::nullopt;
    // A minus word writes "-" in front even of zero ("minus zero" is "-0").
    std::string digits = to_decimal(*value);
    if (negative) digits.insert(digits.begin(), '-');
    return digits;
}

std::optional<std::string> parse(std::string_view text) { return parse_with_reading(text, words_to_number); }

std::optional<std::string> parse_aviation(std::string_view text) {
    return parse_with_reading(text, words_to_number_aviation);
}

namespace {

// The groups of a code as digits: a tens word with a digit word or without, a ones or teen word,
// and a zero word with the digit after it ("fourteen oh five" is 1405). Nothing for other words.
std::optional<std::string> code_groups(std::string_view text) {
    const std::vector<std::string> words = text::split_white_space(ascii::lower(text));
    std::string digits;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::optional<char> zero = single_digit_char(words[i]);
        const std::optional<char> next = i + 1 < words.size() ? single_digit_char(words[i + 1]) : std::nullopt;
        // "o" and "oh" need a digit word after them, and both words are used up: "oh five" adds
        // "05". "zero" goes on to the ones table and adds its 0 without looking ahead. As the
        // result is text, zeros in front are kept.
        if (zero == '0' && next && words[i] != "zero" && words[i] != "nought") {
            digits += '0';
            digits += *next;
            ++i;
        } else if (const std::optional<int64_t> tens = lookup(*TENS, words[i])) {
            const std::optional<int64_t> ones = i + 1 < words.size() ? lookup(*ONES, words[i + 1]) : std::nullopt;
            const bool digit = ones && *ones >= 1 && *ones <= 9;
            digits += std::to_string(*tens + (digit ? *ones : 0));
            if (digit) ++i;
        } else if (const std::optional<int64_t> ones = lookup(*ONES, words[i])) {
            digits += std::to_string(*ones);
        } else {
            return std::nullopt;
        }
    }
    return digits.empty() ? std::nullopt : std::optional<std::string>(digits);
}

}  // namespace

std::optional<std::string> parse_code(std::string_view text) {
    const std::string_view trimmed = text::trim_view(text);
    // The space in second place makes sure that the letter is a word of its own, so the "f" of
    // "four eighty" is not taken for one.
    const bool lettered = trimmed.size() > 2 && ascii::is_letter(trimmed[0]) && trimmed[1] == ' ';
    const std::string_view numbers = lettered ? trimmed.substr(2) : trimmed;
    // A scale word makes one number of the words ("four hundred twelve"), read as such.
    const bool scaled = std::any_of(SCALES->begin(), SCALES->end(), [&](const auto& scale) {
        return text::contains_ignoring_ascii_case(numbers, scale.first);
    });
    const std::optional<std::string> digits = scaled ? parse_aviation(numbers) : code_groups(numbers);
    // The scaled reading can answer with a "-" in front ("minus four hundred"), which is no code.
    // Looking at the first character needs a non-empty string, and code_groups gives nothing
    // instead of an empty one.
    if (!digits || !ascii::is_digit(digits->front())) return std::nullopt;
    return lettered ? std::string(1, trimmed[0]) + *digits : *digits;
}

// The space is part of the match, so "minus" alone is left as it is. Only one sign word is cut:
// "minus minus five" keeps its second one.
bool strip_sign_word(std::string_view& text) {
    if (text.size() >= 6 && text.starts_with("minus ")) {
        text.remove_prefix(6);
        return true;
    }
    if (text.size() >= 9 && text.starts_with("negative ")) {
        text.remove_prefix(9);
        return true;
    }
    return false;
}

std::optional<int64_t> to_int64(std::optional<int128> value) {
    // The comparison is made in 128 bits, before the cast could cut the value.
    if (!value || *value > INT64_MAX || *value < INT64_MIN) return std::nullopt;
    return static_cast<int64_t>(*value);
}

std::optional<std::string> parse_count_and_measure(std::string_view text) {
    // Kept beside the lower-cased words so that the noun can be written with the speaker's
    // capitals.
    const std::vector<std::string> written = text::split_white_space(text::trim(text));
    const std::vector<std::string> words = text::split_white_space(ascii::lower(text::trim(text)));
    // Three words are the least that can hold a count, a measure and a noun. This also keeps
    // `numbers` at two words or more, so the split loop starts at 1 or higher.
    if (words.size() < 3 || !(ONES->contains(words[0]) || TENS->contains(words[0]))) return std::nullopt;
    // The noun: letters only, no number word, not plural.
    const std::string& noun = words.back();
    const bool letters = std::all_of(noun.begin(), noun.end(), [](char c) { return ascii::is_letter(c); });
    if (!letters || noun.size() < 2 || noun.back() == 's' || ONES->contains(noun) || TENS->contains(noun) ||
        SCALES->contains(noun))
        return std::nullopt;
    const std::vector<std::string> numbers(words.begin(), words.end() - 1);
    // One well-formed number leaves no separate count: "twenty five minute" is 25, not 20 and 5.
    // The check uses the grammatical step alone, because words_to_number would read "two five" as
    // the digit sequence 25 and refuse the very spans wanted here.
    if (grammatical_words_to_number(numbers)) return std::nullopt;
    // The longest count is tried first. For "two twenty five minute" the count "two twenty" is no
    // number, so the split moves left to "two" and "twenty five", which gives "2 25-minute".
    // Stopping at 1 keeps the count non-empty and the unsigned index from wrapping.
    for (size_t split = numbers.size() - 1; split >= 1; --split) {
        const std::vector<std::string> count(numbers.begin(), numbers.begin() + static_cast<ptrdiff_t>(split));
        const std::vector<std::string> measure(numbers.begin() + static_cast<ptrdiff_t>(split), numbers.end());
        const std::optional<int128> counted = grammatical_words_to_number(count);
        const std::optional<int128> measured = grammatical_words_to_number(measure);
        if (counted && measured && *counted > 0 && *measured > 0)
            return to_decimal(*counted) + " " + to_decimal(*measured) + "-" + written.back();
    }
    return std::nullopt;
}

}  // namespace veve::itn::en::cardinal
