/*
 * Turns spoken digit words into written numbers by trying a fixed series of readings, where the
 * first that applies decides. parse looks for dotted groups, then "ssn", then a code of letters
 * and numbers, and last hands the lower-cased span to parse_phone_number, which splits off a
 * country code, collects the digits and lays them out by their count. parse_in_sentence is a
 * stricter door to the same path: it first checks that the words are number words, and calls parse
 * only where the telephone layout is wanted. The functions share constant word lists and keep no
 * state between calls.
 */
#include "itn/en/telephone.h"

#include "ascii.h"
#include "int128.h"
#include "itn/en/cardinal.h"
#include "text.h"

#include <algorithm>
#include <array>
#include <vector>

namespace veve::itn::en::telephone {
namespace {

// Teens and tens are kept apart because they combine differently: a tens word can take a unit
// after it ("twenty one"), a teen cannot.
constexpr std::array<std::string_view, 10> TEENS = {"ten",      "eleven",  "twelve",    "thirteen", "fourteen",
                                                    "fifteen",  "sixteen", "seventeen", "eighteen", "nineteen"};
constexpr std::array<std::string_view, 8> TENS = {"twenty", "thirty",  "forty",  "fifty",
                                                  "sixty",  "seventy", "eighty", "ninety"};
constexpr std::array<std::string_view, 8> ABBREVIATIONS = {"rx", "rtx", "gtx", "amd", "cpu", "gpu", "usb", "hdmi"};
// One of these words makes parse decline before the telephone reading, so "five hundred" is left
// as an amount and not read as a string of digits.
constexpr std::array<std::string_view, 10> CLOSING_SCALES = {"hundred",     "thousand",    "million",    "billion",
                                                             "trillion",    "quadrillion", "quintillion",
                                                             "sextillion",  "lakh",        "crore"};

template <size_t N>
bool among(const std::array<std::string_view, N>& words, std::string_view word) {
    for (const std::string_view w : words)
        if (w == word) return true;
    return false;
}

// "o" is no letter here because it is spoken for zero; counting it as one would put a letter into
// codes where a 0 is meant.
bool is_letter_word(std::string_view word) { return word.size() == 1 && ascii::is_lower(word[0]) && word != "o"; }
bool is_number_word(std::string_view word) { return word_to_digit(word) || is_teen_word(word) || is_tens_word(word); }
bool is_gate_word(std::string_view word) {
    return is_number_word(word) || word == "double" || word == "triple";
}

std::optional<int128> read(std::string_view words) { return cardinal::words_to_number(words); }
std::optional<int64_t> value(std::string_view words) { return cardinal::to_int64(read(words)); }

std::string pair_text(std::string_view a, std::string_view b) {
    std::string out(a);
    out += ' ';
    out += b;
    return out;
}

// The digits of one dotted piece; unreadable words are passed over.
std::string dotted_group(std::string_view piece) {
    // Each word is tried as "double" with its follower, then as a single digit, then as a pair,
    // then alone. Digits come before pairs, so "one two" gives 1 and 2 in turn, while "twenty one"
    // is joined to 21 and not written 201.
    const std::vector<std::string> words = text::split_white_space(piece);
    std::string digits;
    for (size_t i = 0; i < words.size(); ++i) {
        const bool hasNext = i + 1 < words.size();
        if (words[i] == "double" && hasNext) {
            if (const std::optional<char> digit = word_to_digit(words[i + 1])) {
                digits += std::string(2, *digit);
                ++i;
                continue;
            }
            // "double" repeats the whole number, not its last digit: "double twenty" is 2020.
            if (const std::optional<int64_t> v = value(words[i + 1])) {
                digits += std::to_string(*v) + std::to_string(*v);
                ++i;
                continue;
            }
        }
        if (const std::optional<char> digit = word_to_digit(words[i])) {
            digits += *digit;
            continue;
        }
        if (hasNext) {
            if (const std::optional<int64_t> v = value(pair_text(words[i], words[i + 1]))) {
                digits += std::to_string(*v);
                ++i;
                continue;
            }
        }
        if (const std::optional<int64_t> v = value(words[i])) digits += std::to_string(*v);
    }
    return digits;
}

std::optional<std::string> dotted_groups(std::string_view text) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (size_t at = text.find(" dot "); at != std::string_view::npos; at = text.find(" dot ", start)) {
        pieces.push_back(text.substr(start, at - start));
        // " dot " is five characters long, so the next piece begins right after its closing space.
        start = at + 5;
    }
    pieces.push_back(text.substr(start));
    if (pieces.size() < 2) return std::nullopt;
    std::string out;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const std::string digits = dotted_group(pieces[i]);
        // One piece without digits declines the whole span, so the result never has an empty group
        // beside a dot.
        if (digits.empty()) return std::nullopt;
        if (i > 0) out += '.';
        out += digits;
    }
    return out;
}

