/*
 * Rewrites the content of a say-as element as the words to be spoken. interpret() trims the
 * content, normalises the kind and hands over to one rule per kind; the rules pull integers out of
 * the text with a strict parser and build words from a shared English spell-out formatter and
 * fixed word tables. A rule that cannot read its input mostly gives the text back, so failure
 * shows as unchanged text and not as an error. Ordinals, years and cardinals are reused by the
 * date, time and fraction rules.
 */
#include "aurivox/tts/ssml/SayAsInterpreter.h"

#include <charconv>
#include <vector>

#include "aurivox/tts/shared/detail/TextPieces.h"
#include "platform/foundation/Regex.h"
#include "platform/foundation/SpellOutFormatter.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UnicodeScalarProperties.h"

namespace aurivox::SayAsInterpreter {

using platform::foundation::Regex;
using platform::foundation::Text;
using platform::foundation::UnicodeScalarProperties;
using tts::detail::splitDroppingEmpty;
using tts::detail::trimmedBlanksAndTabs;

namespace {

// One formatter serves all calls. It is built on first use, and the fixed locale keeps the wording
// independent of the user's settings.
const platform::foundation::SpellOutFormatter& spellOutFormatter() {
    static const platform::foundation::SpellOutFormatter formatter("en_US_POSIX");
    return formatter;
}

const Regex& digitPattern() {
    static const Regex pattern(R"(\d+)");
    return pattern;
}

const Regex& minutePattern() {
    static const Regex pattern(R"((\d+)')");
    return pattern;
}

// The raw string needs the delimiter "re" because the pattern itself contains )" and would
// otherwise end there.
const Regex& secondPattern() {
    static const Regex pattern(R"re((\d+)")re");
    return pattern;
}

// An optional sign and one or more ASCII digits, the whole text, within 64 bits.
std::optional<std::int64_t> parseInteger(std::string_view text) {
    const bool signed_ = !text.empty() && (text.front() == '+' || text.front() == '-');
    const std::string_view digits = signed_ ? text.substr(1) : text;
    if (digits.empty()) return std::nullopt;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    std::int64_t value = 0;
    // from_chars takes a "-" but no "+".
    const std::string_view number = !text.empty() && text.front() == '+' ? digits : text;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // Overflow arrives here as an error: 9223372036854775807 is accepted, one more gives no value.
    if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
    return value;
}

// Works by Unicode property, not by ASCII range. A character that passes here but lies outside "0"
// to "9" is later refused by parseInteger, and the rule then falls back.
bool isNumeric(char32_t scalar) { return UnicodeScalarProperties::hasNumericType(scalar); }

// The characters (grapheme clusters) whose first scalar `keep` accepts.
template <typename Keep>
std::string keptCharacters(std::string_view text, Keep keep) {
    std::string out;
    for (const auto& character : Text::characters(text)) {
        const std::u32string scalars = Text::scalars(character);
        if (!scalars.empty() && keep(scalars.front())) out += character;
    }
    return out;
}

// Drops signs, blanks and separators along with letters: "555-0100" becomes "5550100".
std::string numericCharacters(std::string_view text) { return keptCharacters(text, isNumeric); }

std::optional<std::string> cardinalWordsIfAny(std::int64_t value) { return spellOutFormatter().string(value); }

// For callers that need some text in any case: when the formatter has no answer, the number is
// written in digits.
std::string cardinalWords(std::int64_t value) {
    return cardinalWordsIfAny(value).value_or(std::to_string(value));
}

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Turns cardinal words into an ordinal by changing just their end. The number tells which ending
// to expect, and the words must really have it.
std::string addOrdinalSuffix(std::string words, std::int64_t number) {
    if (number >= 0) {
        const auto lastTwo = number % 100;
        // Must come before the table: 112 ends in the digit 2 but in the word "twelve", and the
        // plain suffix would give "twelveth". Replacing the last word gives "one hundred twelfth".
        if (lastTwo >= 11 && lastTwo <= 13) {
            static constexpr std::array<std::string_view, 3> teens{"eleventh", "twelfth", "thirteenth"};
            const auto blank = words.rfind(' ');
            const size_t lastWord = blank == std::string::npos ? 0 : blank + 1;
            return words.substr(0, lastWord) + std::string(teens[static_cast<size_t>(lastTwo - 11)]);
        }
    }
    struct Ending {
        int digit;
        std::string_view ending;
        size_t remove;
        std::string_view append;
    };
    static constexpr std::array<Ending, 7> endings{{
        {0, "y", 1, "ieth"},
        {1, "one", 3, "first"},
        {2, "two", 3, "second"},
        {3, "three", 5, "third"},
        {5, "five", 4, "fifth"},
        {8, "eight", 5, "eighth"},
        {9, "nine", 4, "ninth"},
    }};
    if (number >= 0) {
        const int lastDigit = static_cast<int>(number % 10);
        for (const auto& row : endings) {
            // Both tests are needed. 20 and 100 end in 0, but only "twenty" ends in "y" and
            // becomes "twentieth"; "one hundred" falls through to the plain "th". 21 drops "one"
            // and gains "first".
            if (row.digit == lastDigit && endsWith(words, row.ending)) {
                return words.substr(0, words.size() - row.remove) + std::string(row.append);
            }
        }
    }
    return words + "th";
}

// A decimal point between two digits, or a comma that does not group digits by three, means
// the text is no integer the cardinal rule may read.
bool hasSeparatorsThatAreNoGrouping(const std::u32string& scalars) {
    const auto isDigitAt = [&](size_t i) { return i < scalars.size() && isNumeric(scalars[i]); };
    for (size_t i = 0; i < scalars.size(); ++i) {
        if (scalars[i] == U'.') {
            if (i > 0 && isDigitAt(i - 1) && isDigitAt(i + 1)) return true;
        } else if (scalars[i] == U',') {
            size_t before = 0;
            while (before < i && isNumeric(scalars[i - 1 - before])) ++before;
            size_t after = 0;
            while (isDigitAt(i + 1 + after)) ++after;
            // A grouping comma has exactly three digits after it, and before it one to three
            // digits or a longer run that itself follows a comma. "1,234" passes, "12,34" does
            // not, and neither does a comma without digits beside it.
            const bool grouping = before >= 1 && after == 3 &&
                                  (before <= 3 || (i >= before + 1 && scalars[i - before - 1] == U','));
            if (!grouping) return true;
        }
    }
    return false;
}

// Works on grapheme clusters, so a letter and its combining accent stay together: "A1" becomes "A
// 1".
std::string interpretCharacters(std::string_view text) {
    std::string out;
    for (const auto& character : Text::characters(text)) {
        if (!out.empty()) out += ' ';
        out += character;
    }
    return out;
}

std::string interpretCardinal(const std::string& text) {
    if (hasSeparatorsThatAreNoGrouping(Text::scalars(text))) return text;
    // Grouping commas vanish here, so "1,234" parses as 1234. Hyphens are kept, which lets "-5"
    // stay negative and makes "3-4" fail to parse and come back unchanged.
    const std::string kept = keptCharacters(text, [](char32_t c) { return isNumeric(c) || c == U'-'; });
    if (kept.empty()) return text;
    const auto value = parseInteger(kept);
    if (!value) return text;
    return cardinalWordsIfAny(*value).value_or(text);
}

std::string interpretOrdinal(const std::string& text) {
    // A signed number is no ordinal.
    const std::u32string scalars = Text::scalars(text);
    for (size_t i = 0; i + 1 < scalars.size(); ++i) {
        if ((scalars[i] == U'-' || scalars[i] == U'+') && isNumeric(scalars[i + 1])) return text;
    }
    // The suffix letters are dropped, so "21st" is read as 21.
    const auto value = parseInteger(numericCharacters(text));
    if (!value) return text;
    return ordinalWord(*value);
}

// Characters that are not ASCII digits are skipped: "4a2" gives the words for 4 and 2, and text
// without a digit gives an empty string.
std::string interpretDigits(std::string_view text) {
    std::string out;
    for (const auto& character : Text::characters(text)) {
        const auto value = parseInteger(character);
        if (!value || *value < 0 || *value > 9) continue;
        if (!out.empty()) out += ' ';
        out += digitWords[static_cast<size_t>(*value)];
    }
    return out;
}

// Takes the runs of digits in text order, whatever separates them, so a hyphen is not a minus
// sign: "2024-03-15" gives 2024, 3, 15. A run too long for 64 bits is left out.
std::vector<std::int64_t> extractDateComponents(std::string_view text) {
    std::vector<std::int64_t> components;
    for (const auto& match : digitPattern().allMatches(text)) {
        if (const auto value = parseInteger(match.whole.text)) components.push_back(*value);
    }
    return components;
}

// An empty result means the date could not be read: too few numbers for the format, or a month
// outside 1 to 12. Numbers beyond those the format needs are ignored.
std::string formatDate(const std::vector<std::int64_t>& c, const std::string& format) {
    std::vector<std::string> words;
    bool valid = true;
    const auto month = [&](std::int64_t m) {
        // The month number indexes the name table directly, so it must be checked first. The flag
        // carries the failure out of the lambda.
        if (m < 1 || m > 12) {
            valid = false;
            return;
        }
        words.emplace_back(monthNames[static_cast<size_t>(m)]);
    };
    const auto day = [&](std::int64_t d) { words.push_back(ordinalWord(d)); };
    const auto year = [&](std::int64_t y) { words.push_back(interpretYear(y)); };

    if (format == "dmy") {
        if (c.size() < 3) return {};
        day(c[0]); month(c[1]); year(c[2]);
    } else if (format == "ymd") {
        if (c.size() < 3) return {};
        year(c[0]); month(c[1]); day(c[2]);
    } else if (format == "md") {
        if (c.size() < 2) return {};
        month(c[0]); day(c[1]);
    } else if (format == "dm") {
        if (c.size() < 2) return {};
        day(c[0]); month(c[1]);
    } else if (format == "y") {
        if (c.empty()) return {};
        year(c[0]);
    } else if (format == "m") {
        if (c.empty()) return {};
        month(c[0]);
    } else if (format == "d") {
        if (c.empty()) return {};
        day(c[0]);
    } else {  // "mdy" and every other format
        if (c.size() < 3) return {};
        month(c[0]); day(c[1]); year(c[2]);
    }
    if (!valid) return {};
    return tts::detail::joined(words, " ");
}

std::string interpretDate(const std::string& text, const std::optional<std::string>& format) {
    const auto components = extractDateComponents(text);
    if (components.empty()) return text;
    // Lower-casing makes "DMY" work like "dmy". Without a format the numbers are taken as month,
    // day, year.
    const std::string chosen = format ? Text::lowercased(*format) : std::string("mdy");
    std::string words = formatDate(components, chosen);
    return words.empty() ? text : words;
}

// Returns 0 both for no match and for a number too large, which interpretDuration() treats as a
// part to leave out.
std::int64_t firstGroupValue(const Regex& pattern, std::string_view text) {
    const auto match = pattern.firstMatch(text);
    if (!match || match->groups.empty() || !match->groups[0]) return 0;
    return parseInteger(match->groups[0]->text).value_or(0);
}

// Reads 5'30" as "five minutes thirty seconds". If both parts are missing or zero, the text comes
// back.
std::string interpretDuration(const std::string& text) {
    const auto minutes = firstGroupValue(minutePattern(), text);
    const auto seconds = firstGroupValue(secondPattern(), text);
    std::string out;
    if (minutes >= 1) out = cardinalWords(minutes) + (minutes == 1 ? " minute" : " minutes");
    if (seconds >= 1) {
        if (!out.empty()) out += ' ';
        out += cardinalWords(seconds) + (seconds == 1 ? " second" : " seconds");
    }
    return out.empty() ? text : out;
}

std::string interpretClockTime(const std::string& text) {
    std::vector<std::int64_t> numbers;
    for (const auto& piece : splitDroppingEmpty(text, ':')) {
        // A piece that is not a plain number is skipped. "5:30 pm" therefore leaves one number and
        // stays unchanged, while "10:05" gives "ten oh five".
        if (const auto value = parseInteger(trimmedBlanksAndTabs(piece))) numbers.push_back(*value);
    }
    if (numbers.size() < 2) return text;
    const auto hour = numbers[0];
    const auto minute = numbers[1];
    if (minute == 0) return cardinalWords(hour) + " o'clock";
    return cardinalWords(hour) + (minute >= 1 && minute <= 9 ? " oh " : " ") + cardinalWords(minute);
}

std::string interpretTime(const std::string& text) {
    // Quote marks are tested before the colon, so text holding both is read as a duration.
    if (text.find('\'') != std::string::npos || text.find('"') != std::string::npos) return interpretDuration(text);
    if (text.find(':') != std::string::npos) return interpretClockTime(text);
    return text;
}

// Halves and quarters have words of their own, since the ordinal of 2 would read as "second".
// Other denominators use the ordinal, with "s" unless the numerator is 1: 3/20 is "three
// twentieths".
std::string spellFraction(std::int64_t numerator, std::int64_t denominator) {
    if (denominator == 2 || denominator == 4) {
        const bool half = denominator == 2;
        if (numerator == 1) return half ? "one half" : "one quarter";
        return cardinalWords(numerator) + (half ? " halves" : " quarters");
    }
    return cardinalWords(numerator) + " " + ordinalWord(denominator) + (numerator != 1 ? "s" : "");
}

std::optional<std::string> parseFractionPart(std::string_view text) {
    const auto pieces = splitDroppingEmpty(text, '/');
    if (pieces.size() != 2) return std::nullopt;
    const auto numerator = parseInteger(trimmedBlanksAndTabs(pieces[0]));
    const auto denominator = parseInteger(trimmedBlanksAndTabs(pieces[1]));
    // Zero and negative denominators are refused, which keeps ordinalWord() to positive numbers
    // here.
    if (!numerator || !denominator || *denominator < 1) return std::nullopt;
    return spellFraction(*numerator, *denominator);
}

std::string interpretFraction(const std::string& text) {
    std::string spaced = text;
    for (char& c : spaced) {
        if (c == '+') c = ' ';
    }
    // Two pieces mean a whole number and a fraction: "1 1/2" and "1+1/2" both give "one and one
    // half". "3 / 4" makes three pieces and is left to the last line, which trims around the
    // slash.
    const auto pieces = splitDroppingEmpty(spaced, ' ');
    if (pieces.size() == 2) {
        if (const auto whole = parseInteger(pieces[0])) {
            if (const auto fraction = parseFractionPart(pieces[1])) return cardinalWords(*whole) + " and " + *fraction;
        }
    }
    return parseFractionPart(text).value_or(text);
}

}  // namespace

std::string ordinalWord(std::int64_t number) {
    // The table starts at 1, hence the offset. 0 and numbers from 20 up go through the formatter
    // and the suffix rules.
    if (number >= 1 && number <= 19) return std::string(ordinalWords[static_cast<size_t>(number - 1)]);
    if (const auto words = cardinalWordsIfAny(number)) return addOrdinalSuffix(*words, number);
    return std::to_string(number) + "th";
}

std::string interpretYear(std::int64_t year) {
    if (year < 1000 || year > 9999) return cardinalWords(year);
    const auto high = year / 100;
    const auto low = year % 100;
    // 1900 reads "nineteen hundred"; 2000 is singled out because the same rule would say "twenty
    // hundred".
    if (low == 0) return year == 2000 ? "two thousand" : cardinalWords(high) + " hundred";
    // Must precede the general rules, which would read 2005 as "twenty oh five". From 2010 on the
    // pairs apply again, as in "twenty ten"; 1905 reaches the last line as "nineteen oh five".
    if (year >= 2001 && year <= 2009) return "two thousand " + cardinalWords(low);
    if (low >= 10) return cardinalWords(high) + " " + cardinalWords(low);
    return cardinalWords(high) + " oh " + cardinalWords(low);
}

std::string interpret(std::string_view content, std::string_view interpretAs, const std::optional<std::string>& format) {
    // The kind is matched without regard to case or surrounding blanks and tabs.
    const std::string kind = Text::lowercased(trimmedBlanksAndTabs(interpretAs));
    const std::string text = trimmedBlanksAndTabs(content);
    if (kind == "characters" || kind == "spell-out") return interpretCharacters(text);
    if (kind == "cardinal" || kind == "number") return interpretCardinal(text);
    if (kind == "ordinal") return interpretOrdinal(text);
    if (kind == "year") {
        const auto value = parseInteger(numericCharacters(text));
        // This fallback and the one for an unknown kind return the content untrimmed, unlike the
        // rules that fall back to the trimmed text.
        return value ? interpretYear(*value) : std::string(content);
    }
    if (kind == "digits") return interpretDigits(text);
    if (kind == "telephone") return interpretDigits(numericCharacters(text));
    if (kind == "date") return interpretDate(text, format);
    if (kind == "time") return interpretTime(text);
    if (kind == "fraction") return interpretFraction(text);
    return std::string(content);
}

}  // namespace aurivox::SayAsInterpreter
