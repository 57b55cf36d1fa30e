/*
 * Turns written numbers into words with a chain of regex passes, each paired with a handler that
 * gets the match's texts. The handler picks the kind of reading, asks SayAsInterpreter for it and
 * returns the words, or none to leave the match as written. The first four patterns need a colon,
 * a point or a suffix; the last three compete for bare integers, so their order decides the
 * reading. normalizeForFrontend tries the grammar library first and runs the chain only when that
 * changes nothing.
 */
#include "aurivox/tts/shared/EnglishTextNormalizer.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <optional>
#include <vector>

#include "aurivox/tts/shared/VeveTextNormalizer.h"
#include "aurivox/tts/shared/detail/TextPieces.h"
#include "aurivox/tts/ssml/SayAsInterpreter.h"
#include "platform/foundation/Regex.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UnicodeScalarProperties.h"

namespace aurivox::EnglishTextNormalizer {

using platform::foundation::Regex;

namespace {

// Texts of one match: index 0 the whole match, then every capture group (empty when it took
// no part).
using MatchTexts = Regex::MatchTexts;

// Each pattern is compiled once, on first use, and then only read.
const Regex& meridiemPattern() {
    // "3:05 pm" and "3:05 p.m." both match, the last stop included. "13:05 pm" does not: 13 is no
    // hour here, and the look-behind forbids starting at the 3.
    static const Regex pattern(R"((?<![A-Za-z0-9.,:])(1[0-2]|[1-9]):([0-5][0-9])\s*([AaPp])(?:\.[Mm]\.?|[Mm])(?![A-Za-z]))");
    return pattern;
}
const Regex& decadePattern() {
    // The apostrophe of "'90s" is part of the match, so it disappears with the digits when the
    // words replace them.
    static const Regex pattern(R"((?<![A-Za-z0-9.,:])'?([0-9]{4}|[0-9]{2})s(?![A-Za-z0-9]))");
    return pattern;
}
const Regex& decimalPattern() {
    // The look-aheads also stop a shorter match by backtracking: in "1.25.3" neither 1.25 nor 1.2
    // passes, so the whole stays as written.
    static const Regex pattern(R"((?<![A-Za-z0-9.,:])([0-9]+)\.([0-9]+)(?![A-Za-z0-9])(?![.,:][0-9]))");
    return pattern;
}
const Regex& ordinalPattern() {
    static const Regex pattern(R"((?<![A-Za-z0-9.,:])([0-9]+)(st|nd|rd|th)(?![A-Za-z]))");
    return pattern;
}
const Regex& leadingZeroPattern() {
    // At least two digits are needed, so a lone 0 is left to the cardinal pass.
    static const Regex pattern(R"((?<![A-Za-z0-9.,:])(0[0-9]+)(?![A-Za-z0-9])(?![.,:][0-9]))");
    return pattern;
}
const Regex& yearPattern() {
    static const Regex pattern(R"((?<![A-Za-z0-9.,:])([0-9]{4})(?![A-Za-z0-9])(?![.,:][0-9]))");
    return pattern;
}
const Regex& cardinalPattern() {
    static const Regex pattern(R"((?<![A-Za-z0-9.,:])([0-9]+)(?![A-Za-z0-9])(?![.,:][0-9]))");
    return pattern;
}

// Wider than 0 to 9: it goes by the Unicode numeric type, so digits of other scripts in a reading
// count too.
bool hasDigit(std::string_view text) {
    for (const char32_t scalar : platform::foundation::Text::scalars(text)) {
        if (platform::foundation::UnicodeScalarProperties::hasNumericType(scalar)) return true;
    }
    return false;
}

// A hyphenated reading such as "twenty-one" comes out as two words.
std::string cleaned(std::string reading) {
    for (char& c : reading) {
        if (c == '-') c = ' ';
    }
    return reading;
}

std::string reading(std::string_view content, std::string_view kind) {
    return SayAsInterpreter::interpret(content, kind);
}

// The clean reading, or none when it still holds digits.
std::optional<std::string> spoken(std::string_view content, std::string_view kind) {
    std::string words = cleaned(reading(content, kind));
    if (hasDigit(words)) return std::nullopt;
    return words;
}

// None for an empty string, for a character that is no digit, and for a value beyond 64 bits, such
// as twenty nines in a row.
std::optional<std::int64_t> parsed(std::string_view digits) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::optional<std::string> meridiemTime(const MatchTexts& m) {
    const auto words = spoken(m[1] + ":" + m[2], "time");
    if (!words) return std::nullopt;
    const bool pm = m[3] == "p" || m[3] == "P";
    return *words + (pm ? " p m" : " a m");
}

// "nineteen ninety" becomes "nineteen nineties" and "two thousand" becomes "two thousands". The
// split drops empty pieces, and last.back() relies on that.
std::string pluralOfLastWord(const std::string& words) {
    auto pieces = tts::detail::splitDroppingEmpty(words, ' ');
    if (pieces.empty()) return words;
    auto& last = pieces.back();
    if (last.back() == 'y') {
        last.pop_back();
        last += "ies";
    } else {
        last += "s";
    }
    return tts::detail::joined(pieces, " ");
}

// Takes round decades only: 1990s and 90s pass, while 1995s and 00s are refused. A refused one
// keeps its digits to the end, because the later patterns reject digits followed by a letter.
std::optional<std::string> decade(const MatchTexts& m) {
    const std::string& digits = m[1];
    if (digits.empty() || digits.back() != '0') return std::nullopt;
    const auto value = parsed(digits);
    if (!value || *value == 0) return std::nullopt;
    const auto words = spoken(digits, digits.size() == 4 ? "year" : "cardinal");
    if (!words || words->empty()) return std::nullopt;
    return pluralOfLastWord(*words);
}

// The two sides are read differently: for 2.05 the 2 is a cardinal, but the 05 goes digit by
// digit, which keeps its zero.
std::optional<std::string> decimal(const MatchTexts& m) {
    const auto integer = spoken(m[1], "cardinal");
    if (!integer) return std::nullopt;
    const std::string fraction = reading(m[2], "digits");
    if (hasDigit(fraction)) return std::nullopt;
    return *integer + " point " + fraction;
}

std::optional<std::string> ordinal(const MatchTexts& m) {
    const auto value = parsed(m[1]);
    if (!value) return std::nullopt;
    // 11, 12 and 13 take "th" in spite of their last digit. So 21st passes (21 and 1), 111th
    // passes (111 % 100 is 11), and 11st is refused and stays as written.
    const auto lastTwo = *value % 100;
    const auto last = *value % 10;
    std::string_view expected = "th";
    if (lastTwo < 11 || lastTwo > 13) {
        if (last == 1) expected = "st";
        if (last == 2) expected = "nd";
        if (last == 3) expected = "rd";
    }
    if (platform::foundation::Text::lowercased(m[2]) != expected) return std::nullopt;
    return spoken(m[1], "ordinal");
}

std::optional<std::string> leadingZero(const MatchTexts& m) {
    std::string words = reading(m[1], "digits");
    if (hasDigit(words)) return std::nullopt;
    return words;
}

std::optional<std::string> year(const MatchTexts& m) {
    const auto value = parsed(m[1]);
    // Outside 1000 to 2099 the match stays in the text, so 2500 is read by the cardinal pass that
    // follows.
    if (!value || *value < 1000 || *value > 2099) return std::nullopt;
    return spoken(m[1], "year");
}

std::optional<std::string> cardinal(const MatchTexts& m) { return spoken(m[1], "cardinal"); }

}  // namespace

std::string normalizeForFrontend(std::string_view text) {
    if (auto answer = VeveTextNormalizer::grammarNormalized(text, VeveTextNormalizer::Language::english)) {
        // A changed answer is final: the cascade does not run over it, and digits the grammar left
        // in it stay.
        if (*answer != text) return std::move(*answer);
    }
    return normalize(text);
}

std::string normalize(std::string_view text) {
    // Every pattern needs an ASCII digit, so a text without one passes all seven unchanged.
    if (std::none_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::string(text);
    std::string out = meridiemPattern().replaceMatches(text, meridiemTime);
    out = decadePattern().replaceMatches(out, decade);
    out = decimalPattern().replaceMatches(out, decimal);
    out = ordinalPattern().replaceMatches(out, ordinal);
    // The order of the last three passes matters. 0042 must be read here before the cardinal pass
    // can take it as a plain number, and 1984 must meet the year pass before the cardinal pass for
    // the same reason.
    out = leadingZeroPattern().replaceMatches(out, leadingZero);
    out = yearPattern().replaceMatches(out, year);
    return cardinalPattern().replaceMatches(out, cardinal);
}

}  // namespace aurivox::EnglishTextNormalizer
