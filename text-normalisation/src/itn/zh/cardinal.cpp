/*
 * Reads runs of Chinese numerals into int64_t and writes them back in digits. zh_to_number splits
 * a run at 亿 and 万 and hands the groups between them to parse_sub_wan. format_run makes a similar
 * split but writes the parts itself, so that a final 万 or 亿 can stay as a character; the cardinal
 * and ordinal writers differ only in the Grouping they pass to it. Failure is an empty optional
 * throughout, and replace_zh_numbers then copies the run unchanged.
 */
#include "itn/zh/cardinal.h"

#include "itn/zh/numerals.h"

#include <algorithm>
#include <array>
#include <vector>

namespace veve::itn::zh::cardinal {
namespace {

constexpr int64_t WAN = 10'000;
constexpr int64_t YI = 100'000'000;

// Compares by value and not by character, so every character that numerals gives this value counts
// as the unit.
bool has_value(char32_t scalar, int64_t wanted) {
    const std::optional<int64_t> v = numerals::value(scalar);
    return v && *v == wanted;
}

size_t find_unit(std::u32string_view chars, int64_t unit, size_t from = 0) {
    for (size_t i = from; i < chars.size(); ++i) {
        if (has_value(chars[i], unit)) return i;
    }
    return std::u32string_view::npos;
}

// The numerals of a run, or nothing when it holds any other character.
std::optional<std::u32string> numerals_of(std::string_view run) {
    std::u32string chars = numerals::decode(run);
    // The empty check is needed because all_of is true for an empty run.
    if (chars.empty() || !std::all_of(chars.begin(), chars.end(), numerals::is_numeral)) return std::nullopt;
    return chars;
}

bool only_large_units(std::u32string_view chars) {
    return std::all_of(chars.begin(), chars.end(), numerals::is_large_unit);
}

// The multiplier before a large unit: 1 when nothing stands before it, else a group.
std::optional<int64_t> multiplier(std::u32string_view before) {
    if (before.empty()) return 1;
    return parse_sub_wan(before);
}

// Whether the unit at `at` ends the run, alone or followed by one final 零.
bool ends_run(std::u32string_view chars, size_t at) {
    return at + 1 == chars.size() || (at + 2 == chars.size() && chars[at + 1] == U'零');
}

size_t skip_zero(std::u32string_view chars, size_t at) {
    return at < chars.size() && chars[at] == U'零' ? at + 1 : at;
}

std::string plain(int64_t value) { return std::to_string(value); }

std::string with_unit(std::string digits, char32_t unit) {
    numerals::append(digits, unit);
    return digits;
}

enum class Grouping { Commas, Plain };

std::string write(int64_t value, Grouping grouping) {
    return grouping == Grouping::Commas ? format_with_commas(value) : plain(value);
}

}  // namespace

// Walks the places from 千 down to 十 with a cursor that moves past each unit found, so a unit out
// of order or said twice leaves characters that no step accepts, and the result is nothing. 三千零五十:
// 千 gives 3000, 零 is skipped, 百 is absent, 十 gives 50, total 3050. 万 and 亿 are no places here, so
// a group that holds one is refused as well.
std::optional<int64_t> parse_sub_wan(std::u32string_view c) {
    const size_t n = c.size();
    if (n == 0) return std::nullopt;
    if (n == 1 && c[0] == U'零') return 0;
    size_t cursor = n >= 2 && c[0] == U'零' ? 1 : 0;
    int64_t total = 0;
    struct Place {
        int64_t unit;
        bool skips_zero;
    };
    constexpr std::array<Place, 3> PLACES = {{{1000, true}, {100, true}, {10, false}}};
    for (const Place& place : PLACES) {
        if (cursor == n) break;
        const size_t at = find_unit(c, place.unit, cursor);
        if (at == std::u32string_view::npos) continue;
        // A unit with no digit before it counts once: 十五 is 10 + 5.
        if (at == cursor) {
            total += place.unit;
        } else if (at == cursor + 1 && numerals::is_digit(c[cursor])) {
            total += *numerals::value(c[cursor]) * place.unit;
        } else {
            // In 五十三百 the search for 百 ends three characters past the cursor, with more than one
            // digit before it, so the group fails here.
            return std::nullopt;
        }
        cursor = at + 1;
        if (place.skips_zero) cursor = skip_zero(c, cursor);
    }
    if (cursor == n) return total;
    // One digit may be left for the units. Digits said one by one, as in 二零二四, leave more than one
    // and give nothing.
    if (cursor + 1 == n && numerals::is_digit(c[cursor])) return total + *numerals::value(c[cursor]);
    return std::nullopt;
}

// Each group is at most 9999, so the largest value is just under 10^16 and the int64_t sums cannot
// overflow.
std::optional<int64_t> zh_to_number(std::string_view run) {
    const std::optional<std::u32string> decoded = numerals_of(run);
    if (!decoded || only_large_units(*decoded)) return std::nullopt;
    const std::u32string_view c = *decoded;
    int64_t value = 0;
    size_t cursor = 0;
    const size_t yi = find_unit(c, YI);
    if (yi != std::u32string_view::npos) {
        const std::u32string_view before = c.substr(0, yi);
        int64_t high = 1;
        const size_t wan = find_unit(before, WAN);
        if (before.empty()) {
            high = 1;
        } else if (wan != std::u32string_view::npos) {
            const std::optional<int64_t> times = multiplier(before.substr(0, wan));
            if (!times) return std::nullopt;
            // 万 before 亿 multiplies the 亿: 三万五千亿 gives high = 3 * 10000 + 5000 = 35000, and the
            // value is 3,500,000,000,000.
            high = *times * WAN;
            const size_t rest = skip_zero(before, wan + 1);
            if (rest < before.size()) {
                const std::optional<int64_t> group = parse_sub_wan(before.substr(rest));
                if (!group) return std::nullopt;
                high += *group;
            }
        } else {
            const std::optional<int64_t> group = parse_sub_wan(before);
            if (!group) return std::nullopt;
            high = *group;
        }
        value = high * YI;
        cursor = skip_zero(c, yi + 1);
    }
    // Searched from the cursor, past 亿, so a 万 already counted in high is not found again.
    const size_t wan = find_unit(c, WAN, cursor);
    if (wan != std::u32string_view::npos) {
        const std::optional<int64_t> times = multiplier(c.substr(cursor, wan - cursor));
        if (!times) return std::nullopt;
        value += *times * WAN;
        cursor = skip_zero(c, wan + 1);
    }
    // Nothing is left after a run such as 三万, and parse_sub_wan would refuse the empty rest.
    if (cursor < c.size()) {
        const std::optional<int64_t> group = parse_sub_wan(c.substr(cursor));
        if (!group) return std::nullopt;
        value += *group;
    }
    return value;
}

std::string format_with_commas(int64_t value) {
    if (value == 0) return "0";
    // Negated as unsigned, since the negative of the smallest int64_t does not fit in int64_t.
    uint64_t magnitude = value < 0 ? ~static_cast<uint64_t>(value) + 1 : static_cast<uint64_t>(value);
    std::vector<unsigned> groups;
    while (magnitude >= 1000) {
        groups.push_back(static_cast<unsigned>(magnitude % 1000));
        magnitude /= 1000;
    }
    std::string out = value < 0 ? "-" : "";
    out.append(std::to_string(magnitude));
    for (auto group = groups.rbegin(); group != groups.rend(); ++group) {
        const std::string digits = std::to_string(*group);
        // Groups after the first are padded to three digits: 1005 splits into 1 and 5 and becomes
        // 1,005.
        out.append(",").append(3 - digits.size(), '0').append(digits);
    }
    return out;
}

namespace {

// The shared shape of the two run writers. A final large unit stays after the number before it;
// for the rest, the cardinal writer reads the parts after the unit itself, the ordinal one reads
// the whole run.
std::optional<std::string> format_run(std::string_view run, Grouping grouping) {
    const std::optional<std::u32string> decoded = numerals_of(run);
    if (!decoded) return std::nullopt;
    const std::u32string_view c = *decoded;
    // The ordinal writer goes on, so 万 alone becomes 1万 there, while the cardinal writer gives
    // nothing.
    if (grouping == Grouping::Commas && only_large_units(c)) return std::nullopt;
    const auto whole = [&]() -> std::optional<std::string> {
        const std::optional<int64_t> value = zh_to_number(run);
        if (!value) return std::nullopt;
        return plain(*value);
    };
    const size_t yi = find_unit(c, YI);
    if (yi != std::u32string_view::npos) {
        // Only one group may stand before 亿 in both writers: 三万亿, which zh_to_number reads, gives
        // nothing here because multiplier refuses the 万.
        const std::optional<int64_t> high = multiplier(c.substr(0, yi));
        if (!high) return std::nullopt;
        // 一千二百亿 is 1,200亿 for the cardinal writer and 1200亿 for the ordinal one; a final 零 is
        // dropped.
        if (ends_run(c, yi)) return with_unit(write(*high, grouping), c[yi]);
        if (grouping == Grouping::Plain) return whole();
        const std::u32string_view rest = c.substr(skip_zero(c, yi + 1));
        const size_t wan = find_unit(rest, WAN);
        if (wan == std::u32string_view::npos) {
            const std::optional<int64_t> group = parse_sub_wan(rest);
            if (!group) return std::nullopt;
            return format_with_commas(*high * YI + *group);
        }
        const std::optional<int64_t> times = multiplier(rest.substr(0, wan));
        if (!times) return std::nullopt;
        const int64_t base = *high * YI + *times * WAN;
        const size_t after = skip_zero(rest, wan + 1);
        // A 万 that ends the run after an 亿 is written out: 三亿五千万 becomes 350,000,000. This check
        // comes first because parse_sub_wan refuses an empty group.
        if (after == rest.size()) return format_with_commas(base);
        const std::optional<int64_t> group = parse_sub_wan(rest.substr(after));
        if (!group) return std::nullopt;
        return format_with_commas(base + *group);
    }
    const size_t wan = find_unit(c, WAN);
    if (wan != std::u32string_view::npos) {
        const std::optional<int64_t> times = multiplier(c.substr(0, wan));
        if (!times) return std::nullopt;
        if (ends_run(c, wan)) return with_unit(write(*times, grouping), c[wan]);
        if (grouping == Grouping::Plain) return whole();
        // The group is not empty: ends_run has taken the runs with nothing or a single 零 after 万.
        const std::optional<int64_t> group = parse_sub_wan(c.substr(skip_zero(c, wan + 1)));
        if (!group) return std::nullopt;
        return format_with_commas(*times * WAN + *group);
    }
    const std::optional<int64_t> group = parse_sub_wan(c);
    if (!group) return std::nullopt;
    return write(*group, grouping);
}

}  // namespace

std::optional<std::string> format_zh_cardinal(std::string_view run) { return format_run(run, Grouping::Commas); }

std::optional<std::string> format_zh_ordinal(std::string_view run) { return format_run(run, Grouping::Plain); }

std::optional<std::string> format_zh_money(std::string_view run) {
    const std::optional<int64_t> value = zh_to_number(run);
    if (!value) return std::nullopt;
    return plain(*value);
}

std::string replace_zh_numbers(std::string_view text) {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t run = numerals::leading_run_length(text.substr(at));
        if (run == 0) {
            // Steps over one whole character, so the next look starts at a character boundary and
            // not inside a UTF-8 sequence.
            size_t length = 0;
            numerals::scalar_at(text, at, length);
            out.append(text.substr(at, length));
            at += length;
            continue;
        }
        const std::string_view numerals = text.substr(at, run);
        // Numerals right after an ASCII digit (3十, 03:15三) are no number of their own: written
        // as digits they would run into the digits before them.
        const bool after_digit = at > 0 && text[at - 1] >= '0' && text[at - 1] <= '9';
        const std::optional<std::string> written =
            after_digit ? std::nullopt : format_zh_cardinal(numerals);
        // A run that is not read is copied and passed over whole; no shorter part of it is tried,
        // so 二零二四 stays as it is.
        out.append(written ? std::string_view(*written) : numerals);
        at += run;
    }
    return out;
}

}  // namespace veve::itn::zh::cardinal