// The caller must already have found "ssn" in `lower`, since the result of find is used unchecked.
// `lower` and `original` must also line up character by character: the offset found in one cuts
// the word out of the other, which keeps the speaker's capitals.
std::optional<std::string> social_security(std::string_view lower, std::string_view original) {
    const size_t at = lower.find("ssn");
    std::string_view rest = lower.substr(at + 3);
    while (!rest.empty() && text::is_white_space(static_cast<unsigned char>(rest.front()))) rest.remove_prefix(1);
    if (rest.starts_with("is ")) rest.remove_prefix(3);
    const std::optional<std::string> digits = parse_digit_sequence_with_double(rest);
    if (!digits || digits->size() < 9) return std::nullopt;
    // Groups of three, two and four: 123456789 becomes 123-45-6789. The size check above
    // guarantees that each group is full.
    const std::string number = digits->substr(0, 3) + "-" + digits->substr(3, 2) + "-" + digits->substr(5, 4);
    const std::string word(original.substr(at, 3));
    if (at == 0) return word + " is " + number;
    return text::trim(lower.substr(0, at)) + " " + word + " is " + number;
}

// Hands over the collected run of letters and empties it, so that the next run starts afresh.
// "rtx" comes out as "RTX"; a run that is not in the list, such as "ti", stays in lower case.
std::string flush_letters(std::string& letters) {
    std::string out = should_uppercase_abbrev(letters) ? ascii::upper(letters) : letters;
    letters.clear();
    return out;
}

// Gathers single letters into a run and writes the run out when another word or the end is
// reached, with the numbers after it as digits. "r t x forty ninety" collects "rtx", writes "RTX "
// and then 4090. The span must hold at least one letter and one number word, or it is no code.
std::optional<std::string> spelled_code(std::string_view original) {
    const std::vector<std::string> words = text::split_white_space(original);
    std::vector<std::string> lower;
    for (const std::string& word : words) lower.push_back(ascii::lower(word));
    if (words.size() < 2) return std::nullopt;
    bool anyLetter = false, anyNumber = false, allCodeWords = true;
    for (const std::string& word : lower) {
        anyLetter = anyLetter || is_letter_word(word);
        anyNumber = anyNumber || is_number_word(word);
        allCodeWords = allCodeWords && (is_letter_word(word) || is_number_word(word));
    }
    if (!anyLetter || !anyNumber) return std::nullopt;
    // Compact mode, for a span that starts with a digit and holds nothing but letters and numbers,
    // puts no spaces between the parts: "four k two" is 4k2.
    const bool compact = word_to_digit(lower.front()) && allCodeWords;

    std::string out;
    std::string letters;
    bool numberLast = false;
    const auto endsInSpace = [&] { return out.empty() || out.back() == ' '; };
    for (size_t i = 0; i < lower.size(); ++i) {
        const std::string& word = lower[i];
        if (is_letter_word(word)) {
            letters += word;
            continue;
        }
        if (!letters.empty()) {
            // Letters right after a number join it, so "r t x forty ninety t i" ends in 4090ti.
            // Otherwise the run is set off by spaces, except that a lone "x" takes none after it:
            // "x twenty" is x20.
            const bool spaced = !compact && !numberLast;
            if (spaced && !endsInSpace()) out += ' ';
            const bool loneX = letters == "x";
            out += flush_letters(letters);
            if (spaced && !loneX) out += ' ';
        }
        // Outside compact mode a number belongs to the code only right after a letter or
        // another number ("I have two cats" is no code).
        if (!compact && is_number_word(word) &&
            (i == 0 || !(is_letter_word(lower[i - 1]) || is_number_word(lower[i - 1]))))
            return std::nullopt;
        // Two number words that make one number are read together here, before the single readings
        // below could split them; the extra ++i then skips the second word.
        if (i + 1 < lower.size()) {
            const std::string& next = lower[i + 1];
            std::optional<int128> pair;
            if (is_tens_word(word) && is_tens_word(next)) {
                const std::optional<int64_t> a = value(word), b = value(next);
                // "forty ninety" is 4 * 1000 + 90 = 4090.
                if (a && b) pair = int128{*a / 10} * 1000 + *b;
            } else if (is_teen_word(word) && is_tens_word(next)) {
                const std::optional<int64_t> a = value(word), b = value(next);
                // "nineteen eighty" is 19 * 100 + 80 = 1980.
                if (a && b) pair = int128{*a} * 100 + *b;
            } else if (is_tens_word(word)) {
                const std::optional<int128> joined = read(pair_text(word, next));
                const std::optional<int128> alone = read(word);
                // The joined reading must be larger than the tens word alone ("twenty four", 24
                // against 20). Otherwise the next word added nothing, and taking the pair would
                // swallow it.
                if (joined && alone && *joined > *alone) pair = joined;
            }
            if (pair) {
                out += to_decimal(*pair);
                numberLast = true;
                ++i;
                continue;
            }
        }
        if (const std::optional<char> digit = word_to_digit(word)) {
            out += *digit;
            numberLast = true;
            continue;
        }
        // Only two-digit values are written as digits here; single digits were handled above, and
        // a larger number word falls through and is kept as a word.
        if (const std::optional<int64_t> v = value(word); v && *v >= 10 && *v <= 99) {
            out += std::to_string(*v);
            numberLast = true;
            continue;
        }
        if (!endsInSpace()) out += ' ';
        // Taken from `words`, not `lower`, so that an ordinary word keeps its capitals; both lists
        // have the same indexes.
        out += words[i];
        numberLast = false;
    }
    if (!letters.empty()) out += flush_letters(letters);
    // An unchanged span counts as no result, because parse would take a returned value as the
    // final answer and skip its later readings.
    if (out.empty() || out == original) return std::nullopt;
    return out;
}

