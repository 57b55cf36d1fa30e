/*
 * Turns numbers written in kanji into integers and rewrites them inside longer texts.
 * kanji_to_number cuts a number at its large units and hands the groups between them to
 * parse_sub_man, which reads values below ten thousand. The text functions find runs of numerals,
 * pass them through kanji_to_number and keep a run as written when it does not parse, so they have
 * no failure to report.
 */
#include "itn/ja/cardinal.h"

#include "ascii.h"
#include "itn/ScalarValues.h"
#include "itn/numeral_runs.h"
#include "platform/foundation/Text.h"

#include <array>
#include <utility>

namespace veve::itn::ja::cardinal {
namespace {

using platform::foundation::Text;

constexpr int64_t MAN = 10'000;
constexpr int64_t OKU = 100'000'000;
constexpr int64_t CHOU = 1'000'000'000'000;

// The digits, with two characters for zero, must come before the units, because is_digit_character
// looks only at the first DIGIT_CHARACTERS entries. A digit added here has to go into that part
// and raise the count.
constexpr std::array<std::pair<char32_t, int64_t>, 17> NUMERALS = {{
    {U'\u3007', 0}, {U'\u96F6', 0}, {U'\u4E00', 1}, {U'\u4E8C', 2}, {U'\u4E09', 3}, {U'\u56DB', 4},
    {U'\u4E94', 5}, {U'\u516D', 6}, {U'\u4E03', 7}, {U'\u516B', 8}, {U'\u4E5D', 9}, {U'\u5341', 10},
    {U'\u767E', 100}, {U'\u5343', 1000}, {U'\u4E07', MAN}, {U'\u5104', OKU}, {U'\u5146', CHOU},
}};
constexpr size_t DIGIT_CHARACTERS = 11;  // the first entries of the table
constexpr ScalarValues<NUMERALS.size()> VALUES(NUMERALS);

// A multiplier group before a large unit: empty means one.
std::optional<int64_t> multiplier(std::u32string_view group) {
    // A large unit with nothing before it counts once, so "万" is 10000. parse_sub_man itself
    // refuses an empty group, hence the separate case.
    if (group.empty()) return 1;
    return parse_sub_man(group);
}

// One small unit of parse_sub_man: its count added to the total, the cursor moved past it.
bool take_unit(std::u32string_view group, size_t& cursor, char32_t unit, int64_t scale, int64_t& total) {
    const size_t at = group.find(unit, cursor);
    // A missing unit is no error: nothing is added and the cursor stays for the next smaller unit.
    if (at == std::u32string_view::npos) return true;
    if (at == cursor) {
        total += scale;
    } else if (at == cursor + 1 && is_digit_character(group[cursor])) {
        total += scale * *numeral_value(group[cursor]);
    } else {
        return false;
    }
    cursor = at + 1;
    return true;
}

}  // namespace

std::optional<int64_t> numeral_value(char32_t scalar) { return VALUES.find(scalar); }

// Tests for presence and not for the value, since the zero characters are numerals too.
bool is_numeral(char32_t scalar) { return numeral_value(scalar).has_value(); }

bool is_digit_character(char32_t scalar) {
    for (size_t i = 0; i < DIGIT_CHARACTERS; ++i) {
        if (NUMERALS[i].first == scalar) return true;
    }
    return false;
}

std::string_view trailing_run(std::string_view text) { return numeral_runs::trailing(text, is_numeral); }

std::string_view leading_run(std::string_view text) { return numeral_runs::leading(text, is_numeral); }

// Stops at the first unit, so "三十" gives "三".
std::string_view leading_digit_characters(std::string_view text) {
    return numeral_runs::leading(text, is_digit_character);
}

// Reads the units from large to small with a cursor that moves only forward, which rejects units
// in the wrong order. In "二千三百五" the thousands add 2000, the hundreds 300, no tens are found and
// the last digit adds 5, giving 2305.
std::optional<int64_t> parse_sub_man(std::u32string_view group) {
    if (group.empty()) return std::nullopt;
    int64_t total = 0;
    size_t cursor = 0;
    // The thousands may stand only at the start or after one digit.
    const size_t thousands = group.find(U'\u5343');
    if (thousands != std::u32string_view::npos) {
        if (thousands > 1) return std::nullopt;
        if (!take_unit(group, cursor, U'\u5343', 1000, total)) return std::nullopt;
    }
    if (cursor < group.size() && !take_unit(group, cursor, U'\u767E', 100, total)) return std::nullopt;
    if (cursor < group.size() && !take_unit(group, cursor, U'\u5341', 10, total)) return std::nullopt;
    const std::u32string_view rest = group.substr(cursor);
    if (rest.empty()) return total;
    // At most one digit may remain, so digits written side by side, as in "二〇二四", are not read as
    // a number.
    if (rest.size() != 1 || !is_digit_character(rest[0])) return std::nullopt;
    return total + *numeral_value(rest[0]);
}

std::optional<int64_t> kanji_to_number(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const std::u32string scalars = Text::scalars(text);
    for (const char32_t c : scalars) {
        if (!is_numeral(c)) return std::nullopt;
    }
    const std::u32string_view all(scalars);
    int64_t total = 0;
    size_t cursor = 0;
    // The order from large to small matters, as each search starts after the unit found before it.
    // "一億二千万三十" gives 100,000,000, then 2000 times 10,000, then 30: 120,000,030. A repeated or
    // misplaced unit ends up inside a group, where parse_sub_man rejects it. Each group is at most
    // 9999, so the total fits in 64 bits.
    for (const auto& [unit, scale] : std::array<std::pair<char32_t, int64_t>, 3>{{{U'\u5146', CHOU}, {U'\u5104', OKU}, {U'\u4E07', MAN}}}) {
        const size_t at = all.find(unit, cursor);
        if (at == std::u32string_view::npos) continue;
        const std::optional<int64_t> count = multiplier(all.substr(cursor, at - cursor));
        if (!count) return std::nullopt;
        total += *count * scale;
        cursor = at + 1;
    }
    if (cursor < all.size()) {
        const std::optional<int64_t> rest = parse_sub_man(all.substr(cursor));
        if (!rest) return std::nullopt;
        total += *rest;
    }
    return total;
}

std::string format_with_commas(int64_t value) {
    std::string digits = std::to_string(value);
    std::string out;
    // The first group takes what is left over from groups of three, or a full three: 1234567 has
    // seven digits, so one stands first and the result is "1,234,567".
    const size_t first = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    out.append(digits, 0, first);
    for (size_t i = first; i < digits.size(); i += 3) {
        out += ',';
        out.append(digits, i, 3);
    }
    return out;
}

std::string replace_kanji_numbers(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const std::string_view run = leading_run(text.substr(i));
        if (run.empty()) {
            // Copies one byte, so a character of several bytes takes several turns of the loop.
            out += text[i++];
            continue;
        }
        // Kanji right after an ASCII digit belong to a mixed number and are kept. Otherwise "3万"
        // would turn into "310,000".
        const bool after_ascii_digit = i > 0 && ascii::is_digit(text[i - 1]);
        const std::optional<int64_t> value = after_ascii_digit ? std::nullopt : kanji_to_number(run);
        if (value) out += format_with_commas(*value);
        else out += run;
        i += run.size();
    }
    return out;
}

