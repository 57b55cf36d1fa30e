/*
 * Turns raw English text into speakable words through a chain of string replacements, each working
 * on the output of the one before. Punctuation is folded first, abbreviations are expanded next,
 * and a list of pattern and transform pairs then handles the numbers. Some number passes
 * deliberately leave digits in their output, because the last pass spells whatever digits remain.
 * The spelling is shared: cardinals are built recursively, and ordinals are made by changing the
 * last word of a cardinal. The order of the number passes is therefore part of the behaviour.
 */
#include "aurivox/tts/tarntts/g2p/TarnTtsEnglishNormalizer.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "aurivox/shared/StringUtils.h"
#include "platform/foundation/Regex.h"
#include "platform/foundation/Text.h"

namespace aurivox {

using platform::foundation::Regex;
using platform::foundation::Text;

namespace {

using Captures = Regex::MatchTexts;
using Transform = std::function<std::string(const Captures&)>;

// Entries run from top to bottom over the whole text, so a later one sees what earlier ones made:
// three U+3002 marks become "..." and then, by the last entry, a single "…".
constexpr std::array<std::pair<std::string_view, std::string_view>, 15> punctuationMap{{
    {"\uFF0C", ","},
    {"\u3002", "."},
    {"\uFF01", "!"},
    {"\uFF1F", "?"},
    {"\uFF1B", ";"},
    {"\uFF1A", ":"},
    {"\u3001", ","},
    {"\u2018", "'"},
    {"\u201C", "\""},
    {"\u201D", "\""},
    {"\u2019", "'"},
    {"\u22EF", "\u2026"},
    {"\u00B7\u00B7\u00B7", "\u2026"},
    {"\u30FB\u30FB\u30FB", "\u2026"},
    {"...", "\u2026"},
}};

// No expansion contains a key of this table as a whole word, so the order of the entries does not
// matter. A new expansion that held one could be expanded again by a later entry.
constexpr std::array<std::pair<std::string_view, std::string_view>, 20> abbreviationTable{{
    {"mrs", "misess"},    {"mr", "mister"},      {"dr", "doctor"},    {"st", "saint"},      {"co", "company"},
    {"jr", "junior"},     {"maj", "major"},      {"gen", "general"},  {"drs", "doctors"},   {"rev", "reverend"},
    {"lt", "lieutenant"}, {"hon", "honorable"},  {"sgt", "sergeant"}, {"capt", "captain"},  {"esq", "esquire"},
    {"ltd", "limited"},   {"col", "colonel"},    {"ft", "fort"},      {"etc", "et cetera"}, {"btw", "by the way"},
}};

constexpr std::array<std::string_view, 20> ones{
    "zero",    "one",     "two",       "three",    "four",     "five",    "six",
    "seven",   "eight",   "nine",      "ten",      "eleven",   "twelve",  "thirteen",
    "fourteen", "fifteen", "sixteen",  "seventeen", "eighteen", "nineteen",
};
// The first two places are never read, since magnitudeWords takes numbers below 20 from the other
// table.
constexpr std::array<std::string_view, 10> tens{"", "", "twenty", "thirty", "forty",
                                                "fifty", "sixty", "seventy", "eighty", "ninety"};
// Must stay largest first: magnitudeWords takes each scale off the number before it tries the
// next.
constexpr std::array<std::pair<std::uint64_t, std::string_view>, 4> scales{{
    {1'000'000'000'000ULL, "trillion"},
    {1'000'000'000ULL, "billion"},
    {1'000'000ULL, "million"},
    {1'000ULL, "thousand"},
}};
// Last words for which adding "th" would give a wrong spelling, such as "fiveth" or "eightth".
// Words in "-y" are left to a rule in ordinalize.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> ordinalExceptions{{
    {"one", "first"},
    {"two", "second"},
    {"three", "third"},
    {"five", "fifth"},
    {"eight", "eighth"},
    {"nine", "ninth"},
    {"twelve", "twelfth"},
}};

struct Abbreviation {
    Regex pattern;
    std::string expansion;
};

// The first call builds the list; the language makes concurrent first calls wait for it, and the
// reference stays valid afterwards.
const std::vector<Abbreviation>& abbreviations() {
    static const std::vector<Abbreviation> list = [] {
        std::vector<Abbreviation> made;
        made.reserve(abbreviationTable.size());
        for (const auto& [abbreviation, expansion] : abbreviationTable) {
            // The word boundaries keep "dr" from matching inside "drs" or "address". Digits count
            // as word characters, so the "st" of "21st" is also left alone and reaches the ordinal
            // pass intact.
            made.push_back({Regex("\\b" + std::string(abbreviation) + "\\b", Regex::caseInsensitive),
                            std::string(expansion)});
        }
        return made;
    }();
    return list;
}

// `from` must not be empty: an empty text is found at every position and the loop would not end.
std::string replacingAll(std::string text, std::string_view from, std::string_view to) {
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // Continues behind the inserted text, so a replacement that contains `from` is not
        // replaced again.
        at += to.size();
    }
    return text;
}

// Every match of the pattern replaced by what the transform makes of its captures (index 0 the
// whole match, a group that took no part the empty text), from the last match to the first.
std::string replace(const Regex& pattern, std::string_view text, const Transform& transform) {
    return pattern.replaceMatches(text, [&](const Captures& captures) { return std::optional(transform(captures)); });
}

// The text as a signed 64-bit integer, or `fallback` when it is none (empty, not a number, too
// large).
std::int64_t integer(std::string_view text, std::int64_t fallback) {
    return StringUtils::decimalInteger(text).value_or(fallback);
}

// Splits the number into groups by scale and spells each count by calling itself, joining the
// groups with ", ". For 1234567 the parts are "one million", "two hundred thirty-four thousand"
// and "five hundred sixty-seven". Zero itself is answered by the first line.
std::string magnitudeWords(std::uint64_t n) {
    if (n < 20) return std::string(ones[n]);
    if (n < 100) {
        std::string words(tens[n / 10]);
        if (n % 10 != 0) words += "-" + std::string(ones[n % 10]);
        return words;
    }
    if (n < 1000) {
        std::string words = std::string(ones[n / 100]) + " hundred";
        if (n % 100 != 0) words += " " + magnitudeWords(n % 100);
        return words;
    }
    std::vector<std::string> parts;
    for (const auto& [value, name] : scales) {
        // A scale without a count adds no words: 1000005 gives "one million, five".
        if (n < value) continue;
        // Counts of trillions above 999 recurse ("one thousand trillion").
        parts.push_back(magnitudeWords(n / value) + " " + std::string(name));
        n %= value;
    }
    // Without this check 1000 would end in ", zero".
    if (n > 0) parts.push_back(magnitudeWords(n));
    std::string words;
    for (std::size_t i = 0; i < parts.size(); ++i) words += (i == 0 ? "" : ", ") + parts[i];
    return words;
}

// A digit run: plain cardinals, except that 1001 to 2999 read as years.
std::string expandNumber(std::int64_t n) {
    // The spaces on both sides keep the words apart from letters that touch the digits: "3D"
    // becomes " three D".
    const std::string cardinal = " " + TarnTtsEnglishNormalizer::cardinalWords(n) + " ";
    if (n < 1001 || n > 2999) return cardinal;
    if (n == 2000) return " two thousand ";
    // 2005 reads "two thousand five"; from 2010 on the number is split into pairs, so 2010 reads
    // "twenty ten".
    if (n > 2000 && n < 2010) return " two thousand " + TarnTtsEnglishNormalizer::cardinalWords(n % 100) + " ";
    // Years are read as two pairs of digits: 1984 gives 19 and 84, "nineteen eighty-four". 1900
    // gives "nineteen hundred" and 1905 "nineteen oh five".
    const std::string high = TarnTtsEnglishNormalizer::cardinalWords(n / 100);
    const std::int64_t low = n % 100;
    if (low == 0) return " " + high + " hundred ";
    if (low < 10) return " " + high + " oh " + TarnTtsEnglishNormalizer::cardinalWords(low) + " ";
    return " " + high + " " + TarnTtsEnglishNormalizer::cardinalWords(low) + " ";
}

// The digits, dots and commas after "$". The amounts stay digits here; the last number pass
// spells them.
std::string expandDollars(const std::string& amount) {
    // Starts with one empty piece so that back() is valid at once and pieces[0] exists even for an
    // amount such as ".50".
    std::vector<std::string> pieces{""};
    for (const char c : amount) {
        if (c == '.') {
            pieces.emplace_back();
        } else {
            pieces.back() += c;
        }
    }
    // More than one dot is no amount of dollars and cents, so the text is kept as written for the
    // later passes.
    if (pieces.size() > 2) return " " + amount + " dollars ";
    const std::int64_t dollars = integer(pieces[0], 0);
    // The cents are the digits as written: "$1.5" has five cents.
    const std::int64_t cents = pieces.size() > 1 ? integer(pieces[1], 0) : 0;
    const std::string dollarUnit = dollars == 1 ? "dollar" : "dollars";
    const std::string centUnit = cents == 1 ? "cent" : "cents";
    // A zero part is not spoken: "$3.00" becomes " 3 dollars " and "$0.99" becomes " 99 cents ".
    // Only when both are zero does the last line answer.
    if (dollars != 0 && cents != 0) {
        return " " + std::to_string(dollars) + " " + dollarUnit + ", " + std::to_string(cents) + " " + centUnit + " ";
    }
    if (dollars != 0) return " " + std::to_string(dollars) + " " + dollarUnit + " ";
    if (cents != 0) return " " + std::to_string(cents) + " " + centUnit + " ";
    return " zero dollars ";
}

// No plural ending is added to the ordinal: "2/3" reads " two third ".
std::string expandFraction(std::int64_t numerator, std::int64_t denominator) {
    if (numerator == 1) {
        if (denominator == 2) return " one half ";
        if (denominator == 4) return " one quarter ";
    } else {
        if (denominator == 4) return " " + TarnTtsEnglishNormalizer::cardinalWords(numerator) + " quarters ";
        if (denominator == 2) return " " + TarnTtsEnglishNormalizer::cardinalWords(numerator) + " halves ";
    }
    // Also reached with a numerator of 1 when the denominator is neither 2 nor 4: "1/3" reads "
    // one third ".
    return " " + TarnTtsEnglishNormalizer::cardinalWords(numerator) + " " +
           TarnTtsEnglishNormalizer::ordinalize(TarnTtsEnglishNormalizer::cardinalWords(denominator)) + " ";
}

struct NumberPass {
    Regex pattern;
    Transform transform;
};

// Each pass sees the text left by those before it, so moving one changes the result. The currency
// passes precede the decimals, which would otherwise break up "$1.50" at its dot, and the plain
// digit pass comes last because it consumes every digit run it finds.
const std::vector<NumberPass>& numberPasses() {
    static const std::vector<NumberPass> passes = [] {
        std::vector<NumberPass> made;
        // A digit is required at both ends, so the comma in "10, 20" stays. "1,500" becomes
        // "1500", which the last pass then reads in the year style as "fifteen hundred".
        made.push_back({Regex("([0-9][0-9\\,]+[0-9])"),
                        [](const Captures& c) { return replacingAll(c[1], ",", ""); }});
        made.push_back({Regex("\u00A3([0-9\\,]*[0-9]+)"), [](const Captures& c) { return c[1] + " pounds"; }});
        // The capture must end in a digit, which leaves the full stop of "$5." in the sentence.
        made.push_back({Regex("\\$([0-9\\.\\,]*[0-9]+)"), [](const Captures& c) { return expandDollars(c[1]); }});
        made.push_back({Regex("([0-9]+)/([0-9]+)"),
                        [](const Captures& c) { return expandFraction(integer(c[1], 0), integer(c[2], 1)); }});
        // Only the dot is replaced here. The digits on either side are spelled by the last pass,
        // so "3.14" ends as "three point fourteen".
        made.push_back({Regex("([0-9]+\\.[0-9]+)"), [](const Captures& c) { return replacingAll(c[1], ".", " point "); }});
        // A decimal has already lost its dot by now: "3.5%" arrives as "3 point 5%", and only "5%"
        // matches.
        made.push_back(
            {Regex("([0-9\\.\\,]*[0-9]+%)"), [](const Captures& c) { return replacingAll(c[1], "%", " percent"); }});
        // Must run before the plain digit pass, which would turn "21st" into " twenty-one st".
        // Ordinals do not get the year reading: "2000th" becomes "two thousandth".
        made.push_back({Regex("[0-9]+(st|nd|rd|th)"),
                        [](const Captures& c) {
                            std::string spaced(1, ' ');
                            spaced += TarnTtsEnglishNormalizer::ordinalWords(c[0]);
                            spaced += ' ';
                            return spaced;
                        }});
        made.push_back({Regex("[0-9]+"), [](const Captures& c) { return expandNumber(integer(c[0], 0)); }});
        return made;
    }();
    return passes;
}

}  // namespace