// Groups the digits by their count alone and never drops one. Up to three stay as they are;
// 5551234 becomes 555-1234 and 14155550199 becomes 1 415-555-0199. Lengths without a layout of
// their own get a dash after the third digit.
std::string layout(const std::string& d) {
    const size_t n = d.size();
    if (n <= 3) return d;
    if (n == 7) return d.substr(0, 3) + "-" + d.substr(3);
    if (n == 10) return d.substr(0, 3) + "-" + d.substr(3, 3) + "-" + d.substr(6);
    if (n == 11) return d.substr(0, 1) + " " + d.substr(1, 3) + "-" + d.substr(4, 3) + "-" + d.substr(7);
    // The groups are three, four, n - 11 and four digits, so the third takes up the extra length.
    // At twelve digits it holds one, which is why this branch cannot start lower.
    if (n >= 12) return d.substr(0, 3) + " " + d.substr(3, 4) + " " + d.substr(7, n - 11) + " " + d.substr(n - 4);
    return d.substr(0, 3) + "-" + d.substr(3);
}

// The North American layouts the class writes: a local number of seven digits, a number of ten
// with its area code, and either after the country code 1. An area code and a local number
// begin with 2 to 9; any other run of digits has no telephone shape.
bool has_telephone_shape(std::string_view digits) {
    const auto begins_number = [](char c) { return c >= '2' && c <= '9'; };
    switch (digits.size()) {
    case 7:
    case 10:
        return begins_number(digits[0]);
    case 11:
        // 14155550199 passes, while 10155550199 fails because its area code would begin with 0.
        return digits[0] == '1' && begins_number(digits[1]);
    default:
        return false;
    }
}

}  // namespace

std::optional<char> word_to_digit(std::string_view word) { return cardinal::single_digit_char(word); }
bool is_teen_word(std::string_view word) { return among(TEENS, word); }
bool is_tens_word(std::string_view word) { return among(TENS, word); }
// The list is in lower case and the comparison exact, so the letters must be passed in lower case.
bool should_uppercase_abbrev(std::string_view letters) { return among(ABBREVIATIONS, letters); }

