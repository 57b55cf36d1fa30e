#include "tn/number_shapes.h"

#include "ascii.h"
#include "text.h"
#include "tn/first_readings.h"
#include "tn/number_blanks.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

namespace veve::tn::number_shapes {
namespace {

// The scalar that ends right before byte `at`, decoded (0 at the start or for a broken byte).
char32_t shapeScalarBefore(std::string_view s, size_t at) {
    if (at == 0) return 0;
    size_t begin = at - 1;
    while (begin > 0 && (static_cast<unsigned char>(s[begin]) & 0xC0) == 0x80) --begin;
    const auto byte = [&](size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(s[i])); };
    const size_t width = at - begin;
    if (width == 1) return byte(begin);
    if (width == 2) return ((byte(begin) & 0x1F) << 6) | (byte(begin + 1) & 0x3F);
    if (width == 3) return ((byte(begin) & 0x0F) << 12) | ((byte(begin + 1) & 0x3F) << 6) | (byte(begin + 2) & 0x3F);
    if (width == 4)
        return ((byte(begin) & 0x07) << 18) | ((byte(begin + 1) & 0x3F) << 12) | ((byte(begin + 2) & 0x3F) << 6) |
               (byte(begin + 3) & 0x3F);
    return 0;
}

// The scalar that begins at byte `at` (0 at the end) and its byte length.
std::pair<char32_t, size_t> shapeScalarAt(std::string_view s, size_t at) {
    if (at >= s.size()) return {0, 0};
    size_t end = at + 1;
    while (end < s.size() && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) ++end;
    return {shapeScalarBefore(s, end), end - at};
}

bool shapeIsDigit(std::string_view s, size_t at) { return at < s.size() && ascii::is_digit(s[at]); }

// The money signs written before an amount, whose class reads the amount with them.
bool shapeIsMoneySign(char32_t c) {
    return c == U'$' || c == U'\u20AC' || c == U'\u00A3' || c == U'\u00A5' || c == U'\u20B9' || c == U'\uFFE5' ||
           c == U'\uFFE0' || c == U'\uFFE1';
}

// An ideograph: in Japanese and Chinese a counter, a unit or a date's word after a number ("08月",
// "05日", "007号").
bool shapeIsIdeograph(char32_t c) { return (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF); }

// Whether the scalar before a number lets it begin there: no digit, letter, sign or mark that
// joins it to something else ("x007", "+0200", "-05", "#007", "1.05", "€05", "№05").
bool shapeMayBeginAfter(char32_t c) {
    if (c == 0) return true;
    if (c < 0x80) {
        const char b = static_cast<char>(c);
        if (ascii::is_alphanumeric(b)) return false;
        static constexpr std::string_view JOINING = ".,:;/-+#=*&@_^~\\|<>%'$";
        return JOINING.find(b) == std::string_view::npos;
    }
    return !shapeIsMoneySign(c) && c != U'\u2212' && c != U'\u2019' && c != U'\u00B0' && c != U'\u2116' && c != U'\u00A7' &&
           c != U'\u00D7' && c != U'\u2013' && c != U'\u2014' && c != U'\uFF0B' && c != U'\uFF0D' && c != U'\u301C' &&
           c != U'\uFF5E';
}

// Whether the text after a number at `at` lets it end there: no digit, letter, unit, sign or mark
// going on into more ("007x", "08:06", "05%", "0800-123", "08月"); a comma or full stop that
// ends a clause may follow.
bool shapeMayEndAt(std::string_view s, size_t at, bool unspaced) {
    const auto [c, width] = shapeScalarAt(s, at);
    if (c == 0) return true;
    if (c < 0x80) {
        const char b = static_cast<char>(c);
        if (ascii::is_alphanumeric(b)) return false;
        // A mark that ends a clause stands before a blank, a closing mark or the end ("007.", not
        // "00..53" or "1.05").
        if (b == '.' || b == ',' || b == ':' || b == ';' || b == '!' || b == '?') {
            if (at + 1 >= s.size()) return true;
            const char next = s[at + 1];
            return next == ' ' || next == '\t' || next == '\n' || next == ')' || next == ']' || next == '"' ||
                   static_cast<unsigned char>(next) >= 0x80;
        }
        static constexpr std::string_view JOINING = "/-+#=*&@_^~\\|<>%'";
        return JOINING.find(b) == std::string_view::npos;
    }
    if (shapeIsMoneySign(c) || c == U'\u2212' || c == U'\u00B0' || c == U'\u2103' || c == U'\u2109' || c == U'\u00D7' ||
        c == U'\u2013' || c == U'\u2014' || c == U'\u301C' || c == U'\uFF5E' || c == U'\u00B2' || c == U'\u00B3')
        return false;
    // An ideograph after two digits with leading zeros is a date's, a time's or a count's: the
    // reader of leading zeros tells them apart.
    if (unspaced && shapeIsIdeograph(c)) return true;
    // Full-width letters, digits and signs; the full-width brackets and sentence marks end it.
    if (c >= 0xFF01 && c <= 0xFF5E) {
        static constexpr std::array<char32_t, 8> ENDING{U'\uFF09', U'\uFF01', U'\uFF1F', U'\uFF0C', U'\uFF1A', U'\uFF1B', U'\uFF3D', U'\uFF5D'};
        for (const char32_t e : ENDING)
            if (c == e) return true;
        return false;
    }
    return true;
}

// The byte length of a blank at `at` between groups of digits.
size_t shapeBlankAt(std::string_view s, size_t at) { return number_blanks::blank_at(s, at, number_blanks::SPACES); }

// A blank right before `at` with a digit before it, or one at `at` with a digit after it: the
// number is one group of a run of digit groups, which the classes read whole.
bool shapeGroupedBefore(std::string_view s, size_t at) {
    for (const std::string_view blank : number_blanks::SPACES)
        if (at >= blank.size() + 1 && s.substr(at - blank.size(), blank.size()) == blank && ascii::is_digit(s[at - blank.size() - 1]))
            return true;
    return false;
}
bool shapeGroupedAfter(std::string_view s, size_t at) {
    const size_t width = shapeBlankAt(s, at);
    return width > 0 && shapeIsDigit(s, at + width);
}

// The unit, currency or word after a number at `at` (after one blank or none), up to the next
// white space, without the sentence marks at its end: what the measure and money classes may
// read with it.
std::string_view shapeFollowing(std::string_view s, size_t at, bool unspaced) {
    size_t begin = at;
    if (const size_t width = shapeBlankAt(s, begin); width > 0) begin += width;
    size_t end = begin;
    while (end < s.size() && s[end] != ' ' && s[end] != '\t' && s[end] != '\n' && shapeBlankAt(s, end) == 0) ++end;
    if (unspaced) {
        // Among unspaced words a unit or currency is a few characters: at most three scalars.
        size_t kept = begin;
        for (int count = 0; count < 3 && kept < end; ++count) kept += shapeScalarAt(s, kept).second;
        end = kept;
    }
    while (end > begin && std::string_view(".,;:!?)]}\"'").find(s[end - 1]) != std::string_view::npos) --end;
    return s.substr(begin, end - begin);
}

// Whether the class reads the number with what follows it, trying the shortest piece first among
// unspaced words ("1000.5元です": "元"); the bytes it reads with the number and what it says.
struct ShapeWithUnit {
    size_t length = 0;
    std::string said;
};
std::optional<ShapeWithUnit> shapeReadWithUnit(Reader reader, std::string_view number, std::string_view s, size_t at, bool unspaced) {
    if (!reader) return std::nullopt;
    const std::string_view following = shapeFollowing(s, at, unspaced);
    if (following.empty()) return std::nullopt;
    const size_t gap = static_cast<size_t>(following.data() - (s.data() + at));
    const std::string_view blank = s.substr(at, gap);
    std::vector<size_t> lengths;
    if (unspaced) {
        for (size_t length = 0; length < following.size();) {
            length += shapeScalarAt(following, length).second;
            // A run of ASCII letters is one word: its first letters are no unit ("heute" no "h").
            if (length < following.size() && ascii::is_letter(following[length - 1]) && ascii::is_letter(following[length])) continue;
            lengths.push_back(length);
        }
    } else {
        lengths.push_back(following.size());
    }
    for (const size_t length : lengths) {
        const std::string_view unit = following.substr(0, length);
        const std::string text = text::concat({number, blank.empty() ? "" : " ", unit});
        if (std::optional<std::string> said = reader(text)) return ShapeWithUnit{gap + length, std::move(*said)};
    }
    return std::nullopt;
}

// Whether a digit stands past the brackets and blanks after `at` (forward), or a digit or a "+"
// past those before it: the number is one group of a telephone number written with its country
// or area code apart ("(030) 123-4567", "+49 (0) 30 12345", "+ 49 30 12345").
bool shapeDigitBeyond(std::string_view s, size_t at, bool forward) {
    const auto skipped = [](char c) { return c == '(' || c == ')' || c == '[' || c == ']' || c == ' '; };
    if (forward) {
        while (at < s.size() && (skipped(s[at]) || shapeBlankAt(s, at) > 0)) at += std::max<size_t>(1, shapeBlankAt(s, at));
        return shapeIsDigit(s, at);
    }
    while (at > 0 && skipped(s[at - 1])) --at;
    return at > 0 && (ascii::is_digit(s[at - 1]) || s[at - 1] == '+');
}

// The word that ends right before `at` after one blank, or that begins right after one blank
// from `at`: "" when there is no blank.
std::string_view shapeWordBeside(std::string_view s, size_t at, bool forward) {
    if (forward) {
        const size_t width = shapeBlankAt(s, at);
        if (width == 0) return {};
        const size_t begin = at + width;
        size_t end = begin;
        while (end < s.size() && s[end] != ' ' && shapeBlankAt(s, end) == 0) ++end;
        return s.substr(begin, end - begin);
    }
    if (at == 0 || s[at - 1] != ' ') return {};
    const size_t end = at - 1;
    size_t begin = end;
    while (begin > 0 && s[begin - 1] != ' ') --begin;
    return s.substr(begin, end - begin);
}

// The clock's words a number of minutes stands after ("21 h 05", "14h 05", "10 時 01 分").
bool shapeIsClockWord(std::string_view word) {
    static constexpr std::array<std::string_view, 12> CLOCK{"h", "H", "uhr", "Uhr", "heure", "heures", "hora", "horas",
                                                            "\u6642", "\u70B9", "\u9EDE", "baje"};
    for (const std::string_view clock : CLOCK)
        if (word == clock) return true;
    return word.size() >= 2 && word.back() == 'h' && ascii::is_digits(word.substr(0, word.size() - 1));
}

bool shapeIsDash(std::string_view word) { return word == "-" || word == "\u2013" || word == "\u2014"; }


// Whether the groups of digits between commas group thousands: a first group of one to three
// digits and every later one of three ("1,500,000"), or the Indian way, a first group of one or
// two, then groups of two and a last of three ("1,50,000", "12,34,56,789").
bool shapeCommasGroupThousands(const std::vector<std::string_view>& groups) {
    if (groups.front().empty() || groups.back().size() != 3) return false;
    const bool western = groups.front().size() <= 3 &&
                         std::all_of(groups.begin() + 1, groups.end(), [](std::string_view g) { return g.size() == 3; });
    if (western) return true;
    if (groups.size() < 3 || groups.front().size() > 2) return false;
    return std::all_of(groups.begin() + 1, groups.end() - 1, [](std::string_view g) { return g.size() == 2; });
}

// The byte length of the scalar that ends right before byte `at`.
size_t shapeWidthBefore(std::string_view s, size_t at) {
    size_t begin = at;
    while (begin > 0) {
        --begin;
        if ((static_cast<unsigned char>(s[begin]) & 0xC0) != 0x80) break;
    }
    return at - begin;
}

// The word lower-cased (ASCII) without the full stop or comma at its end ("pp." is "pp").
std::string shapeListWord(std::string_view word) {
    while (!word.empty() && (word.back() == '.' || word.back() == ',' || word.back() == ':')) word.remove_suffix(1);
    return ascii::lower(word);
}

bool shapeIsOneOf(std::string_view word, std::span<const std::string_view> words) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

// Whether a number of two groups with one comma between them ending at `end` (beginning at
// `begin`) stands in a list of numbers: a comma and another number after it ("1,5, 7"), a word
// that joins a list's last number and a number after that ("1,5 and 7"), or a word a list
// follows before it ("pages 3,17").
bool shapeInList(std::string_view s, size_t begin, size_t end, const Language& language) {
    size_t after = end;
    if (s.substr(after).starts_with(",") || s.substr(after).starts_with("\u3001")) {
        after += s[after] == ',' ? 1 : 3;
        if (const size_t width = shapeBlankAt(s, after); width > 0) after += width;
        if (shapeIsDigit(s, after)) return true;
    }
    if (const std::string_view join = shapeWordBeside(s, end, true);
        !join.empty() && shapeIsOneOf(ascii::lower(join), language.list_joins)) {
        const size_t next = static_cast<size_t>(join.data() - s.data()) + join.size();
        if (shapeIsDigit(s, next + shapeBlankAt(s, next)) && shapeBlankAt(s, next) > 0) return true;
    }
    const std::string_view head = shapeWordBeside(s, begin, false);
    return !head.empty() && shapeIsOneOf(shapeListWord(head), language.list_heads);
}
}  // namespace