// Writes the value without commas, unlike replace_kanji_numbers.
void append_run(std::string& out, std::string_view run) {
    const std::optional<int64_t> value = kanji_to_number(run);
    if (value) out += std::to_string(*value);
    else out += run;
}

// Converts only the run that touches the end: "第三章二十" becomes "第三章20".
void append_converting_trailing_run(std::string& out, std::string_view text) {
    const std::string_view run = trailing_run(text);
    out += text.substr(0, text.size() - run.size());
    if (!run.empty()) append_run(out, run);
}

// Converts the number directly before each marker: with "円" as the marker, "三百円と五百円" becomes
// "300円と500円". keeps may be null; otherwise it gets the whole text and the marker's position, and
// true leaves that stretch as written. The marker must not be empty, because the loop moves
// forward by its length.
std::string convert_runs_before(std::string_view text, std::string_view marker,
                                bool (*keeps)(std::string_view text, size_t at)) {
    std::string out;
    size_t from = 0;
    for (size_t at = text.find(marker); at != std::string_view::npos; at = text.find(marker, from)) {
        const std::string_view before = text.substr(from, at - from);
        if (keeps && keeps(text, at)) out += before;
        else append_converting_trailing_run(out, before);
        out += marker;
        from = at + marker.size();
    }
    // Text after the last marker is copied without conversion, even if it holds numerals.
    out += text.substr(from);
    return out;
}

}  // namespace veve::itn::ja::cardinal
