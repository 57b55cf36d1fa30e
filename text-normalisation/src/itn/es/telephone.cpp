/*
 * Builds a written telephone number from Spanish number words. parse works from the outside in: it
 * cuts off a trailing extension, reads a country code after "más", then turns the remaining words
 * into one string of digits, which is grouped by its length. One word it cannot read there rejects
 * the whole span. parse_in_sentence runs the same parse and then refuses results that are more
 * likely ordinary numbers in running text.
 */
#include "itn/es/telephone.h"

#include "ascii.h"
#include "int128.h"
#include "itn/es/cardinal.h"
#include "text.h"

#include <algorithm>
#include <vector>

namespace veve::itn::es::telephone {
namespace {

using Words = std::vector<std::string>;

// Reads the words from `from` up to but not including `to` as one number.
std::optional<int128> read(const Words& words, size_t from, size_t to) {
    return cardinal::words_to_number(text::join_words(words, from, to));
}

bool starts_number(const std::string& word) {
    return single_digit(word) || word == "triple" || cardinal::words_to_number(word);
}

// The group sizes of each case add up to its digit count: "5551234" becomes 555-1234. Any other
// length, such as 911, stays unbroken.
std::string grouped(const std::string& digits) {
    const auto cut = [&](std::initializer_list<size_t> sizes) {
        std::string out;
        size_t at = 0;
        for (const size_t size : sizes) {
            if (!out.empty()) out += '-';
            out += digits.substr(at, size);
            at += size;
        }
        return out;
    };
    switch (digits.size()) {
    case 7:
        return cut({3, 4});
    case 8:
        return cut({4, 4});
    case 9:
        return cut({3, 3, 3});
    case 10:
        return cut({3, 3, 4});
    default:
        return digits;
    }
}

// Needs a value from 0 to 99, as each half must be a single digit.
void append_two_digits(std::string& digits, int128 value) {
    digits += static_cast<char>('0' + static_cast<int>(value / 10));
    digits += static_cast<char>('0' + static_cast<int>(value % 10));
}

}  // namespace

std::optional<int> single_digit(std::string_view word) { return cardinal::word_to_digit(word); }

std::optional<std::string> parse(std::string_view span) {
    const std::string s = text::trim(text::lowercase(span));
    if (s.find(' ') == std::string::npos) return std::nullopt;
    const Words all = text::split_white_space(s);
    size_t end = all.size();
    std::optional<int128> extension;
    for (size_t i = 0; i < all.size(); ++i) {
        // The words are cut here only if everything after "extensión" reads as one number;
        // otherwise the search goes on.
        if (all[i] != "extensión") continue;
        if ((extension = read(all, i + 1, all.size()))) {
            end = i;
            break;
        }
    }
    const Words words(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(end));
    if (words.empty()) return std::nullopt;
    size_t at = 0;
    std::string country;
    if (words[0] == "más" && words.size() >= 2) {
        // A digit right after "más" is taken at once as the whole country code.
        if (const std::optional<int> digit = single_digit(words[1])) {
            country = std::to_string(*digit);
            at = 2;
        } else {
            // The longest reading is tried first: in "más cincuenta y dos cinco ..." three words
            // give 52 and "cinco" starts the number. A code needs two or three digits and a number
            // word after it. There are at least two words here, so q starts at 1 or more and
            // cannot wrap below zero.
            for (size_t q = std::min<size_t>(3, words.size() - 1); q >= 1; --q) {
                const std::optional<int128> code = read(words, 1, 1 + q);
                if (!code || *code < 10 || *code > 999 || 1 + q >= words.size()) continue;
                if (!starts_number(words[1 + q])) continue;
                country = to_decimal(*code);
                at = 1 + q;
                break;
            }
        }
        if (!country.empty() && at >= words.size()) return std::nullopt;
    }
    std::string digits;
    while (at < words.size()) {
        const std::string& word = words[at];
        if (word == "triple" && at + 1 < words.size()) {
            if (const std::optional<int> digit = single_digit(words[at + 1])) {
                digits.append(3, static_cast<char>('0' + *digit));
                at += 2;
                continue;
            }
        }
        // The three-word form must come before the single word, or "treinta y cuatro" would add 30
        // for "treinta" alone instead of 34.
        if (at + 2 < words.size() && words[at + 1] == "y") {
            const std::optional<int128> pair = read(words, at, at + 3);
            if (pair && *pair >= 10 && *pair <= 99) {
                append_two_digits(digits, *pair);
                at += 3;
                continue;
            }
        }
        if (const std::optional<int128> value = cardinal::words_to_number(word)) {
            // Each word gives one or two digits, so "doce quince" adds 12 and 15 to make 1215; a
            // hundred or more rejects the span.
            if (*value < 0 || *value >= 100) return std::nullopt;
            if (*value <= 9) {
                digits += static_cast<char>('0' + static_cast<int>(*value));
            } else {
                append_two_digits(digits, *value);
            }
        } else if (const std::optional<int> digit = single_digit(word)) {
            digits += static_cast<char>('0' + *digit);
        } else {
            return std::nullopt;
        }
        ++at;
    }
    if (digits.empty()) return std::nullopt;
    std::string out = country.empty() ? "" : "+" + country + "-";
    out += grouped(digits);
    if (extension) out += " ext. " + to_decimal(*extension);
    return out;
}

std::optional<std::string> parse_in_sentence(std::string_view span) {
    const std::vector<std::string> words = text::split_white_space(text::lowercase(span));
    if (std::any_of(words.begin(), words.end(), [](const std::string& word) { return cardinal::is_article(word); }))
        return std::nullopt;
    std::optional<std::string> answer = parse(span);
    if (!answer) return std::nullopt;
    // The digits without the country code and the extension.
    std::string_view digits(*answer);
    // Only the subscriber digits count towards the length: "+52-555-123-4567 ext. 12" is cut to
    // "555-123-4567", which has ten.
    if (digits.starts_with('+')) digits.remove_prefix(digits.find('-') + 1);
    digits = digits.substr(0, digits.find(' '));
    const auto count = std::count_if(digits.begin(), digits.end(), ascii::is_digit);
    // A short number passes only if every word is a digit, "triple" or "más"; a span with
    // "extensión" therefore needs the seven digits.
    const bool digit_words_only = std::all_of(words.begin(), words.end(), [](const std::string& word) {
        return single_digit(word) || word == "triple" || word == "más";
    });
    if (count < 7 && !digit_words_only) return std::nullopt;
    return answer;
}

}  // namespace veve::itn::es::telephone