void read_spaced_decimals(first_readings::Readings& readings, const Language& language) {
    if (!language.decimal) return;
    const std::string_view s = readings.sentence();
    for (size_t at = 0; at < s.size(); ++at) {
        if (!ascii::is_digit(s[at]) || (at > 0 && ascii::is_digit(s[at - 1]))) continue;
        const size_t begin = at;
        size_t end = at;
        while (shapeIsDigit(s, end)) ++end;
        at = end - 1;
        // The first group of the number: no group of digits before it ("₹37 829 655.34" is one
        // amount, not "829 655.34").
        if (end - begin > 3 || s[begin] == '0' || !shapeMayBeginAfter(shapeScalarBefore(s, begin)) || shapeGroupedBefore(s, begin) ||
            shapeDigitBeyond(s, begin, false))
            continue;
        std::string number(s.substr(begin, end - begin));
        size_t groups = 0;
        while (true) {
            const size_t width = shapeBlankAt(s, end);
            if (width == 0) break;
            size_t run = end + width;
            while (shapeIsDigit(s, run)) ++run;
            if (run - (end + width) != 3) break;
            number.append(s.substr(end + width, 3));
            end = run;
            ++groups;
        }
        at = end - 1;
        if (groups == 0 || end >= s.size() || (s[end] != ',' && s[end] != '.') || !shapeIsDigit(s, end + 1)) continue;
        size_t fraction_end = end + 1;
        while (shapeIsDigit(s, fraction_end)) ++fraction_end;
        at = fraction_end - 1;
        // Three digits after the mark that is not the language's decimal mark group thousands in
        // another writing ("1 000,500"): no decimal; nor one that goes on into more digits or marks.
        if (s[end] != language.decimal_mark && fraction_end - end - 1 == 3) continue;
        if (!shapeMayEndAt(s, fraction_end, language.unspaced) || shapeGroupedAfter(s, fraction_end)) continue;
        number += language.decimal_mark;
        number.append(s.substr(end + 1, fraction_end - end - 1));
        if (readings.taken(begin, fraction_end)) continue;
        // With the unit or currency the classes read after it.
        std::optional<ShapeWithUnit> unit = shapeReadWithUnit(language.measure, number, s, fraction_end, language.unspaced);
        Reading kind = Reading::measure;
        if (!unit) {
            unit = shapeReadWithUnit(language.money, number, s, fraction_end, language.unspaced);
            kind = Reading::money;
        }
        if (unit && !readings.taken(begin, fraction_end + unit->length)) {
            readings.add(begin, fraction_end + unit->length, {kind, number, std::move(unit->said), !language.unspaced});
            at = fraction_end + unit->length - 1;
            continue;
        }
        if (std::optional<std::string> said = language.decimal(number))
            readings.add(begin, fraction_end, {Reading::decimal, number, std::move(*said), !language.unspaced});
    }
}