std::optional<std::string> parse_digit_sequence_with_double(std::string_view text) {
    const std::vector<std::string> words = text::split_white_space(text);
    std::string digits;
    bool gap = false;  // a word that is no number came after a digit
    // All digits are added through this one function, so the gap rule holds for every branch. In
    // "call five five now two" the word "call" is skipped, "now" opens a gap after 55, and "two"
    // then declines the words.
    const auto give = [&](const std::string& more) {
        if (gap) return false;
        digits += more;
        return true;
    };
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        const bool hasNext = i + 1 < words.size();
        if (word == "double" && hasNext) {
            if (const std::optional<char> digit = word_to_digit(words[i + 1])) {
                if (!give(std::string(2, *digit))) return std::nullopt;
                ++i;
                continue;
            }
            if (const std::optional<int64_t> v = value(words[i + 1])) {
                if (!give(std::to_string(*v) + std::to_string(*v))) return std::nullopt;
                ++i;
                continue;
            }
        }
        // "triple" works only before a single digit ("triple five" is 555). Before anything else
        // it falls through and is treated like an ordinary word.
        if (word == "triple" && hasNext) {
            if (const std::optional<char> digit = word_to_digit(words[i + 1])) {
                if (!give(std::string(3, *digit))) return std::nullopt;
                ++i;
                continue;
            }
        }
        // Digits are added as characters before any numeric reading, which is what keeps leading
        // zeros: "zero seven" is 07, not 7.
        if (const std::optional<char> digit = word_to_digit(word)) {
            if (!give(std::string(1, *digit))) return std::nullopt;
            continue;
        }
        const std::optional<int64_t> v = value(word);
        if (!v) {
            if (!digits.empty()) gap = true;
            continue;
        }
        if (hasNext) {
            const std::optional<int64_t> pair = value(pair_text(word, words[i + 1]));
            // A pair that reads the same as its first word gained nothing from the second, so the
            // second is left for its own turn. "twenty one" is 21 against 20 and is taken as a
            // pair.
            if (pair && *pair != *v) {
                if (!give(std::to_string(*pair))) return std::nullopt;
                ++i;
                continue;
            }
        }
        if (!give(std::to_string(*v))) return std::nullopt;
    }
    if (digits.empty()) return std::nullopt;
    return digits;
}

std::optional<std::string> parse_phone_number(std::string_view text) {
    std::string code;
    std::string_view digitsText = text;
    const bool plus = text.size() >= 5 && text.starts_with("plus ");
    if (plus) {
        const std::vector<std::string> words = text::split_white_space(text.substr(5));
        size_t used = 0;
        // A spoken tens word with its unit comes first, so "plus forty four ..." gives the code
        // 44. If the pair gives no usable number, the tens word alone is tried further down.
        if (words.size() >= 2 && is_tens_word(words[0])) {
            const std::optional<int64_t> v = value(pair_text(words[0], words[1]));
            if (v && *v >= 10 && *v <= 999) {
                code = std::to_string(*v);
                used = 2;
            }
        }
        if (used == 0 && word_to_digit(words.empty() ? "" : words[0])) {
            // Zones 1 (North America) and 7 (Russia, Kazakhstan) are the only country codes that
            // begin with those digits, and each is a single digit: "plus one four one five ..." is
            // +1 415-..., never the code 14, which no country has. Two words alone stay a code
            // with nothing after it, which declines.
            const char first = *word_to_digit(words[0]);
            const bool singleDigitZone = (first == '1' || first == '7') && words.size() > 2;
            // Two digit words form a two-digit code outside those zones: "plus four four ..." is
            // +44.
            if (!singleDigitZone && words.size() >= 2 && word_to_digit(words[1])) {
                code = std::string{*word_to_digit(words[0]), *word_to_digit(words[1])};
                used = 2;
            } else {
                code = std::string(1, *word_to_digit(words[0]));
                used = 1;
            }
        }
        if (used == 0 && !words.empty() && is_tens_word(words[0])) {
            const std::optional<int64_t> v = value(words[0]);
            if (v && *v >= 10 && *v <= 99) {
                code = std::to_string(*v);
                used = 1;
            }
        }
        if (used > 0) {
            const std::string remaining = text::join_words(words, used);
            if (remaining.empty()) return std::nullopt;
            const size_t at = text.find(remaining);
            if (at == std::string_view::npos) return std::nullopt;
            digitsText = text.substr(at);
        }
    }
    const std::optional<std::string> digits = parse_digit_sequence_with_double(digitsText);
    if (!digits) return std::nullopt;
    // Without a "plus", fewer than three digits are too few for a telephone number, so "twenty
    // one" declines here. After a "plus" a short number is let through.
    if (!plus && digits->size() < 3) return std::nullopt;
    const std::string laidOut = layout(*digits);
    return code.empty() ? laidOut : "+" + code + " " + laidOut;
}

