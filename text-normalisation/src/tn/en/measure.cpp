/*
 * Tries four readings of a quantity in turn and returns the first that succeeds: a decimal joined
 * to a word, a pair of sides with an area or volume, a number with a unit, and a rate. Each helper
 * returns nothing when the form is not its own, which hands the span on to the next. The rate
 * reading calls parse again for what stands before its slash. The units come from the shared table
 * UNITS, matched longest first.
 */
#include "tn/en/measure.h"

#include "ascii.h"
#include "int128.h"
#include "text.h"
#include "tn/en/measure_tables.h"
#include "tn/en/measure_units.h"
#include "tn/en/mod.h"

#include <array>
#include <utility>

namespace veve::tn::en::measure {
namespace {

// Digits only, within 128 bits, in words with "and".
std::optional<std::string> whole_words(std::string_view digits) {
    const std::optional<uint128> value = parse_uint128(digits);
    if (!value) return std::nullopt;
    return number_to_words_and(*value);
}

// "1.5x", "3.5-inch": a decimal and a word after a hyphen, or a final "x".
std::optional<std::string> parse_decimal_with_word(std::string_view text) {
    std::string_view number;
    std::string_view suffix;
    // A leading minus also lands here: in "-2.5 kg" the suffix would be "2.5 kg", which is not all
    // letters, so the span passes on to parse_with_unit, which reads the sign.
    if (const size_t hyphen = text.find('-'); hyphen != std::string_view::npos) {
        number = text.substr(0, hyphen);
        suffix = text.substr(hyphen + 1);
        if (!ascii::is_letters(suffix)) return std::nullopt;
    } else if (text.back() == 'x' || text.back() == 'X') {
        number = text.substr(0, text.size() - 1);
        suffix = "x";
    } else {
        return std::nullopt;
    }
    const size_t point = number.find('.');
    // The decimal point is required, so "3-inch" has no reading here.
    if (point == std::string_view::npos) return std::nullopt;
    const std::string_view fraction = number.substr(point + 1);
    if (!ascii::is_digits(fraction)) return std::nullopt;
    const std::optional<std::string> integer = whole_words(remove_commas(number.substr(0, point)));
    if (!integer) return std::nullopt;
    // The fraction is spelled digit by digit and the suffix kept as written, not looked up as a
    // unit: "3.25-inch" is "three point two five inch".
    return *integer + " point " + spell_digits(fraction) + " " + std::string(suffix);
}

// "10x20 m2": two whole sides and an area or volume form after the first space.
std::optional<std::string> parse_dimensions(std::string_view text) {
    const size_t space = text.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const std::string_view unit = text.substr(space + 1);
    std::string_view unitWords;
    for (const auto& [written, spoken] : AREA_AND_VOLUME)
        if (written == unit) unitWords = spoken;
    if (unitWords.empty()) return std::nullopt;
    const std::string_view sides = text.substr(0, space);
    // The split is at the first "x". With three sides, as in "2x3x4 m3", the right side would be
    // "3x4", which the digit check refuses.
    const size_t by = sides.find_first_of("xX");
    if (by == std::string_view::npos) return std::nullopt;
    const std::string_view left = sides.substr(0, by);
    const std::string_view right = sides.substr(by + 1);
    if (!ascii::is_digits(left) || !ascii::is_digits(right)) return std::nullopt;
    const auto leftWords = whole_words(left);
    const auto rightWords = whole_words(right);
    if (!leftWords || !rightWords) return std::nullopt;
    return *leftWords + " by " + *rightWords + " " + std::string(unitWords);
}

// "5 million": a whole number and a scale word after the last white space.
std::optional<std::string> read_scaled(std::string_view number) {
    // The last character that is white space; one of several bytes is found at its first byte.
    size_t lastWhite = std::string_view::npos;
    for (size_t i = 0; i < number.size(); ++i) {
        // Continuation bytes are skipped, so that trim_view is never handed text that starts in
        // the middle of a character.
        if ((static_cast<unsigned char>(number[i]) & 0xC0) == 0x80) continue;
        const std::string_view rest = number.substr(i);
        // If trimming moves the start of the rest, the character at i is white space. Later hits
        // overwrite earlier ones, which leaves the last.
        if (text::trim_view(rest).data() != rest.data()) lastWhite = i;
    }
    if (lastWhite == std::string_view::npos) return std::nullopt;
    const std::string_view before = number.substr(0, lastWhite);
    // The white space itself may be several bytes long.
    const std::string_view after = text::trim_view(number.substr(lastWhite));
    const std::string word = ascii::lower(after);
    for (const std::string_view scale : SCALE_WORDS) {
        if (word != scale) continue;
        const std::string digits = remove_commas(before);
        // A scale word takes whole numbers only: "1,500 million" passes as "1500", "1.5 million"
        // does not.
        if (!ascii::is_digits(digits)) return std::nullopt;
        const auto words = whole_words(digits);
        if (!words) return std::nullopt;
        return *words + " " + std::string(scale);
    }
    return std::nullopt;
}

// A whole or decimal number, optionally negative, with the unit's names.
std::optional<std::string> read_quantity(std::string_view number, const UnitInfo& unit) {
    const bool negative = number.starts_with('-');
    if (negative) number = text::trim_view(number.substr(1));
    const std::string digits = remove_commas(number);
    if (digits.empty()) return std::nullopt;
    for (const char c : digits)
        if (!ascii::is_digit(c) && c != '.') return std::nullopt;

    if (const size_t point = digits.find('.'); point != std::string::npos) {
        const std::string_view integer = std::string_view(digits).substr(0, point);
        const std::string_view fraction = std::string_view(digits).substr(point + 1);
        // Refuses "5." and "1.2.3".
        if (fraction.empty() || fraction.find('.') != std::string_view::npos) return std::nullopt;
        // A missing whole part counts as zero, so ".5 kg" is "zero point five kilograms". Before a
        // point the whole part is limited to 64 bits, while a number without a point may take 128.
        const std::optional<int64_t> value = integer.empty() ? std::optional<int64_t>{0} : ascii::parse_int64(integer);
        if (!value) return std::nullopt;
        const std::string words =
            number_to_words_and(static_cast<uint128>(*value)) + " point " + spell_digits(fraction);
        // Decimals always take the plural, even "1.0 kg": "one point zero kilograms".
        return (negative ? "minus " : "") + words + " " + std::string(unit.plural);
    }
    const std::optional<uint128> value = parse_uint128(digits);
    if (!value) return std::nullopt;
    const std::string words = number_to_words_and(*value);
    // The singular is for exactly one, with or without a minus; zero takes the plural.
    return (negative ? "minus " : "") + words + " " + std::string(*value == 1 ? unit.singular : unit.plural);
}

// The main reading: a number, then a unit of the table.
std::optional<std::string> parse_with_unit(std::string_view text) {
    // When the text before the longest unit is not a number, the next shorter one gets its turn.
    // Each key is a suffix of the text, so the subtraction below can't wrap around.
    for (const auto& [key, unit] : candidates(text)) {
        const std::string_view number = text::trim_view(text.substr(0, text.size() - key.size()));
        if (number.empty()) continue;
        // "1990 s" is a decade, not seconds.
        if (key == "s" && number.size() == 4 && ascii::is_digits(number) && *ascii::parse_uint32(number) % 10 == 0)
            continue;
        // Scaled numbers go first, since read_quantity refuses the space in "5 million". They
        // always take the plural: "1 million km" is "one million kilometers".
        if (auto scaled = read_scaled(number)) return *scaled + " " + std::string(unit->plural);
        if (auto quantity = read_quantity(number, *unit)) return quantity;
    }
    return std::nullopt;
}

// "5 km/s", "10/km": anything before the first "/", per a unit of the table.
std::optional<std::string> parse_rate(std::string_view text) {
    const size_t slash = text.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    // All that follows the first slash must be one unit of the table, so "5 km/s/s" is refused.
    const auto unit = UNITS->find(text::trim_view(text.substr(slash + 1)));
    if (unit == UNITS->end()) return std::nullopt;
    const std::string_view left = text::trim_view(text.substr(0, slash));
    // The left side holds no slash, so this call can't come back here a second time. "5 km" is
    // read with its unit; the "10" of "10/km" has none and falls to the bare digits below.
    std::optional<std::string> leftWords = parse(left);
    if (!leftWords) {
        const std::string digits = remove_commas(left);
        if (ascii::is_digits(digits)) leftWords = whole_words(digits);
    }
    if (!leftWords) return std::nullopt;
    return *leftWords + " per " + std::string(unit->second.singular);
}

}  // namespace

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    if (text.empty()) return std::nullopt;
    if (auto reading = parse_decimal_with_word(text)) return reading;
    if (auto reading = parse_dimensions(text)) return reading;
    if (auto reading = parse_with_unit(text)) return reading;
    return parse_rate(text);
}

std::optional<std::string> unit_name(std::string_view symbol) {
    // The symbol is matched as it stands, without trimming or change of case. A plural form gives
    // the singular too: "lbs" is "pound".
    const auto unit = UNITS->find(symbol);
    if (unit == UNITS->end()) return std::nullopt;
    return std::string(unit->second.singular);
}

}  // namespace veve::tn::en::measure