void read_comma_numbers(first_readings::Readings& readings, const Language& language) {
    if (!language.cardinal || !readings.holds(',') || !readings.holds_digit()) return;
    const std::string_view s = readings.sentence();
    std::vector<std::string_view> groups;
    for (size_t at = 0; at < s.size(); ++at) {
        if (!ascii::is_digit(s[at]) || (at > 0 && ascii::is_digit(s[at - 1]))) continue;
        const size_t begin = at;
        groups.clear();
        size_t end = at;
        while (true) {
            size_t run = end;
            while (shapeIsDigit(s, run)) ++run;
            groups.push_back(s.substr(end, run - end));
            end = run;
            if (end + 1 < s.size() && s[end] == ',' && shapeIsDigit(s, end + 1)) {
                ++end;
                continue;
            }
            break;
        }
        at = end - 1;
        if (groups.size() < 2 || shapeCommasGroupThousands(groups)) continue;
        // A later group with a leading zero ("10,000,00", "3,05") writes a number's digits, not
        // a number of a list: the classes read it.
        const bool zero_led = std::any_of(groups.begin() + 1, groups.end(), [](std::string_view g) { return g.size() > 1 && g.front() == '0'; });
        // Both marks ("1,5.5", "1,500.5"), or more digits after blanks: the classes' to read.
        if (end + 1 < s.size() && s[end] == '.' && shapeIsDigit(s, end + 1)) continue;
        const char32_t before = shapeScalarBefore(s, begin);
        const bool sign = shapeIsMoneySign(before);
        if ((!sign && !shapeMayBeginAfter(before)) || shapeGroupedBefore(s, begin) || shapeGroupedAfter(s, end)) continue;
        const size_t first = sign ? begin - shapeWidthBefore(s, begin) : begin;
        if (readings.taken(first, end)) continue;
        const std::string written(s.substr(begin, end - begin));
        if (groups.size() > 2 || shapeInList(s, begin, end, language)) {
            if (sign || zero_led || !shapeMayEndAt(s, end, language.unspaced)) continue;
            std::string said;
            bool read = true;
            for (const std::string_view group : groups) {
                std::optional<std::string> number =
                    group.size() >= 2 && group.front() == '0' && language.digits ? std::optional(language.digits(group)) : language.cardinal(group);
                if (number && number->empty()) number.reset();
                if (!number) {
                    read = false;
                    break;
                }
                if (!said.empty()) said += ", ";
                said += *number;
            }
            if (read) readings.add(begin, end, {Reading::cardinal, written, std::move(said), !language.unspaced});
            continue;
        }
        if (language.decimal_mark != '.') continue;
        const std::string number = text::concat({groups[0], ".", groups[1]});
        if (sign) {
            if (!language.money || !shapeMayEndAt(s, end, language.unspaced)) continue;
            const std::string amount = text::concat({s.substr(first, begin - first), number});
            if (std::optional<std::string> said = language.money(amount))
                readings.add(first, end, {Reading::money, amount, std::move(*said), !language.unspaced});
            continue;
        }
        std::optional<ShapeWithUnit> unit = shapeReadWithUnit(language.measure, number, s, end, language.unspaced);
        Reading kind = Reading::measure;
        if (!unit) {
            unit = shapeReadWithUnit(language.money, number, s, end, language.unspaced);
            kind = Reading::money;
        }
        if (unit && !readings.taken(begin, end + unit->length)) {
            readings.add(begin, end + unit->length, {kind, number, std::move(unit->said), !language.unspaced});
            at = end + unit->length - 1;
            continue;
        }
        if (!shapeMayEndAt(s, end, language.unspaced)) continue;
        if (std::optional<std::string> said = language.decimal(number))
            readings.add(begin, end, {Reading::decimal, number, std::move(*said), !language.unspaced});
    }
}

