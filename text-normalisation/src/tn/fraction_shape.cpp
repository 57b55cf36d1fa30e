/*
 * Recognises a written fraction and returns its numbers as they stand, without reducing them. read
 * first takes the whole span as a bare fraction through simple; failing that, it splits off
 * leading digits as the whole number and gives the rest to simple. The SIGNS table serves both
 * this lookup and has_fraction_sign, and with_slash writes what read found back in digits.
 */
#include "tn/fraction_shape.h"

#include "ascii.h"
#include "text.h"

#include <algorithm>
#include <array>

namespace veve::tn::fraction_shape {
namespace {

struct Sign {
    std::string_view written;
    uint64_t numerator;
    uint64_t denominator;
};

// The signs take several bytes each, hence text rather than a char. A sign added here whose first
// byte is neither C2 nor E2 would be missed by has_fraction_sign.
constexpr std::array<Sign, 18> SIGNS{{{"\u00BD", 1, 2},  {"\u2153", 1, 3},  {"\u2154", 2, 3},  {"\u00BC", 1, 4},
                                      {"\u00BE", 3, 4},  {"\u2155", 1, 5},  {"\u2156", 2, 5},  {"\u2157", 3, 5},
                                      {"\u2158", 4, 5},  {"\u2159", 1, 6},  {"\u215A", 5, 6},  {"\u215B", 1, 8},
                                      {"\u215C", 3, 8},  {"\u215D", 5, 8},  {"\u215E", 7, 8},  {"\u2150", 1, 7},
                                      {"\u2151", 1, 9},  {"\u2152", 1, 10}}};

// Digits without a leading zero, of at most `most` digits.
std::optional<uint64_t> number(std::string_view digits, size_t most) {
    // A lone "0" passes but "05" does not. Callers allow at most nine digits, which always fit an
    // int64_t, so the dereference below has a value.
    if (digits.empty() || digits.size() > most || !ascii::is_digits(digits) || (digits.size() > 1 && digits.front() == '0'))
        return std::nullopt;
    return static_cast<uint64_t>(*ascii::parse_int64(digits));
}

std::optional<Fraction> simple(std::string_view text) {
    for (const Sign& sign : SIGNS)
        if (text == sign.written) return Fraction{std::nullopt, sign.numerator, sign.denominator};
    const size_t slash = text.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    // Seven digits are needed to admit 1000000 itself; the test below then drops larger ones. The
    // split is at the first slash, so in "1/2/2024" the denominator would be "2/2024", which is
    // not all digits, and the span gives nothing.
    const std::optional<uint64_t> numerator = number(text.substr(0, slash), 6), denominator = number(text.substr(slash + 1), 7);
    if (!numerator || !denominator || *denominator < 2 || *denominator > 1'000'000) return std::nullopt;
    return Fraction{std::nullopt, *numerator, *denominator};
}

}  // namespace

std::optional<Fraction> read(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    if (std::optional<Fraction> alone = simple(text)) return alone;
    // A whole number and a fraction, after a blank or touching a fraction sign ("2½").
    size_t digits = 0;
    while (digits < text.size() && ascii::is_digit(text[digits])) ++digits;
    // Also ensures that rest is not empty, as front() below requires.
    if (digits == 0 || digits == text.size()) return std::nullopt;
    std::string_view rest = text.substr(digits);
    // Only one blank is removed: "2 1/2" leaves "1/2", but with two blanks the numerator would
    // begin with a blank and fail.
    const bool blank = rest.front() == ' ';
    if (blank) rest.remove_prefix(1);
    std::optional<Fraction> fraction = simple(rest);
    if (!fraction || (!blank && !has_fraction_sign(rest))) return std::nullopt;
    const std::optional<uint64_t> whole = number(text.substr(0, digits), 9);
    if (!whole) return std::nullopt;
    fraction->whole = *whole;
    return fraction;
}

bool has_fraction_sign(std::string_view text) {
    // Every sign begins with the byte C2 or E2: a text without either holds none.
    if (std::none_of(text.begin(), text.end(), [](char c) { return c == '\xC2' || c == '\xE2'; })) return false;
    // The byte test above only rules texts out, since other characters share those first bytes
    // ("²" begins with C2), so the full signs are still searched for.
    return std::any_of(SIGNS.begin(), SIGNS.end(), [text](const Sign& sign) { return text.find(sign.written) != std::string_view::npos; });
}

std::string with_slash(std::string_view span) {
    const std::optional<Fraction> fraction = read(span);
    if (!fraction) return std::string(text::trim_view(span));
    const std::string part = std::to_string(fraction->numerator) + "/" + std::to_string(fraction->denominator);
    // Tests whether a whole number was written, not its value, so "0 ½" keeps its zero as "0 1/2".
    return fraction->whole ? std::to_string(*fraction->whole) + " " + part : part;
}

}  // namespace veve::tn::fraction_shape