// Punctuation goes first so that the number passes see ASCII marks: a full-width comma in "1，234"
// becomes "," and is then dropped as a digit-group comma.
std::string TarnTtsEnglishNormalizer::normalize(std::string_view text) {
    return normalizeNumbers(expandAbbreviations(mapPunctuations(text)));
}

std::string TarnTtsEnglishNormalizer::mapPunctuations(std::string_view text) {
    std::string result(text);
    for (const auto& [from, to] : punctuationMap) result = replacingAll(std::move(result), from, to);
    return result;
}

std::string TarnTtsEnglishNormalizer::expandAbbreviations(std::string_view text) {
    std::string result(text);
    for (const auto& abbreviation : abbreviations()) {
        result = abbreviation.pattern.replaceAll(result, abbreviation.expansion);
    }
    return result;
}

std::string TarnTtsEnglishNormalizer::normalizeNumbers(std::string_view text) {
    std::string result(text);
    for (const auto& pass : numberPasses()) result = replace(pass.pattern, result, pass.transform);
    return result;
}

std::string TarnTtsEnglishNormalizer::cardinalWords(std::int64_t n) {
    // Negated as an unsigned value, because the smallest 64-bit integer has no positive
    // counterpart and negating it as signed would overflow.
    if (n < 0) return "minus " + magnitudeWords(0 - static_cast<std::uint64_t>(n));
    return magnitudeWords(static_cast<std::uint64_t>(n));
}