void read_dashed_telephones(first_readings::Readings& readings, const Language& language) {
    if (!language.digits) return;
    const std::string_view s = readings.sentence();
    static constexpr std::array<std::string_view, 4> JOINERS{"-", "\u2013", "\u2014", "+"};
    const auto joiner_at = [&](size_t at) -> size_t {
        for (const std::string_view joiner : JOINERS)
            if (s.substr(at).starts_with(joiner)) return joiner.size();
        return 0;
    };
    for (size_t at = 0; at < s.size(); ++at) {
        if (!ascii::is_digit(s[at]) || (at > 0 && ascii::is_digit(s[at - 1]))) continue;
        const size_t begin = at;
        std::vector<std::string_view> groups;
        size_t end = at;
        bool plus_between = false;
        while (true) {
            size_t run = end;
            while (shapeIsDigit(s, run)) ++run;
            groups.push_back(s.substr(end, run - end));
            end = run;
            const size_t width = joiner_at(end);
            if (width == 0 || !shapeIsDigit(s, end + width)) break;
            plus_between = plus_between || s[end] == '+';
            end += width;
        }
        at = end - 1;
        // Two groups after an area code in brackets ("(030) 1234-5678", "(03)1234-5678"): the area
        // code is the number's first group, its brackets unsaid, and no range joins the two.
        size_t first = begin;
        if (groups.size() == 2 && !plus_between) {
            size_t close = begin;
            if (close > 0 && s[close - 1] == ' ') --close;
            size_t digits = close > 0 && s[close - 1] == ')' ? close - 1 : 0;
            while (digits > 0 && ascii::is_digit(s[digits - 1])) --digits;
            const size_t area = close > 0 ? close - 1 - digits : 0;
            if (digits > 0 && s[digits - 1] == '(' && area >= 2 && area <= 5 && s[digits] == '0') {
                groups.insert(groups.begin(), s.substr(digits, area));
                first = digits - 1;
            }
        }
        size_t total = 0;
        for (const std::string_view group : groups) total += group.size();
        const bool long_enough = total >= 10 || (total >= 9 && s[first == begin ? begin : first + 1] == '0');
        if (groups.size() < 3 || !long_enough) continue;
        // Nothing joins the run to more: a sign before it is a country code's ("+81 …" the class reads).
        if (!shapeMayBeginAfter(shapeScalarBefore(s, first)) || !shapeMayEndAt(s, end, language.unspaced) || readings.taken(first, end))
            continue;
        // After a country code or another group ("+1 415-555-0199"), the telephone class reads the whole.
        if (shapeGroupedBefore(s, first) || shapeDigitBeyond(s, first, false)) continue;
        std::string hyphened;
        for (const std::string_view group : groups) {
            if (!hyphened.empty()) hyphened += '-';
            hyphened += group;
        }
        std::optional<std::string> said = language.telephone && !plus_between ? language.telephone(hyphened) : std::nullopt;
        if (!said) {
            std::string groups_said;
            for (const std::string_view group : groups) {
                if (!groups_said.empty()) groups_said += ", ";
                groups_said += language.digits(group);
            }
            said = std::move(groups_said);
        }
        readings.add(first, end, {Reading::telephone, std::string(s.substr(first, end - first)), std::move(*said), !language.unspaced});
    }
}

