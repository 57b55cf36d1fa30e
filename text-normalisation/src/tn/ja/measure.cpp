/*
 * Turns a number that ends in a unit mark into romaji words. parse() first turns away text whose
 * last byte ends no mark or that holds no number character, then gathers the marks of UNITS() that
 * end the text at an allowed boundary. It hands what stands before each mark to read_number, and
 * the first number that reads is spoken with the unit's name. The table also feeds the last-byte
 * filter and unit_name, so a new row reaches all three.
 */
#include "tn/ja/measure.h"

#include "ascii.h"
#include "text.h"
#include "tn/ja/mod.h"
#include "tn/ja/written.h"

#include <algorithm>
#include <vector>

namespace veve::tn::ja::measure {
namespace {

// The span must already end in the mark, or the index of the byte before it would wrap. A mark
// that fills the whole span passes here, and read_number then declines the empty number.
bool fits_boundary(std::string_view span, std::string_view mark) {
    if (span.size() == mark.size()) return true;
    const char before = span[span.size() - mark.size() - 1];
    // "5 m" reads but "5m" does not, while "5km" passes by the digit rule below. "%" is one byte
    // but no letter, so "5%" passes there too.
    if (mark.size() == 1 && ascii::is_letter(mark[0])) return before == ' ';
    return before == ' ' || ascii::is_digit(before);
}

// Traced for "1,234.5": the grouping comma goes, the full stop splits 1234 from "5", and the words
// are "sen ni hyaku san juu yon ten go".
std::optional<std::string> read_number(std::string_view written) {
    std::string_view number = text::trim_view(written);
    if (number.empty()) return std::nullopt;
    // The sign is set aside and spoken at the end, because the integer part of "-0.5" is 0 and
    // could not carry it. A second minus declines in the loop below.
    const bool negative = number.front() == '-';
    if (negative) number = text::trim_view(number.substr(1));
    std::string kept;
    // Blanks between the digits are dropped; any other character declines, so that no word
    // before the number is lost in sentence mode.
    for (const char c : number) {
        if (ascii::is_digit(c) || c == ',' || c == '.') kept += c;
        else if (c != ' ') return std::nullopt;
    }
    // A lone minus sign leaves nothing to read.
    if (kept.empty()) return std::nullopt;
    // Commas in groups of three before any full stop group digits.
    if (is_comma_grouped(before_full_stop(kept))) kept = ascii::without(kept, ',');
    // A comma still here was not grouping digits, so it is the decimal sign, ahead of any full
    // stop: "2,5" is "ni ten go". The money class looks for the full stop first.
    size_t separator = kept.find(',');
    if (separator == std::string::npos) separator = kept.find('.');
    std::string words;
    if (separator == std::string::npos) {
        const std::optional<int64_t> value = ascii::parse_int64(kept);
        if (!value) return std::nullopt;
        // Values of 10^16 and more decline here instead of being spelled digit by digit.
        const std::optional<std::string> spoken = spellable_words(*value);
        if (!spoken) return std::nullopt;
        words = *spoken;
    } else {
        const std::string_view integer = std::string_view(kept).substr(0, separator);
        // An empty integer part counts as 0, so ".5" is "zero ten go".
        const std::optional<int64_t> value = integer.empty() ? 0 : ascii::parse_int64(integer);
        if (!value) return std::nullopt;
        const std::optional<std::string> spoken = spellable_words(*value);
        if (!spoken) return std::nullopt;
        // The fraction is spelled digit by digit, which keeps its zeros: "3.05" is "san ten zero
        // go".
        words = text::concat({*spoken, " ten ", spell_digits(std::string_view(kept).substr(separator + 1))});
    }
    return negative ? text::concat({"mainasu ", words}) : words;
}

}  // namespace

// Keys are matched byte for byte, so case counts and "l" and "L" need a row each. Keys and names
// are views, so they must point at text that outlives the map, as literals do.
const std::map<std::string_view, UnitInfo>& UNITS() {
    static const std::map<std::string_view, UnitInfo> units = {
        {"mm", {"mirimeetoru"}}, {"cm", {"senchimeetoru"}}, {"m", {"meetoru"}}, {"km", {"kiromeetoru"}},
        {"in", {"inchi"}}, {"ft", {"fiito"}}, {"mi", {"mairu"}}, {"mg", {"miriguramu"}}, {"g", {"guramu"}},
        {"kg", {"kiroguramu"}}, {"lb", {"pondo"}}, {"oz", {"onsu"}}, {"t", {"ton"}}, {"ml", {"miririttoru"}},
        {"l", {"rittoru"}}, {"L", {"rittoru"}}, {"km/h", {"kiromeetoru mai ji"}}, {"mph", {"mairu mai ji"}},
        {"m/s", {"meetoru mai byou"}}, {"s", {"byou"}}, {"sec", {"byou"}}, {"min", {"fun"}}, {"ms", {"miribyou"}}, {"h", {"jikan"}},
        {"hr", {"jikan"}}, {"\u00B0C", {"do"}}, {"\u00B0F", {"do"}}, {"\u2103", {"do"}}, {"\u2109", {"do"}},
        {"\u00B0", {"do"}}, {"KB", {"kirobaito"}}, {"MB", {"megabaito"}},
        {"GB", {"gigabaito"}}, {"TB", {"terabaito"}}, {"%", {"paasento"}}, {"Hz", {"herutsu"}},
        {"kHz", {"kiroherutsu"}}, {"MHz", {"megaherutsu"}}, {"GHz", {"gigaherutsu"}},
        {"mm\u00B2", {"heihou mirimeetoru"}}, {"mm2", {"heihou mirimeetoru"}}, {"cm\u00B2", {"heihou senchimeetoru"}},
        {"cm2", {"heihou senchimeetoru"}}, {"m\u00B2", {"heihou meetoru"}}, {"m2", {"heihou meetoru"}},
        {"km\u00B2", {"heihou kiromeetoru"}}, {"km2", {"heihou kiromeetoru"}}, {"cm\u00B3", {"rippou senchimeetoru"}},
        {"cm3", {"rippou senchimeetoru"}}, {"m\u00B3", {"rippou meetoru"}}, {"m3", {"rippou meetoru"}},
    };
    return units;
}

namespace {

// Whether the text ends in the last byte of a unit's mark, as every measure's text does.
bool may_end_in_unit(std::string_view text) {
    // Each mark must be non-empty for back(). Marks such as "m²" end in a UTF-8 continuation byte
    // that other characters share, so a hit here is only a hint and ends_with in parse() decides.
    static const std::string LAST_BYTES = [] {
        std::string bytes;
        for (const auto& [mark, info] : UNITS())
            if (bytes.find(mark.back()) == std::string::npos) bytes += mark.back();
        return bytes;
    }();
    return !text.empty() && LAST_BYTES.find(text.back()) != std::string::npos;
}

}  // namespace

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    // The number before the unit keeps a digit, a comma or a full stop (read_number).
    if (!may_end_in_unit(text) || text.find_first_of("0123456789,.") == std::string_view::npos) return std::nullopt;
    std::vector<std::pair<std::string_view, const UnitInfo*>> candidates;
    for (const auto& [mark, info] : UNITS()) {
        // The last bytes first: nearly every unit of the table ends in another than the span does.
        if ((mark.empty() || mark.back() == text.back()) && text.ends_with(mark) && fits_boundary(text, mark))
            candidates.emplace_back(mark, &info);
    }
    // Longer marks get the first try; one whose number declines passes the turn to the next
    // instead of ending the search.
    std::sort(candidates.begin(), candidates.end(),
              [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (const auto& [mark, info] : candidates) {
        const std::optional<std::string> number = read_number(text.substr(0, text.size() - mark.size()));
        if (number) return text::concat({*number, " ", info->name});
    }
    return std::nullopt;
}

// The symbol is neither trimmed nor case-folded: " kg" and "KG" have no name.
std::optional<std::string> unit_name(std::string_view symbol) {
    const auto unit = UNITS().find(symbol);
    if (unit == UNITS().end()) return std::nullopt;
    return std::string(unit->second.name);
}

}  // namespace veve::tn::ja::measure