std::string TarnTtsEnglishNormalizer::ordinalWords(std::string_view token) {
    // The numeric characters in front, whatever their script; only ASCII digits make an integer.
    std::size_t prefix = 0;
    // nextScalar moves `at` forward, and `prefix` follows only after a numeric character, so it
    // ends just before the first other one: 2 for "21st".
    for (std::size_t at = 0; at < token.size();) {
        if (!Text::isNumber(Text::nextScalar(token, at))) break;
        prefix = at;
    }
    const auto n = StringUtils::decimalInteger(token.substr(0, prefix));
    if (!n) return std::string(token);
    return ordinalize(cardinalWords(*n));
}

// Splits behind the last space or hyphen and changes only what follows: "twenty-one" gives the
// head "twenty-" and the last word "one", hence "twenty-first". Without a separator the whole text
// is the last word.
std::string TarnTtsEnglishNormalizer::ordinalize(std::string_view words) {
    const std::size_t separator = words.find_last_of(" -");
    const std::size_t lastStart = separator == std::string_view::npos ? 0 : separator + 1;
    const std::string head(words.substr(0, lastStart));
    const std::string_view last = words.substr(lastStart);
    for (const auto& [cardinal, ordinal] : ordinalExceptions) {
        if (last == cardinal) return head + std::string(ordinal);
    }
    // The check for an empty word protects back(), which needs at least one character.
    if (!last.empty() && last.back() == 'y') return head + std::string(last.substr(0, last.size() - 1)) + "ieth";
    return head + std::string(last) + "th";
}

}  // namespace aurivox