void read_blank_telephones(first_readings::Readings& readings, const Language& language) {
    if (!language.telephone || language.unspaced) return;
    const std::string_view s = readings.sentence();
    for (size_t at = 0; at < s.size(); ++at) {
        if (!ascii::is_digit(s[at]) || (at > 0 && ascii::is_digit(s[at - 1]))) continue;
        const size_t begin = at;
        // Digits, with full stops or commas between two of them and single blanks between groups.
        size_t end = at, blanks = 0;
        while (true) {
            while (shapeIsDigit(s, end) || ((s[end] == '.' || s[end] == ',') && end > begin && shapeIsDigit(s, end + 1))) ++end;
            const size_t width = shapeBlankAt(s, end);
            if (width == 0 || !shapeIsDigit(s, end + width)) break;
            end += width;
            ++blanks;
        }
        at = end - 1;
        if (blanks == 0 || !shapeMayBeginAfter(shapeScalarBefore(s, begin)) || !shapeMayEndAt(s, end, false)) continue;
        if (shapeDigitBeyond(s, begin, false) || shapeDigitBeyond(s, end, true)) continue;
        const std::string_view run = s.substr(begin, end - begin);
        if (number_blanks::blanks_join_one_number(run, number_blanks::SPACES, language.indian_groups) &&
            run.find_first_of(".,") == std::string_view::npos)
            continue;
        if (readings.taken(begin, end)) continue;
        // The telephone class reads its groups apart by plain spaces.
        std::string plain;
        for (size_t i = 0; i < run.size(); ++i) {
            const size_t width = shapeBlankAt(run, i);
            plain += width > 0 ? ' ' : run[i];
            if (width > 0) i += width - 1;
        }
        if (std::optional<std::string> said = language.telephone(plain)) {
            readings.add(begin, end, {Reading::telephone, plain, std::move(*said)});
            continue;
        }
        // Else each group is a number of its own ("1,520 014"): read alone, as the sentence search
        // reads it, so that the grammars never join the groups.
        // Only where a group holds a mark ("1,520 014": a date's "5 2024" is the date class's), the
        // decimal or cardinal class reads every group, and no unit or currency after the last one
        // takes it ("3,14 5 €").
        if (!language.cardinal || run.find_first_of(".,") == std::string_view::npos) continue;
        std::vector<Stretch> groups;
        for (size_t from = begin; from < end;) {
            size_t to = from;
            while (to < end && shapeBlankAt(s, to) == 0) ++to;
            const std::string_view group = s.substr(from, to - from);
            if (group.size() >= 2 && group.front() == '0' && ascii::is_digits(group) && language.digits && language.leading_zeros)
                groups.push_back({from, to, {Reading::other, std::string(group), language.digits(group)}});
            else if (std::optional<std::string> decimal = group.find_first_of(".,") != std::string_view::npos && language.decimal
                                                             ? language.decimal(group) : std::nullopt)
                groups.push_back({from, to, {Reading::decimal, std::string(group), std::move(*decimal)}});
            else if (std::optional<std::string> said = language.cardinal(group))
                groups.push_back({from, to, {Reading::cardinal, std::string(group), std::move(*said)}});
            else
                break;
            from = to < end ? to + shapeBlankAt(s, to) : to;
        }
        if (groups.empty() || groups.back().end != end) continue;
        const std::string_view tail = s.substr(groups.back().begin, end - groups.back().begin);
        if (shapeReadWithUnit(language.measure, tail, s, end, false) || shapeReadWithUnit(language.money, tail, s, end, false)) continue;
        for (Stretch& group : groups) readings.add(group.begin, group.end, std::move(group.piece));
    }
}

