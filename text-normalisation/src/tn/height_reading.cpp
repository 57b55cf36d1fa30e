#include "tn/height_reading.h"

#include "ascii.h"
#include "text.h"

#include <array>
#include <optional>
#include <string>

namespace veve::tn::height_reading {
namespace {

using first_readings::Readings;
using first_readings::Word;

constexpr std::array<std::string_view, 3> HEIGHT_FOOT_MARKS{"'", "\u2019", "\u2032"};
// "''" is two foot marks written for one inch mark.
constexpr std::array<std::string_view, 4> HEIGHT_INCH_MARKS{"''", "\"", "\u201D", "\u2033"};

// The mark of `marks` written at `at`, or none.
template <size_t N>
std::optional<std::string_view> height_mark_at(std::string_view s, size_t at, const std::array<std::string_view, N>& marks) {
    for (const std::string_view mark : marks)
        if (s.substr(at).starts_with(mark)) return mark;
    return std::nullopt;
}

size_t height_digits_end(std::string_view s, size_t at, size_t end) {
    while (at < end && ascii::is_digit(s[at])) ++at;
    return at;
}

// Whether nothing of a word follows `at` before `end`: only the marks that end a clause or
// close a bracket, a hyphen that joins a compound ("65\"-Fernseher"), or, where words touch, a
// character that is no ASCII letter or digit.
bool height_ends_word(std::string_view s, size_t at, size_t end, bool unspaced) {
    if (unspaced) return at >= end || !ascii::is_alphanumeric(s[at]);
    if (at + 1 < end && s[at] == '-' && ascii::is_letter(s[at + 1])) return true;
    for (; at < end; ++at)
        if (s[at] != '.' && s[at] != ',' && s[at] != ';' && s[at] != ':' && s[at] != '!' && s[at] != '?' && s[at] != ')' &&
            s[at] != ']')
            return false;
    return true;
}

bool height_ends_a_word(char c) {
    return ascii::is_alphanumeric(c) || c == '.' || c == ',' || c == ';' || c == ':' || c == '!' || c == '?' || c == ')' ||
           c == ']' || c == '%';
}

// Whether a straight mark at `at` would close a quotation opened before it in the sentence. The
// same marks before it are taken in order: one that no word's end stands before, or that
// something other than a blank or a mark that closes follows, opens a quotation ('a: "1"',
// '="UTF-8"', "\h'-04'", a backquote for the apostrophe: "`stty 0'"); any other closes the one
// open. An apostrophe between two letters is a word's ("it's"), and a mark between two digits a
// height's ("6'2").
bool height_closes_quotation(std::string_view s, size_t at, char mark) {
    bool open = false;
    for (size_t k = 0; k < at; ++k) {
        if (mark == '\'' && s[k] == '`') {
            open = true;
            continue;
        }
        if (s[k] != mark) continue;
        const char before = k > 0 ? s[k - 1] : ' ', after = k + 1 < s.size() ? s[k + 1] : ' ';
        if (mark == '\'' && ascii::is_letter(before) && ascii::is_letter(after)) continue;
        if (ascii::is_digit(before) && ascii::is_digit(after)) continue;
        open = !height_ends_a_word(before) || (after != ' ' && !height_ends_a_word(after)) || ascii::is_alphanumeric(after);
    }
    return open;
}

// Whether the mark at `at` may be a foot's or an inch's standing alone after its number: a prime,
// or a straight mark that closes no quotation (the curly marks close quotations and words).
bool height_lone_mark(std::string_view s, size_t at, std::string_view mark) {
    if (mark == "\u2032" || mark == "\u2033") return true;
    if (mark == "'" || mark == "\"") return !height_closes_quotation(s, at, mark.front());
    return false;
}

// The feet and inches at `at`, where a number of feet begins; the end of what was read and the
// words said, or none.
std::optional<std::pair<size_t, std::string>> height_at(std::string_view s, size_t at, size_t end, const Language& language) {
    const size_t feet_end = height_digits_end(s, at, end);
    if (feet_end == at || feet_end - at > 3) return std::nullopt;
    const std::string_view feet = s.substr(at, feet_end - at);
    if (const std::optional<std::string_view> mark = height_mark_at(s.substr(0, end), feet_end, HEIGHT_FOOT_MARKS);
        mark && !height_mark_at(s.substr(0, end), feet_end, HEIGHT_INCH_MARKS)) {
        const size_t inches_begin = feet_end + mark->size();
        const size_t inches_end = height_digits_end(s, inches_begin, end);
        const std::string_view inches = s.substr(inches_begin, inches_end - inches_begin);
        if (!inches.empty()) {
            // Inches below twelve, with their mark or at the word's end.
            if (inches.size() > 2 || *ascii::parse_uint32(inches) > 11 || feet.size() > 2) return std::nullopt;
            size_t read_end = inches_end;
            if (const std::optional<std::string_view> inch = height_mark_at(s.substr(0, end), inches_end, HEIGHT_INCH_MARKS))
                read_end += inch->size();
            if (!height_ends_word(s, read_end, end, language.unspaced)) return std::nullopt;
            std::optional<std::string> said;
            if (!language.foot.empty() && language.cardinal) {
                const std::optional<std::string> a = language.cardinal(feet), b = language.cardinal(inches);
                if (a && b) said = text::concat({*a, " ", language.foot, " ", *b});
            } else if (language.feet && language.inches) {
                const std::optional<std::string> a = language.feet(feet), b = language.inches(inches);
                if (a && b) said = text::concat({*a, " ", *b});
            }
            if (!said) return std::nullopt;
            return std::pair{read_end, *said};
        }
        if (!language.feet || !height_lone_mark(s, feet_end, *mark) || !height_ends_word(s, inches_begin, end, language.unspaced))
            return std::nullopt;
        if (const std::optional<std::string> said = language.feet(feet)) return std::pair{inches_begin, *said};
        return std::nullopt;
    }
    const std::optional<std::string_view> inch = height_mark_at(s.substr(0, end), feet_end, HEIGHT_INCH_MARKS);
    if (!inch || !language.inches || !height_lone_mark(s, feet_end, *inch) ||
        !height_ends_word(s, feet_end + inch->size(), end, language.unspaced))
        return std::nullopt;
    if (const std::optional<std::string> said = language.inches(feet)) return std::pair{feet_end + inch->size(), *said};
    return std::nullopt;
}

}  // namespace

void read(Readings& readings, const Language& language) {
    // Every mark read here is an apostrophe, a quotation mark or a prime (U+2019, U+201D, U+2032,
    // U+2033 begin with 0xE2).
    if (!readings.holds_digit() || (!readings.holds('\'') && !readings.holds('"') && !readings.holds('\xE2'))) return;
    const std::string_view s = readings.sentence();
    for (const Word& word : readings.words()) {
        // The number begins the word's core, or where words touch, any run of digits in it.
        const size_t from = language.unspaced ? word.begin : word.core_begin;
        const size_t last = language.unspaced ? word.end : from + 1;
        for (size_t at = from; at < last && at < word.end; ++at) {
            if (!ascii::is_digit(s[at]) || (at > word.begin && language.unspaced &&
                                            (ascii::is_alphanumeric(s[at - 1]) || s[at - 1] == '.' || s[at - 1] == ',')))
                continue;
            const std::optional<std::pair<size_t, std::string>> height = height_at(s, at, word.end, language);
            if (!height) continue;
            if (!readings.taken(at, height->first))
                readings.add(at, height->first, {Reading::measure, std::string(s.substr(at, height->first - at)), height->second});
            at = height->first;
        }
    }
}

}  // namespace veve::tn::height_reading