std::optional<std::string> parse_in_sentence(std::string_view span) {
    const std::string lower = ascii::lower(text::trim(span));
    const std::vector<std::string> words = text::split_white_space(lower);
    if (words.size() < 2) return std::nullopt;
    const auto digits_in = [](std::string_view written) {
        return static_cast<size_t>(std::count_if(written.begin(), written.end(), ascii::is_digit));
    };
    if (words[0] == "plus") {
        // Teens and tens are allowed here, unlike in the plain digit runs below, but a word
        // outside the number words, "double" and "triple" declines the span.
        for (size_t i = 1; i < words.size(); ++i)
            if (!is_gate_word(words[i])) return std::nullopt;
        std::optional<std::string> number = parse(span);
        // The first space ends the country code, and the digits after it are counted. The test for
        // npos must stay ahead of substr, which throws for a position past the end.
        const size_t code = number ? number->find(' ') : std::string::npos;
        if (!number || !number->starts_with('+') || code == std::string::npos ||
            digits_in(std::string_view(*number).substr(code)) < 7)
            return std::nullopt;
        return number;
    }
    // This must come before the digit check below, which would decline "ten". The middle word
    // becomes a 0 between the two values: "ten oh five" is "10", "0" and "5", so 1005.
    if (words.size() == 3 && is_teen_word(words[0]) && (words[1] == "o" || words[1] == "oh")) {
        const std::optional<int64_t> hour = value(words[0]);
        const std::optional<char> digit = word_to_digit(words[2]);
        if (hour && digit) return std::to_string(*hour) + "0" + *digit;
        return std::nullopt;
    }
    // Each word must be a digit word, or a "double" or "triple" with one right after it. So the
    // word skipping in parse_digit_sequence_with_double never comes into play, and "twenty one" is
    // declined.
    for (size_t i = 0; i < words.size(); ++i) {
        const bool repeat = (words[i] == "double" || words[i] == "triple") && i + 1 < words.size() &&
                            word_to_digit(words[i + 1]);
        if (!repeat && !word_to_digit(words[i])) return std::nullopt;
    }
    const std::optional<std::string> digits = parse_digit_sequence_with_double(lower);
    if (!digits) return std::nullopt;
    // "oh" before a number is the interjection ("oh one more thing"); it begins a digit string
    // only before two digits or more, not all of them said "oh" ("oh oh four two", "oh zero
    // zero zero").
    const bool interjection = words[0] == "o" || words[0] == "oh";
    const bool saidZero = std::any_of(words.begin(), words.end(), [](const auto& w) { return w == "zero" || w == "nought"; });
    // "oh one" has only two digits and declines; "oh oh oh" is 000 with no "zero" said and
    // declines too. "oh oh four two" goes through as 0042.
    if (interjection && (digits->size() < 3 || (digits->find_first_not_of('0') == std::string::npos && !saidZero)))
        return std::nullopt;
    // Only telephone shapes go through parse for their dashes. Sent the same way, "one two three
    // four five" would come out as 123-45 and not 12345.
    if (has_telephone_shape(*digits)) return parse(span);
    return digits;
}

// The order of the checks matters. A " dot " or "ssn" settles the span even when its reader
// declines, whereas a failed spelled code goes on to the telephone reading. The spelled code gets
// the original text because it keeps ordinary words as they were written.
std::optional<std::string> parse(std::string_view span) {
    const std::string original = text::trim(span);
    const std::string lower = ascii::lower(original);
    if (lower.find(',') != std::string::npos || lower.find(" point ") != std::string::npos) return std::nullopt;
    if (lower.find(" dot ") != std::string::npos) return dotted_groups(lower);
    if (lower.find("ssn") != std::string::npos) return social_security(lower, original);
    if (auto code = spelled_code(original)) return code;

    bool gate = false;
    for (const std::string& word : text::split_white_space(lower)) {
        if (among(CLOSING_SCALES, word)) return std::nullopt;
        // At least one number word, "double" or "triple" is needed before the telephone reading is
        // tried; the loop still runs to the end, since a scale word may come last.
        gate = gate || is_gate_word(word);
    }
    if (!gate) return std::nullopt;
    return parse_phone_number(lower);
}

}  // namespace veve::itn::en::telephone