void read_leading_zeros(first_readings::Readings& readings, const Language& language) {
    if (!language.digits || !language.leading_zeros) return;
    const std::string_view s = readings.sentence();
    for (size_t at = 0; at < s.size(); ++at) {
        if (s[at] != '0' || (at > 0 && ascii::is_digit(s[at - 1]))) continue;
        const size_t begin = at;
        size_t end = at;
        while (shapeIsDigit(s, end)) ++end;
        at = end - 1;
        if (end - begin < 2) continue;
        if (!shapeMayBeginAfter(shapeScalarBefore(s, begin)) || !shapeMayEndAt(s, end, language.unspaced)) continue;
        if (shapeGroupedBefore(s, begin) || shapeGroupedAfter(s, end) || readings.taken(begin, end)) continue;
        if (shapeDigitBeyond(s, end, true) || shapeDigitBeyond(s, begin, false)) continue;
        // Minutes after the clock's word, a number of a range, an ordinal's number after 第 or a
        // count before its counter after a blank ("10 時 01 分") are the classes' to read.
        const std::string_view before = shapeWordBeside(s, begin, false), after = shapeWordBeside(s, end, true);
        if (shapeIsClockWord(before) || shapeIsDash(before) || shapeIsDash(after)) continue;
        if (shapeScalarBefore(s, begin) == U'\u7B2C') continue;
        // Two digits before an ideograph are a date's, a time's or a count's ("08月", "05日",
        // "01 分"); longer numbers keep their zeros before a counter too ("007号室").
        const bool before_ideograph = shapeIsIdeograph(shapeScalarAt(s, end).first) || (!after.empty() && shapeIsIdeograph(shapeScalarAt(after, 0).first));
        if (language.unspaced && before_ideograph && end - begin <= 2) continue;
        const std::string_view run = s.substr(begin, end - begin);
        // A unit or currency after it: the measure or money class reads the two ("05 km").
        if (shapeReadWithUnit(language.measure, run, s, end, language.unspaced) ||
            shapeReadWithUnit(language.money, run, s, end, language.unspaced))
            continue;
        readings.add(begin, end, {Reading::other, std::string(run), language.digits(run), !language.unspaced});
    }
}

}  // namespace veve::tn::number_shapes
