#include "tn/first_readings.h"

#include "tn/number_shapes.h"

#include "ascii.h"
#include "text.h"
#include "tn/abbreviation_reading.h"
#include "tn/currency_reading.h"
#include "tn/english_date_reading.h"
#include "tn/fraction_shape.h"
#include "tn/height_reading.h"
#include "tn/tilde_reading.h"
#include "tn/glued_units.h"
#include "tn/scaled_money.h"
#include "tn/number_shapes.h"
#include "tn/rate_reading.h"
#include "tn/roman_reading.h"
#include "tn/sign_readings.h"
#include "tn/slash_readings.h"
#include "tn/unit_words.h"

#include "platform/foundation/Text.h"

#include <algorithm>
#include <array>

namespace veve::tn::first_readings {
namespace {

using platform::foundation::Text;

constexpr std::string_view OPENING[] = {"(",      "[",      "{",      "\"",     "'",      "\u00BF", "\u00A1", "\u00AB",
                                        "\u201E", "\u201C", "\u2018", "\u201A", "\u2039", "\u00BB", "\u203A", "\u2014",
                                        "\u2026"};
constexpr std::string_view CLOSING[] = {".",      ",",      ";",      ":",      "!",      "?",      ")",      "]",
                                        "}",      "\"",     "'",      "\u00BB", "\u201C", "\u201D", "\u2019", "\u2026",
                                        "\u203A", "\u2018", "\u00AB", "\u2039", "\u2014",
                                        "\u0964", "\u0965", "\u3002", "\u3001", "\uFF01", "\uFF1F", "\uFF0C", "\uFF1B",
                                        "\uFF1A"};
// The marks after which a new clause begins.
constexpr std::string_view CLAUSE_ENDS[] = {".", "!", "?", ";", "\u0964", "\u3002", "\uFF01", "\uFF1F"};

// The bytes that begin (or end) one of the marks.
template <size_t N>
constexpr std::array<bool, 256> edge_bytes(const std::string_view (&marks)[N], bool last) {
    std::array<bool, 256> bytes{};
    for (const std::string_view mark : marks) bytes[static_cast<unsigned char>(last ? mark.back() : mark.front())] = true;
    return bytes;
}
constexpr std::array<bool, 256> OPENING_FIRST = edge_bytes(OPENING, false);
constexpr std::array<bool, 256> CLOSING_LAST = edge_bytes(CLOSING, true);

// A dash or an ellipsis alone is a word of its own ("Mon — Fri"): a mark only at the edge of a
// word with more in it ("—5").
bool stands_alone(std::string_view mark, std::string_view text) {
    return mark.size() == text.size() && (mark == "\u2014" || mark == "\u2026");
}

// A word's first (last) byte is looked at before any mark: most words start and end with none.
size_t mark_at_start(std::string_view text) {
    if (text.empty() || !OPENING_FIRST[static_cast<unsigned char>(text.front())]) return 0;
    for (const std::string_view mark : OPENING)
        if (text.front() == mark.front() && text.starts_with(mark)) return stands_alone(mark, text) ? 0 : mark.size();
    return 0;
}

size_t mark_at_end(std::string_view text) {
    if (text.empty() || !CLOSING_LAST[static_cast<unsigned char>(text.back())]) return 0;
    for (const std::string_view mark : CLOSING)
        if (text.back() == mark.back() && text.ends_with(mark)) return mark == "\u2014" && mark.size() == text.size() ? 0 : mark.size();
    return 0;
}

// The digits at the start of the text.
std::string_view leading_digits(std::string_view text) {
    size_t n = 0;
    while (n < text.size() && ascii::is_digit(text[n])) ++n;
    return text.substr(0, n);
}

bool is_capitalised_name(std::string_view word) {
    if (word.empty()) return false;
    size_t offset = 0;
    const char32_t first = Text::nextScalar(word, offset);
    if (!Text::isLetter(first) || !Text::isUppercase(word.substr(0, offset))) return false;
    while (offset < word.size())
        if (!Text::isLetter(Text::nextScalar(word, offset))) return false;
    return true;
}

// A score "N:M" or "N-M" (or with a dash) at the start of the text, of one to three digits on
// each side: its length, the two sides and the mark between them.
struct ScoreShape {
    size_t size = 0;
    std::string_view left, mark, right;
};

constexpr std::string_view SCORE_MARKS[] = {":", "-", "\u2013", "\u2014"};

std::optional<ScoreShape> score_at(std::string_view text) {
    const std::string_view left = leading_digits(text);
    if (left.empty() || left.size() > 3) return std::nullopt;
    for (const std::string_view mark : SCORE_MARKS) {
        if (!text.substr(left.size()).starts_with(mark)) continue;
        const std::string_view right = leading_digits(text.substr(left.size() + mark.size()));
        if (right.empty() || right.size() > 3) return std::nullopt;
        return ScoreShape{left.size() + mark.size() + right.size(), left, mark, right};
    }
    return std::nullopt;
}

// Whether the byte at `at` may not stand right next to a number written on its own: a digit or
// a mark that would join it to another ("1.2:0", "2:0:1").
bool joins_number(std::string_view text, size_t at) {
    if (at >= text.size()) return false;
    const char c = text[at];
    return ascii::is_digit(c) || c == ':' || c == '.' || c == ',' || c == '-' || c == '/';
}

bool ends_with_one_of(std::string_view text, Words words) {
    return std::any_of(words.begin(), words.end(), [text](std::string_view w) { return !w.empty() && text.ends_with(w); });
}

bool starts_with_one_of(std::string_view text, Words words) {
    return std::any_of(words.begin(), words.end(), [text](std::string_view w) { return !w.empty() && text.starts_with(w); });
}

// Whether the words right before the score at `index` are two sides: a name, a word of a match
// ("gegen", "vs") or a dash, and a name ("Bayern gegen Dortmund", "Bayern – Dortmund"), or two
// names joined by a dash in one word ("Bayern–Dortmund"; by a hyphen only before a colon, as
// names are hyphened too).
bool after_two_sides(const Readings& readings, size_t index, Words versus, bool colon) {
    const std::vector<Word>& all = readings.words();
    if (index == 0 || readings.ends_clause(index - 1)) return false;
    const std::string_view last = readings.core(all[index - 1]);
    for (const std::string_view dash : {std::string_view("\u2013"), std::string_view("\u2014"), std::string_view("-")}) {
        const size_t at = last.find(dash);
        if (at == std::string_view::npos || (dash == "-" && !colon)) continue;
        if (is_capitalised_name(last.substr(0, at)) && is_capitalised_name(last.substr(at + dash.size()))) return true;
    }
    if (index < 3 || readings.ends_clause(index - 2) || readings.ends_clause(index - 3)) return false;
    const std::string_view between = readings.core(all[index - 2]);
    const bool joined = between == "\u2013" || between == "\u2014" || between == "-" || is_one_of(readings.lowered(index - 2), versus);
    return joined && is_capitalised_name(last) && is_capitalised_name(readings.core(all[index - 3]));
}

// Whether the score at `index` stands between two capitalised words, or after two.
bool between_names(const Readings& readings, size_t index) {
    const std::vector<Word>& all = readings.words();
    return index > 0 && index + 1 < all.size() && !readings.ends_clause(index - 1) &&
           is_capitalised_name(readings.core(all[index - 1])) && is_capitalised_name(readings.core(all[index + 1]));
}

bool after_names(const Readings& readings, size_t index) {
    const std::vector<Word>& all = readings.words();
    return index > 1 && !readings.ends_clause(index - 1) && !readings.ends_clause(index - 2) &&
           is_capitalised_name(readings.core(all[index - 1])) && is_capitalised_name(readings.core(all[index - 2]));
}

// The words that join the last of a series of scores to the one before ("6-4, 3-6 und 7-5").
constexpr std::string_view SERIES_JOINERS[] = {"and", "und", "y", "e", "et", "aur", "or", "oder", "o", "ou"};

std::string said_score(const ScoreShape& shape, const ScoreWords& words) {
    const std::optional<std::string> left = words.cardinal(shape.left), right = words.cardinal(shape.right);
    if (!left || !right) return {};
    return words.to.empty() ? text::concat({*left, " ", *right}) : text::concat({*left, " ", words.to, " ", *right});
}

// A number of a ratio: up to seven digits, or, where `grouped`, one to three digits and groups
// of three after a full stop or a comma, all the same mark, the last "000" ("25.000", "50,000":
// a scale's round number, where "1:23.456" is a lap's time).
bool is_ratio_number(std::string_view part, bool grouped) {
    const std::string_view first = leading_digits(part);
    if (first.empty() || first.size() > 7) return false;
    if (first.size() == part.size()) return true;
    if (!grouped || first.size() > 3 || !part.ends_with("000")) return false;
    const char mark = part[first.size()];
    if (mark != '.' && mark != ',') return false;
    for (size_t at = first.size(); at < part.size(); at += 4)
        if (part[at] != mark || at + 4 > part.size() || leading_digits(part.substr(at + 1, 3)).size() != 3) return false;
    return true;
}

// The numbers joined by colons ("3", "1" of "3:1"; "1", "2", "3" of "1:2:3"): two or three, each
// a ratio's number, only the second of two grouped ("1:25.000"); none where the text is anything
// else, or a standard's number and its year ("ISO 8601:2004", "9899:2011").
std::optional<std::vector<std::string_view>> colon_parts(std::string_view text) {
    if (text.find(':') == std::string_view::npos) return std::nullopt;
    std::vector<std::string_view> parts = ascii::split(text, ':');
    if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
    for (size_t i = 0; i < parts.size(); ++i)
        if (!is_ratio_number(parts[i], parts.size() == 2 && i == 1)) return std::nullopt;
    const auto year = [](std::string_view part) { return part.size() == 4 && (part.starts_with("19") || part.starts_with("20")); };
    if (parts.size() == 2 && parts[0].size() >= 3 && year(parts[1])) return std::nullopt;
    return parts;
}

// Whether a clock or a length of time could show the numbers: an hour of one or two digits up
// to 24 (24 only on the hour) and minutes of two digits under 60, or, of three numbers, minutes
// and seconds so after any hours ("10:30:15", "100:00:00").
bool could_be_clock(const std::vector<std::string_view>& parts) {
    const auto under_sixty = [](std::string_view part) { return part.size() == 2 && ascii::is_digits(part) && part < "60"; };
    if (!std::all_of(parts.begin() + 1, parts.end(), under_sixty)) return false;
    if (parts.size() == 3) return ascii::is_digits(parts.front()) && parts.front().size() <= 3;
    const std::string_view hour = parts.front();
    if (hour.size() > 2 || !ascii::is_digits(hour)) return false;
    return hour.size() == 1 || hour < "24" || (hour == "24" && parts[1] == "00");
}

// The ratio said: each number with `to` between ("drei zu eins"), none where the cardinal reads
// one of them not.
std::string said_ratio(const std::vector<std::string_view>& parts, const ScoreWords& words, std::string_view to) {
    std::string said;
    for (std::string_view part : parts) {
        // A leading zero says nothing in a ratio ("24:05" twenty four to five).
        while (part.size() > 1 && part.front() == '0') part.remove_prefix(1);
        const std::optional<std::string> number = words.cardinal(part);
        if (!number) return {};
        if (!said.empty()) said += to.empty() ? std::string(" ") : text::concat({" ", to, " "});
        said += *number;
    }
    return said;
}

// Whether one of `before` stands up to three words before the word at `index`, or one of
// `after` up to two after it, in its clause and with no other number between.
bool word_near(const Readings& readings, size_t index, Words before, Words after) {
    const std::vector<Word>& all = readings.words();
    for (size_t back = 1; back <= 3 && back <= index; ++back) {
        if (readings.ends_clause(index - back) || (back > 1 && ascii::contains_digit(readings.core(all[index - back + 1])))) break;
        if (is_one_of(readings.lowered(index - back), before)) return true;
    }
    for (size_t ahead = 1; ahead <= 2 && index + ahead < all.size() && !readings.ends_clause(index + ahead - 1); ++ahead) {
        if (ahead > 1 && ascii::contains_digit(readings.core(all[index + ahead - 1]))) break;
        if (is_one_of(readings.lowered(index + ahead), after)) return true;
    }
    return false;
}

// Numbers joined by colons standing as a word ("3:1", "16:9", "1:50000"): a ratio or a score
// where no clock shows them, or where a word of a ratio or a score points to one, else left to
// the time class.
void read_colon_word(Readings& readings, size_t index, const std::vector<std::string_view>& parts, const ScoreWords& words) {
    const std::vector<Word>& all = readings.words();
    const Word& word = all[index];
    // Hours with their clock word after them ("10:30 Uhr") are a time.
    if (index + 1 < all.size() && word.core_end == word.end && is_one_of(readings.lowered(index + 1), words.not_before)) return;
    const bool clock = could_be_clock(parts);
    // Hours, minutes and seconds ("10:30:15") are a time or a length of time whatever the words.
    if (clock && parts.size() == 3) return;
    const bool near = word_near(readings, index, words.before, words.after) ||
                      word_near(readings, index, words.ratio_before, words.ratio_after) ||
                      (parts.size() == 2 && after_two_sides(readings, index, words.versus, true));
    // A book's chapter and verse ("John 3:16", "Matthäus 28:19"): the two numbers one after the
    // other, where no word of a score or a ratio stands near.
    if (!near && parts.size() == 2 && index > 0 && !readings.ends_clause(index - 1) &&
        is_one_of(readings.lowered(index - 1), words.books) && is_capitalised_name(readings.core(all[index - 1]))) {
        const std::string said = said_ratio(parts, words, {});
        if (!said.empty()) readings.add(word.core_begin, word.core_end, {Reading::score, std::string(readings.core(word)), said});
        return;
    }
    bool ratio = false;
    if (index > 0 && is_one_of(readings.lowered(index - 1), words.not_after)) {
        // After a word of the clock ("at", "um", "until") a clock's shape is a time ("um 16:10"),
        // but right after a word of a ratio and a word that joins the two ("im Verhältnis von
        // 16:10", "diluted at 1:10") or right before a word of a ratio ("about 1:34 odds"); an hour and two digits no clock shows are a time mistyped
        // ("until 24:05") unless a word of a ratio or score says otherwise; other numbers are a
        // ratio still ("about 3:1").
        const bool hour_and_minutes = parts.size() == 2 && parts[0].size() <= 2 && ascii::is_digits(parts[0]) &&
                                      (parts[0].size() == 1 || parts[0] <= "24") && parts[1].size() == 2;
        if (clock)
            ratio = (index > 1 && is_one_of(readings.lowered(index - 1), words.ratio_joiners) && !readings.ends_clause(index - 2) &&
                     is_one_of(readings.lowered(index - 2), words.ratio_before)) ||
                    (index + 1 < all.size() && !readings.ends_clause(index) && is_one_of(readings.lowered(index + 1), words.ratio_after));
        else
            ratio = !hour_and_minutes || near;
    } else {
        ratio = !clock || near;
    }
    if (!ratio) return;
    const std::string said = said_ratio(parts, words, words.to);
    if (!said.empty()) readings.add(word.core_begin, word.core_end, {Reading::score, std::string(readings.core(word)), said});
}

// The numbers joined by colons at the start of the text, where words touch ("3:1で", "1:50000的"):
// the bytes they take and the numbers; none where they are no ratio's.
std::optional<std::pair<size_t, std::vector<std::string_view>>> colon_run_at(std::string_view text) {
    size_t end = 0;
    while (end < text.size() &&
           (ascii::is_digit(text[end]) ||
            ((text[end] == ':' || text[end] == '.' || text[end] == ',') && end + 1 < text.size() && ascii::is_digit(text[end + 1]))))
        ++end;
    std::optional<std::vector<std::string_view>> parts = colon_parts(text.substr(0, end));
    if (!parts) return std::nullopt;
    return std::make_pair(end, std::move(*parts));
}

// A version's parts, "4", "1", "2" of "4.1.2"; none unless the whole text is digits and full
// stops with digits on both sides of each.
std::optional<std::vector<std::string_view>> version_parts(std::string_view text) {
    // Most number runs of writing without spaces hold no full stop: no parts to cut them into.
    if (text.find('.') == std::string_view::npos) return std::nullopt;
    std::vector<std::string_view> parts = ascii::split(text, '.');
    if (parts.size() < 2) return std::nullopt;
    for (const std::string_view part : parts)
        if (!ascii::is_digits(part) || part.size() > 6) return std::nullopt;
    return parts;
}

// Day, month and a year of two or four digits ("4.1.24"), or groups of thousands ("1.234.567").
bool is_date_or_grouping(const std::vector<std::string_view>& parts) {
    const bool grouping = parts.front().size() <= 3 &&
                          std::all_of(parts.begin() + 1, parts.end(), [](std::string_view p) { return p.size() == 3; });
    if (grouping) return true;
    if (parts.size() != 3 || parts[0].size() > 2 || parts[1].size() > 2) return false;
    const int day = std::stoi(std::string(parts[0])), month = std::stoi(std::string(parts[1]));
    return day >= 1 && day <= 31 && month >= 1 && month <= 12 && (parts[2].size() == 2 || parts[2].size() == 4);
}

// The words after which a dotted number of four parts stays an internet address, in every
// language: a network's words, and the little words no program is named by ("to", "at", "von").
constexpr std::string_view ADDRESS_BEFORE[] = {
    "ip", "ips", "ipv4", "address", "addresses", "addr", "adresse", "adressen", "ip-adresse", "direccion", "server",
    "servers", "serveur", "servidor", "host", "hosts", "hostname", "gateway", "router", "dns", "nameserver", "ping",
    "proxy", "subnet", "netmask", "mask", "node", "peer", "interface", "inet", "localhost", "connect", "reach", "to",
    "at", "from", "via", "on", "of", "is", "and", "or", "with", "by", "for", "in", "into", "as", "than", "the", "a",
    "an", "use", "using", "set", "an", "auf", "von", "zu", "ist", "und", "oder", "mit", "nach", "bei", "die", "der",
    "das", "den", "dem", "ein", "eine", "en", "de", "desde", "es", "y", "o", "con", "por", "para", "la", "el", "los",
    "las", "un", "una", "et", "ou", "avec", "par", "pour", "vers", "sur", "le", "les", "l", "du", "des", "une", "est",
    "dans"};

// A program's or a product's name ("dpkg", "Firefox", "libc6", "g++"): a letter, then letters,
// digits and the marks names are written with.
bool is_program_name(std::string_view word) {
    return word.size() >= 2 && ascii::is_letter(word.front()) && std::all_of(word.begin(), word.end(), [](char c) {
               return ascii::is_alphanumeric(c) || c == '+' || c == '-' || c == '_';
           });
}

// Whether the dotted number of the word at `index` (or where words touch, the run at `begin`) is
// named a version by the word before it: one of the version words, or a program's name that no
// address is written after ("dpkg 1.4.1.17", not "IP 192.168.1.10" or "to 10.0.0.1"), whose
// parts are a version's: one or two digits each, the first no private network's 10. Groups of
// thousands ("gab 2.500.000.000") and dates are never a version named so. The number is
// [begin, end).
bool named_version(const Readings& readings, size_t index, size_t begin, size_t end, Words version_words) {
    const std::optional<std::vector<std::string_view>> parts = version_parts(readings.sentence().substr(begin, end - begin));
    if (!parts || is_date_or_grouping(*parts)) return false;
    const std::vector<Word>& all = readings.words();
    const std::string_view s = readings.sentence();
    std::string_view name;
    if (begin > all[index].begin) {
        // Where words touch, the name ends right before the number, a space or a letter apart.
        size_t letters = begin;
        while (letters > all[index].begin && static_cast<unsigned char>(s[letters - 1]) < 0x80 && s[letters - 1] != ' ') --letters;
        name = s.substr(letters, begin - letters);
    } else {
        if (index == 0 || readings.ends_clause(index - 1) || all[index - 1].core_end != all[index - 1].end) return false;
        name = readings.core(all[index - 1]);
        // Where words touch, the name ends the word before ("更新dpkg").
        size_t latin = name.size();
        while (latin > 0 && static_cast<unsigned char>(name[latin - 1]) < 0x80) --latin;
        name.remove_prefix(latin);
    }
    const std::string lowered = text::lowercase(name);
    if (is_one_of(lowered, version_words)) return true;
    const bool version_parts_only = parts->front() != "10" && std::all_of(parts->begin(), parts->end(), [](std::string_view p) { return p.size() <= 2; });
    return version_parts_only && is_program_name(name) && !is_one_of(lowered, ADDRESS_BEFORE);
}

// Four parts of one to three digits: an internet address, which its own class reads.
bool is_address(const std::vector<std::string_view>& parts) {
    return parts.size() == 4 && std::all_of(parts.begin(), parts.end(), [](std::string_view p) { return p.size() <= 3; });
}

std::string said_version(const std::vector<std::string_view>& parts, bool with_v, const VersionWords& words) {
    std::string out;
    if (with_v) out = words.v;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!out.empty()) out += i > 0 ? text::concat({" ", words.point, " "}) : " ";
        if (parts[i].size() > 1 && parts[i].front() == '0') {
            out += words.digits(parts[i]);
        } else {
            const std::optional<std::string> said = words.cardinal(parts[i]);
            if (!said) return {};
            out += *said;
        }
    }
    return out;
}

// Whether the text is a number's end: a digit, or an ordinal's point after one ("3.").
bool ends_number(std::string_view text) {
    if (text.ends_with('.')) text.remove_suffix(1);
    return !text.empty() && ascii::is_digit(text.back());
}

std::string without_point(std::string_view text) {
    if (text.ends_with('.')) text.remove_suffix(1);
    return text::lowercase(text);
}

// A number a hyphen joins into a range: one to four digits with no leading zero, with an
// ordinal's point where the language reads one ("3.-5. Mai").
bool hyphened_number(std::string_view text, bool pointed) {
    if (pointed && text.ends_with('.')) text.remove_suffix(1);
    return !text.empty() && text.size() <= 4 && ascii::is_digits(text) && (text.size() == 1 || text.front() != '0');
}

// A name of letters, or of parts of letters joined by hyphens each beginning with a capital
// ("COVID", "Covid", "SARS-CoV"), or a word of two letters or more written in lower case
// ("covid").
bool is_hyphened_name(std::string_view letters) {
    if (letters.size() >= 2 && ascii::is_letters(letters) && ascii::is_lower(letters.front())) return true;
    for (const std::string_view part : ascii::split(letters, '-'))
        if (part.empty() || !ascii::is_upper(part.front()) || !ascii::is_letters(part)) return false;
    return true;
}

// The name with a space for each hyphen ("SARS CoV").
std::string apart_at_hyphens(std::string_view name) {
    std::string out(name);
    std::replace(out.begin(), out.end(), '-', ' ');
    return out;
}

// A money range's sign before its first number, and what is said for each number.
struct MoneyRange {
    std::string_view sign;
    std::string first, last;
};

std::optional<MoneyRange> money_range(std::string_view left, std::string_view right, const RangeDashes& dashes) {
    if (!dashes.money || !dashes.cardinal || right.empty() || !ascii::is_digits(right)) return std::nullopt;
    size_t digits = left.size();
    while (digits > 0 && ascii::is_digit(left[digits - 1])) --digits;
    if (digits == 0 || digits == left.size() || ascii::contains_digit(left.substr(0, digits))) return std::nullopt;
    const std::string_view sign = left.substr(0, digits);
    if (!dashes.money(left)) return std::nullopt;
    const std::optional<std::string> first = dashes.cardinal(left.substr(digits));
    const std::optional<std::string> last = dashes.money(text::concat({sign, right}));
    if (!first || !last) return std::nullopt;
    return MoneyRange{sign, *first, *last};
}

// Numbers of three digits or more whose second is not above the first, right after a name or
// capitals, are a model's or a standard's parts ("Boeing 747-400", "ISO 9001-2015"), no range;
// elsewhere they may be years counted down ("384-322 v. Chr.").
// So is a short part of one or two digits after such a number ("ISO 8859-1", "IEC 61131-3",
// "Boeing 737-8"), unless the number is a year and the part its end written short ("Saison
// 2019-20", "1990-95").
bool model_parts(std::string_view left, std::string_view right) {
    if (!ascii::is_digits(left) || !ascii::is_digits(right) || left.size() < 3 || left.size() > 6 || right.size() > 6 ||
        right.front() == '0')
        return false;
    const long long first = std::stoll(std::string(left)), second = std::stoll(std::string(right));
    if (right.size() <= 2) return !(left.size() == 4 && right.size() == 2 && first >= 1000 && first <= 2099);
    return right.size() + 1 >= left.size() && second <= first;
}

// A standard's or a code's word: capitals, two or more, perhaps two of them joined by a slash
// ("ISO", "DIN", "IEEE", "ISO/IEC").
bool is_standard_word(std::string_view word) {
    const size_t capitals = static_cast<size_t>(std::count_if(word.begin(), word.end(), [](char c) { return ascii::is_upper(c); }));
    return capitals >= 2 && capitals + static_cast<size_t>(std::count(word.begin(), word.end(), '/')) == word.size() &&
           word.front() != '/' && word.back() != '/';
}

// Whether a hyphen joins the two sides of a word into a range ("3-5", "$5-10", "5-10€").
bool hyphen_range(std::string_view left, std::string_view right, const RangeDashes& dashes, bool model) {
    const bool pointed = dashes.ordinal != nullptr && left.ends_with('.');
    const std::string_view right_digits = leading_digits(right);
    const bool right_number = hyphened_number(right, pointed) ||
                              (dashes.money && right_digits.size() < right.size() && dashes.money(right));
    if (right_digits.empty() || right.front() == '0' || !right_number) return false;
    // Three digits then four are a telephone number's ("555-1234").
    if (left.size() == 3 && right_digits.size() == 4 && ascii::is_digits(left)) return false;
    if (model && model_parts(left, right)) return false;
    return hyphened_number(left, pointed) || money_range(left, right, dashes).has_value();
}

}  // namespace

Readings::Readings(std::string_view sentence) : sentence_(sentence) {
    uint64_t bytes[4] = {};
    for (const char c : sentence) {
        const auto b = static_cast<unsigned char>(c);
        bytes[b >> 6] |= uint64_t{1} << (b & 63);
    }
    std::copy(std::begin(bytes), std::end(bytes), bytes_);
    words_.reserve(sentence.size() / 8 + 1);  // a guess at most sentences' words, kept from growing often
    size_t at = 0;
    while (at < sentence.size()) {
        size_t next = at;
        if (text::next_is_white_space(sentence, next)) {
            at = next;
            continue;
        }
        Word word{at, at, at, at};
        while (at < sentence.size()) {
            next = at;
            if (text::next_is_white_space(sentence, next)) break;
            at = next;
        }
        word.end = word.core_end = at;
        while (word.core_begin < word.core_end) {
            const size_t mark = mark_at_start(sentence.substr(word.core_begin, word.core_end - word.core_begin));
            if (mark == 0) break;
            word.core_begin += mark;
        }
        while (word.core_end > word.core_begin) {
            const size_t mark = mark_at_end(sentence.substr(word.core_begin, word.core_end - word.core_begin));
            if (mark == 0) break;
            word.core_end -= mark;
        }
        words_.push_back(word);
    }
}

std::string Readings::lowered(size_t index) const {
    return index < words_.size() ? text::lowercase(core(words_[index])) : std::string();
}

bool Readings::ends_clause(size_t index) const {
    if (index >= words_.size()) return true;
    std::string_view text = this->text(words_[index]);
    while (!text.empty() && (text.back() == ')' || text.back() == '"' || text.back() == '\'')) text.remove_suffix(1);
    return std::any_of(std::begin(CLAUSE_ENDS), std::end(CLAUSE_ENDS), [text](std::string_view m) { return text.ends_with(m); });
}

bool Readings::taken(size_t begin, size_t end) const {
    // The stretches do not overlap, so only the last one beginning before `end` may reach into
    // [begin, end).
    auto next = stretches_.lower_bound(end);
    if (next == stretches_.begin()) return false;
    const Stretch& last = std::prev(next)->second;
    return last.end > begin;
}

void Readings::add(size_t begin, size_t end, Piece piece) {
    if (begin >= end || piece.spoken.empty() || taken(begin, end)) return;
    stretches_.emplace(begin, Stretch{begin, end, std::move(piece)});
}

std::optional<Reading> Readings::reading_at(size_t begin) const {
    const auto found = stretches_.find(begin);
    if (found == stretches_.end()) return std::nullopt;
    return found->second.piece.reading;
}

std::optional<Stretch> Readings::drop(size_t begin) {
    const auto found = stretches_.find(begin);
    if (found == stretches_.end()) return std::nullopt;
    Stretch dropped = std::move(found->second);
    stretches_.erase(found);
    return dropped;
}

std::vector<Stretch> Readings::stretches() const {
    std::vector<Stretch> out;
    out.reserve(stretches_.size());
    for (const auto& [begin, stretch] : stretches_) out.push_back(stretch);
    return out;
}

bool is_one_of(std::string_view lowered, Words words) {
    return std::find(words.begin(), words.end(), lowered) != words.end();
}

std::vector<std::pair<size_t, size_t>> number_runs(const Readings& readings, const Word& word) {
    const std::string_view sentence = readings.sentence();
    const auto in_run = [](char c) { return ascii::is_digit(c) || c == '#' || c == '.' || c == '/' || c == ':' || c == ','; };
    std::vector<std::pair<size_t, size_t>> runs;
    for (size_t at = word.begin; at < word.end;) {
        if (!in_run(sentence[at])) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < word.end && in_run(sentence[end])) ++end;
        // Marks at its edges belong to the words around it, but a sign before the digits.
        size_t begin = at;
        while (begin < end && !ascii::is_digit(sentence[begin]) && sentence[begin] != '#') ++begin;
        size_t last = end;
        while (last > begin && !ascii::is_digit(sentence[last - 1])) --last;
        if (begin < last) runs.emplace_back(begin, last);
        at = end;
    }
    return runs;
}

void read_scores(Readings& readings, const ScoreWords& words) {
    // Every score is digits, one of its marks, and digits (score_at).
    if (!readings.holds_digit() ||
        std::none_of(std::begin(SCORE_MARKS), std::end(SCORE_MARKS), [&](std::string_view mark) { return readings.holds(mark.front()); }))
        return;
    const std::vector<Word>& all = readings.words();
    for (size_t i = 0; i < all.size(); ++i) {
        const Word& word = all[i];
        const std::string_view core = readings.core(word);
        if (!words.unspaced) {
            if (const std::optional<std::vector<std::string_view>> parts = colon_parts(core)) {
                read_colon_word(readings, i, *parts, words);
                continue;
            }
            const std::optional<ScoreShape> shape = score_at(core);
            if (!shape || shape->size != core.size()) continue;
            if (i > 0 && is_one_of(readings.lowered(i - 1), words.not_after)) continue;
            // Hours with their clock word after them ("10–12 Uhr") are no score.
            if (i + 1 < all.size() && word.core_end == word.end && is_one_of(readings.lowered(i + 1), words.not_before)) continue;
            // A word of a result reaches the score only across words without a number: the one
            // nearer has it ("verlor 7:4 und 3-5 Tage").
            bool score = word_near(readings, i, words.before, words.after) || after_two_sides(readings, i, words.versus, false);
            // The scores of a match's sets after its first one, each after a comma or a joining
            // word ("6-4, 3-6 und 7-5"), are scores too, never ranges.
            if (!score && i > 0) {
                const auto score_at_word = [&](size_t k) { return readings.reading_at(all[k].core_begin) == Reading::score; };
                score = (readings.text(all[i - 1]).ends_with(',') && score_at_word(i - 1)) ||
                        (i > 1 && is_one_of(readings.lowered(i - 1), SERIES_JOINERS) && all[i - 2].core_end == all[i - 2].end &&
                         score_at_word(i - 2));
            }
            // Where every noun is capitalised, a dash beside two capitalised words is a score only
            // when its numbers are no range's, the first not below the last. After two names
            // alone, numbers of three digits are a model's parts ("The Boeing 747-400"), not a
            // score.
            const bool small = shape->left.size() <= 2 && shape->right.size() <= 2;
            if (!score && (between_names(readings, i) || (after_names(readings, i) && small)))
                score = !words.capitalised_nouns || std::stoi(std::string(shape->left)) >= std::stoi(std::string(shape->right));
            if (score) readings.add(word.core_begin, word.core_end, {Reading::score, std::string(core), said_score(*shape, words)});
            continue;
        }
        // Writing without spaces: the score anywhere in the word, the words of a result touching it.
        const std::string_view text = readings.text(word);
        for (size_t at = 0; at < text.size(); ++at) {
            if (!ascii::is_digit(text[at]) || (at > 0 && joins_number(text, at - 1))) continue;
            // Numbers joined by colons that no clock shows are a ratio or a score as they stand
            // ("3:1で", "1:50000的"); a clock's shape only after or before a word of one.
            // Letters touching the numbers make them a name's or an address's ("ECMA118:1986",
            // "20:68:9D").
            const auto letter_at = [&](size_t byte) { return byte < text.size() && ascii::is_letter(text[byte]); };
            if (const auto colon = colon_run_at(text.substr(at));
                colon && !joins_number(text, at + colon->first) && !letter_at(at + colon->first) && !(at > 0 && letter_at(at - 1))) {
                const std::string_view before = text.substr(0, at), after = text.substr(at + colon->first);
                const bool clock = could_be_clock(colon->second);
                const bool ratio = !clock || (colon->second.size() == 2 &&
                                              (ends_with_one_of(before, words.before) || starts_with_one_of(after, words.after) ||
                                               ends_with_one_of(before, words.ratio_before) ||
                                               starts_with_one_of(after, words.ratio_after) ||
                                               (before.empty() && i > 0 &&
                                                (ends_with_one_of(readings.core(all[i - 1]), words.before) ||
                                                 ends_with_one_of(readings.core(all[i - 1]), words.ratio_before)))));
                const std::string said = ratio ? said_ratio(colon->second, words, words.to) : std::string();
                if (!said.empty())
                    readings.add(word.begin + at, word.begin + at + colon->first,
                                 {Reading::score, std::string(text.substr(at, colon->first)), said});
                at += colon->first;
                continue;
            }
            const std::optional<ScoreShape> shape = score_at(text.substr(at));
            if (!shape || joins_number(text, at + shape->size)) continue;
            const std::string_view before = text.substr(0, at), after = text.substr(at + shape->size);
            const bool score = ends_with_one_of(before, words.before) || starts_with_one_of(after, words.after) ||
                               (before.empty() && i > 0 && ends_with_one_of(readings.core(all[i - 1]), words.before));
            if (score)
                readings.add(word.begin + at, word.begin + at + shape->size,
                             {Reading::score, std::string(text.substr(at, shape->size)), said_score(*shape, words)});
            at += shape->size;
        }
    }
}

// The letters of a currency written before its amount ("USD3.50", "Fr3.50", "Rs5.00").
bool is_currency_letters(std::string_view letters) {
    constexpr std::string_view CURRENCIES[] = {"AUD", "BRL", "CAD", "CHF", "CNY", "CZK", "DKK", "EUR", "Fr",  "GBP", "HKD",
                                               "HUF", "INR", "JPY", "KRW", "Kr",  "MXN", "NOK", "NZD", "PLN", "RMB", "RUB",
                                               "Rp",  "Rs",  "SEK", "SFr", "SGD", "TRY", "USD", "ZAR", "kr"};
    return std::find(std::begin(CURRENCIES), std::end(CURRENCIES), letters) != std::end(CURRENCIES);
}

void read_versions(Readings& readings, const VersionWords& words) {
    // Only a word with a digit and a full stop may hold a version.
    if (!readings.holds('.') || !readings.holds_digit()) return;
    const std::vector<Word>& all = readings.words();
    const std::string_view sentence = readings.sentence();
    // A name of letters glued to its version ("USB3.0", "Python3.11", "iOS17.2"): the name as
    // written, the version read. A currency's letters before a number with two decimals are an
    // amount ("USD3.50", "Fr3.50"), no version.
    const auto add_glued = [&](size_t begin, size_t letters_end, size_t end) {
        const std::string_view letters = sentence.substr(begin, letters_end - begin);
        const std::optional<std::vector<std::string_view>> parts = version_parts(sentence.substr(letters_end, end - letters_end));
        if (!parts || (parts->size() == 2 && parts->back().size() == 2 && is_currency_letters(letters))) return false;
        const std::string said = said_version(*parts, false, words);
        if (said.empty() || readings.taken(begin, end)) return false;
        readings.add(begin, end, {Reading::version, std::string(sentence.substr(begin, end - begin)), text::concat({letters, " ", said}),
                                  !words.unspaced});
        return true;
    };
    const auto letters_before = [&](size_t word_begin, size_t at) {
        size_t begin = at;
        while (begin > word_begin && ascii::is_letter(sentence[begin - 1])) --begin;
        return begin;
    };
    // Whether the version was read.
    const auto add = [&](size_t begin, size_t end, bool after_word, bool section) {
        const std::string_view text = sentence.substr(begin, end - begin);
        size_t letters = 0;
        while (letters < text.size() && ascii::is_letter(text[letters])) ++letters;
        if (letters >= 2 && letters < text.size() && ascii::is_digit(text[letters])) return add_glued(begin, begin + letters, end);
        const bool with_v = text.size() > 1 && (text.front() == 'v' || text.front() == 'V') && ascii::is_digit(text[1]);
        const std::optional<std::vector<std::string_view>> parts = version_parts(with_v ? text.substr(1) : text);
        if (!parts) return false;
        if (section && !with_v && !after_word && (is_date_or_grouping(*parts) || is_address(*parts))) return false;
        if (!with_v && !after_word && !section && (parts->size() < 3 || is_date_or_grouping(*parts) || is_address(*parts))) return false;
        const std::string said = said_version(*parts, with_v, words);
        if (said.empty() || readings.taken(begin, end)) return false;
        readings.add(begin, end, {Reading::version, std::string(text), said, !words.unspaced});
        return true;
    };
    // The words that join a second section's number to the first ("5.1 und 5.2").
    static constexpr std::string_view JOINERS[] = {"und", "oder", "bis", "sowie", "et", "ou", "\u00E0", "y", "o", "a",
                                                   "and", "or", "to", "-", "\u2013", "\u2014", "&"};
    size_t last_section = all.size();
    for (size_t i = 0; i < all.size(); ++i) {
        // Only a word with a digit and a full stop may hold a version: the word before is lowered
        // for those alone.
        const std::string_view text = readings.text(all[i]);
        if (!ascii::contains_digit(text) || text.find('.') == std::string_view::npos) continue;
        const std::string before = i > 0 ? readings.lowered(i - 1) : std::string();
        const bool word_before = i > 0 && is_one_of(before, words.before);
        if (!words.unspaced) {
            const std::string_view core = readings.core(all[i]);
            // "vers=4.1": the version after its word and an equals sign said as one.
            const size_t equals = core.find('=');
            if (equals != std::string_view::npos && equals > 0) {
                if (!readings.taken(all[i].core_begin + equals, all[i].core_begin + equals + 1)) continue;
                const std::string name = text::lowercase(core.substr(0, equals));
                if (is_one_of(name, words.before) || name == "ver" || name == "vers" || name == "v")
                    add(all[i].core_begin + equals + 1, all[i].core_end, true, false);
                continue;
            }
            const bool joined = last_section < all.size() &&
                                ((last_section + 1 == i && readings.text(all[last_section]).ends_with(',')) ||
                                 (last_section + 2 == i && !readings.ends_clause(i - 1) && is_one_of(before, JOINERS)));
            const bool section = i > 0 && (is_one_of(before, words.sections) || joined);
            // Three full stops or more, which no date has, after a program's name.
            const bool named = !word_before && std::count(core.begin(), core.end(), '.') >= 3 &&
                               named_version(readings, i, all[i].core_begin, all[i].core_end, words.before);
            if (add(all[i].core_begin, all[i].core_end, word_before || named, section) && section) last_section = i;
            continue;
        }
        // Writing without spaces: the digits inside the word, after a version word or a "v" that
        // no other letter joins ("升级到v3.0").
        for (const auto& [begin, end] : number_runs(readings, all[i])) {
            const std::string_view before_run = sentence.substr(all[i].begin, begin - all[i].begin);
            const bool v = (before_run.ends_with('v') || before_run.ends_with('V')) &&
                           (before_run.size() == 1 || !ascii::is_alphanumeric(before_run[before_run.size() - 2]));
            const size_t letters = letters_before(all[i].begin, begin);
            if (v) add(begin - 1, end, false, false);
            else if (begin - letters >= 2 && (letters == all[i].begin || !ascii::is_alphanumeric(sentence[letters - 1])))
                add_glued(letters, begin, end);
            else {
                const std::string_view run = sentence.substr(begin, end - begin);
                const bool named = std::count(run.begin(), run.end(), '.') >= 3 && named_version(readings, i, begin, end, words.before);
                add(begin, end, (before_run.empty() && word_before) || ends_with_one_of(before_run, words.before) || named, false);
            }
        }
    }
}

void read_dash_ranges(Readings& readings, const RangeDashes& dashes) {
    // Every range holds one of the dashes; most sentences hold none.
    if (std::none_of(dashes.dashes.begin(), dashes.dashes.end(), [&](std::string_view dash) {
            return dash.empty() || (readings.holds(dash.front()) && readings.sentence().find(dash) != std::string_view::npos);
        }))
        return;
    const std::vector<Word>& all = readings.words();
    const auto is_name = [&dashes](std::string_view text) { return is_one_of(without_point(text), dashes.names); };
    const auto times = [&dashes](std::string_view left, std::string_view right) {
        return dashes.time && !left.empty() && ascii::is_digit(left.front()) && !right.empty() && ascii::is_digit(right.front()) &&
               dashes.time(left) && dashes.time(right);
    };
    // A score read after the word ("Bayern–Dortmund 2:1"), or a word of a match beside it in its
    // clause ("das Spiel Bayern–Dortmund"), makes its dash a match's.
    const auto score_after = [&](size_t index) {
        for (size_t ahead = 1; ahead <= 2 && index + ahead < all.size() && !readings.ends_clause(index + ahead - 1); ++ahead)
            if (readings.reading_at(all[index + ahead].core_begin) == Reading::score) return true;
        return false;
    };
    const auto match_word = [&](size_t index) {
        const std::string word = readings.lowered(index);
        if (word == "beispiel") return false;
        return std::any_of(dashes.match_words.begin(), dashes.match_words.end(), [&word](std::string_view w) {
            return word == w || (w.size() >= 5 && word.size() > w.size() + 2 && word.ends_with(w));
        });
    };
    const auto match = [&](size_t index) {
        if (dashes.versus.empty()) return false;
        if (score_after(index)) return true;
        for (size_t back = 1; back <= 3 && back <= index && !readings.ends_clause(index - back); ++back)
            if (match_word(index - back)) return true;
        for (size_t ahead = 1; ahead <= 3 && index + ahead < all.size() && !readings.ends_clause(index + ahead - 1); ++ahead)
            if (match_word(index + ahead)) return true;
        return false;
    };
    const auto is_code = [](std::string_view text) {
        return text.size() == 3 && std::all_of(text.begin(), text.end(), [](char c) { return ascii::is_upper(c); });
    };
    const auto places = [&](std::string_view left, std::string_view right) {
        return dashes.places && ((is_code(left) && is_code(right)) || (is_capitalised_name(left) && is_capitalised_name(right)));
    };
    const std::string_view sentence = readings.sentence();
    // The dash, and an ordinal that ends at `left_end` before it, or the money sign before the
    // first number, which the last one takes ("$5-10": "five to ten dollars").
    // The right side is [right_begin, right_end).
    const auto add_dash = [&](size_t begin, std::string_view dash, size_t left_begin, size_t left_end, size_t right_begin, size_t right_end,
                              std::string_view said) {
        if (readings.taken(begin, begin + dash.size())) return;
        const std::string_view left = sentence.substr(left_begin, left_end - left_begin);
        const std::string_view right = sentence.substr(right_begin, right_end - right_begin);
        if (const std::optional<MoneyRange> money = money_range(left, right, dashes)) {
            // The sign is said with the last number, so the first one's stretch holds it unsaid.
            readings.add(left_begin, left_end, {Reading::cardinal, std::string(left.substr(money->sign.size())), money->first});
            readings.add(right_begin, right_end, {Reading::money, std::string(right), money->last});
        } else if (dashes.ordinal && left_end > left_begin && sentence[left_end - 1] == '.') {
            if (const std::optional<std::string> said = dashes.ordinal(left))
                readings.add(left_begin, left_end, {Reading::ordinal, std::string(left), *said});
        }
        readings.add(begin, begin + dash.size(), {Reading::range, std::string(dash), std::string(said), true});
    };
    for (size_t i = 0; i < all.size(); ++i) {
        const Word& word = all[i];
        const std::string_view core = readings.core(word);
        // A dash that stands alone between two numbers, names or times ("9 – 17 Uhr", "7pm – 11pm").
        if (is_one_of(core, dashes.dashes) && i > 0 && i + 1 < all.size()) {
            const std::string_view before = readings.core(all[i - 1]), after = readings.core(all[i + 1]);
            if ((ends_number(before) && !leading_digits(after).empty()) || (is_name(before) && is_name(after)) ||
                times(before, after)) {
                const Word& left = all[i - 1];
                const size_t left_end = left.core_end < left.end && sentence[left.core_end] == '.' ? left.core_end + 1 : left.core_end;
                add_dash(word.core_begin, core, left.core_begin, left_end, all[i + 1].core_begin, all[i + 1].core_end, dashes.to);
            }
            continue;
        }
        // Writing without spaces may hold several ranges in a word: each dash of each kind is tried.
        if (dashes.unspaced) {
            // Each range there has digits before its dash.
            if (!ascii::contains_digit(core)) continue;
            for (const std::string_view dash : dashes.dashes) {
                for (size_t at = core.find(dash); at != std::string_view::npos; at = core.find(dash, at + dash.size())) {
                    if (at == 0 || at + dash.size() >= core.size()) continue;
                    // The number run around the dash holds nothing but the two numbers: no date
                    // ("2024-05-01"), telephone number ("03-4816-3712") or decimal joins them.
                    // Each side is its digits, and what stands past them must not join them.
                    size_t from = at, to = at + dash.size();
                    while (from > 0 && ascii::is_digit(core[from - 1])) --from;
                    while (to < core.size() && ascii::is_digit(core[to])) ++to;
                    const std::string_view before = core.substr(from, at - from), after = core.substr(at + dash.size(), to - at - dash.size());
                    // A letter right before the first number makes the two a code's ("A33-8G").
                    const bool alone = (from == 0 || (!joins_number(core, from - 1) && !ascii::is_letter(core[from - 1]))) &&
                                       !joins_number(core, to);
                    // An area code's leading zero, or three digits and four, are a telephone number's
                    // ("010-62236875", "555-1234").
                    const bool telephone = (before.size() > 1 && before.front() == '0') || (before.size() == 3 && after.size() == 4);
                    if (!alone || before.empty() || after.empty() || after.front() == '0' || telephone) continue;
                    // A standard's number and its part after a standard's word ("ISO 8859-1です"), or a
                    // model's after a name inside its clause ("Boeing 737-8").
                    const auto after_model_name = [&] {
                        // Where words touch, the name ends the word before ("规格是ISO").
                        std::string_view name = readings.core(all[i - 1]);
                        size_t latin = name.size();
                        while (latin > 0 && static_cast<unsigned char>(name[latin - 1]) < 0x80) --latin;
                        name.remove_prefix(latin);
                        return is_standard_word(name) || (i > 1 && !readings.ends_clause(i - 2) && is_capitalised_name(name));
                    };
                    if (from == 0 && i > 0 && all[i - 1].core_end == all[i - 1].end && model_parts(before, after) && after_model_name()) {
                        if (!dashes.cardinal) continue;
                        const std::optional<std::string> first = dashes.cardinal(before), second = dashes.cardinal(after);
                        if (first && second)
                            readings.add(word.core_begin, word.core_begin + to,
                                         {Reading::other, std::string(core.substr(0, to)), text::concat({*first, " ", *second})});
                        continue;
                    }
                    // A money sign right before the first number ("¥5-10"), which the last one takes.
                    size_t sign_begin = from;
                    for (size_t length = 1; length <= 4 && length <= from && sign_begin == from; ++length) {
                        const bool lead_byte = (static_cast<unsigned char>(core[from - length]) & 0xC0) != 0x80;
                        if (lead_byte && money_range(core.substr(from - length, at - from + length), after, dashes)) sign_begin = from - length;
                    }
                    if (sign_begin < from) add_dash(word.core_begin + at, dash, word.core_begin + sign_begin, word.core_begin + at, word.core_begin + at + dash.size(), word.core_begin + to, dashes.to);
                    else add_dash(word.core_begin + at, dash, word.core_begin, word.core_begin, word.core_begin + at + dash.size(), word.core_begin + to, dashes.to);
                }
            }
            continue;
        }
        // Right after capitals ("ISO 9001-2015"), or a name inside its clause ("the Boeing
        // 747-400"), with nothing between; looked at only for a word that holds a dash.
        const auto after_model_name = [&] {
            const std::string_view before = i > 0 ? readings.core(all[i - 1]) : std::string_view();
            const bool capitals = is_standard_word(before);
            return i > 0 && all[i - 1].core_end == all[i - 1].end && all[i - 1].core_begin == all[i - 1].begin &&
                   word.core_begin == word.begin && (capitals || (i > 1 && !readings.ends_clause(i - 2) && is_capitalised_name(before)));
        };
        for (const std::string_view dash : dashes.dashes) {
            const size_t at = core.find(dash);
            if (at == std::string_view::npos || at == 0 || at + dash.size() >= core.size()) continue;
            const std::string_view left = core.substr(0, at), right = core.substr(at + dash.size());
            // Five digits then four after a state's two capitals are a postal code with its
            // extension ("TX 73301-1234"), which the address reads.
            const bool postal_code = i > 0 && left.size() == 5 && right.size() == 4 && readings.core(all[i - 1]).size() == 2;
            const bool model = after_model_name() && !postal_code;
            if (postal_code && dashes.postal_code && dash == "-" && word.core_begin == word.begin) {
                if (const std::optional<std::string> said = dashes.postal_code(core))
                    readings.add(word.core_begin, word.core_end, {Reading::other, std::string(core), *said});
                break;
            }
            bool range = false;
            std::string_view said = dashes.to;
            if (dash == "-") {
                // A hyphen only between two plain numbers that no telephone number, date or code
                // writes, one of them with its money sign, between two day or month names, or two
                // clock times.
                range = hyphen_range(left, right, dashes, model) || (is_name(left) && is_name(right)) || times(left, right);
            } else {
                range = (ends_number(left) && !leading_digits(right).empty()) || (is_name(left) && is_name(right)) ||
                        times(left, right);
                if (!range && places(left, right)) {
                    range = true;
                    if (match(i)) said = dashes.versus;
                }
            }
            if (range) {
                add_dash(word.core_begin + at, dash, word.core_begin, word.core_begin + at, word.core_begin + at + dash.size(), word.core_end, said);
            } else if (dash == "-" && dashes.cardinal && model && model_parts(left, right)) {
                // Each part its own number, the hyphen not said ("Boeing 747-400").
                const std::optional<std::string> first = dashes.cardinal(left), second = dashes.cardinal(right);
                if (first && second)
                    readings.add(word.core_begin, word.core_end, {Reading::other, std::string(core), text::concat({*first, " ", *second}), true});
            }
            break;
        }
    }
}

void read_number_chains(Readings& readings, Reader cardinal, bool unspaced) {
    if (!cardinal || !readings.holds('-') || !readings.holds_digit()) return;
    const std::string_view s = readings.sentence();
    for (const Word& word : readings.words()) {
        const size_t from = unspaced ? word.begin : word.core_begin, to = unspaced ? word.end : word.core_end;
        if (s.substr(from, to - from).find('-') == std::string_view::npos) continue;
        for (size_t at = from; at < to;) {
            if (!ascii::is_digit(s[at])) {
                ++at;
                continue;
            }
            size_t end = at;
            while (end < to && (ascii::is_digit(s[end]) || (s[end] == '-' && end + 1 < to && ascii::is_digit(s[end + 1])))) ++end;
            const size_t begin = at;
            at = end;
            // Nothing of a word, a number or a code goes on before or after it: the word's core
            // where words stand apart, characters of the writing or a sentence's mark where they
            // touch.
            const auto apart = [&](size_t byte, bool after) {
                if (after ? byte >= to : byte <= from) return true;
                const auto c = static_cast<unsigned char>(s[after ? byte : byte - 1]);
                if (!unspaced) return false;
                if (c >= 0x80) return true;
                return after && (c == '.' || c == ',' || c == ';' || c == '!' || c == '?' || c == ')') &&
                       (byte + 1 >= to || !ascii::is_digit(s[byte + 1]));
            };
            if (!apart(begin, false) || !apart(end, true)) continue;
            const std::vector<std::string_view> parts = ascii::split(s.substr(begin, end - begin), '-');
            if (parts.size() < 3) continue;
            // A day, a month and a year of two digits in either order ("12-12-12") stay the date
            // they may be.
            if (parts.size() == 3 && parts[2].size() == 2) {
                const int first = std::stoi(std::string(parts[0])), second = std::stoi(std::string(parts[1]));
                if (first >= 1 && second >= 1 && first <= 31 && second <= 31 && (first <= 12 || second <= 12)) continue;
            }
            std::string said;
            for (const std::string_view part : parts) {
                const std::optional<std::string> number =
                    part.size() <= 2 && (part.size() == 1 || part.front() != '0') ? cardinal(part) : std::nullopt;
                if (!number) {
                    said.clear();
                    break;
                }
                said += said.empty() ? *number : text::concat({" ", *number});
            }
            if (!said.empty()) readings.add(begin, end, {Reading::other, std::string(s.substr(begin, end - begin)), said});
        }
    }
}

namespace {

// A code's words: its letters as written, a count before them ("4K", "3D") as the number it is,
// later runs of one or two digits as a number, longer ones digit by digit ("BA one two three").
std::string said_code(std::string_view core, Reader cardinal, std::string (*digits)(std::string_view)) {
    std::string said;
    for (size_t at = 0; at < core.size();) {
        size_t end = at;
        const bool digit_run = ascii::is_digit(core[at]);
        while (end < core.size() && ascii::is_digit(core[end]) == digit_run) ++end;
        const std::string_view run = core.substr(at, end - at);
        if (!said.empty()) said += ' ';
        if (!digit_run) said += run;
        else if (run.front() != '0' && (run.size() <= 2 || (at == 0 && run.size() <= 4)) && cardinal(run)) said += *cardinal(run);
        else said += digits(run);
        at = end;
    }
    return said;
}

}  // namespace

void read_hyphened_codes(Readings& readings, Reader cardinal, std::string (*digits)(std::string_view), std::span<const Reader> classes,
                         bool unspaced) {
    if (!cardinal || !digits || !readings.holds('-') || !readings.holds_digit()) return;
    const std::string_view s = readings.sentence();
    const auto code_byte = [&](size_t byte) { return ascii::is_alphanumeric(s[byte]) || s[byte] == '-'; };
    for (const Word& word : readings.words()) {
        const size_t from = unspaced ? word.begin : word.core_begin, to = unspaced ? word.end : word.core_end;
        const std::string_view text = s.substr(from, to - from);
        if (text.find('-') == std::string_view::npos || !ascii::contains_digit(text)) continue;
        for (size_t at = from; at < to;) {
            if (!code_byte(at)) {
                ++at;
                continue;
            }
            size_t end = at;
            while (end < to && code_byte(end)) ++end;
            const size_t begin = at;
            at = end;
            // Where words stand apart the code is the word's core; where they touch, a run of
            // ASCII letters, digits and hyphens among the characters of the writing.
            if (!unspaced && (begin != from || end != to)) continue;
            if (unspaced && ((begin > from && static_cast<unsigned char>(s[begin - 1]) < 0x80) ||
                             (end < to && static_cast<unsigned char>(s[end]) < 0x80 && s[end] != '.' && s[end] != ',')))
                continue;
            const std::string_view core = s.substr(begin, end - begin);
            const std::vector<std::string_view> parts = ascii::split(core, '-');
            if (parts.size() < 2 || std::any_of(parts.begin(), parts.end(), [](std::string_view p) { return p.empty(); })) continue;
            // A part of letters and digits: a letter first ("R2", "A4", "MP3", "x86"), or a count
            // before capitals ("3PO", "4K"); digits before small letters are an ordinal's or a
            // unit's ("1st", "5km"), and a part another class reads ("24h", "100W") is its own.
            bool mixed = false;
            const bool codes = std::all_of(parts.begin(), parts.end(), [&](std::string_view part) {
                if (!ascii::contains_digit(part) || ascii::is_digits(part)) return true;
                mixed = true;
                if (ascii::is_digit(part.front())) {
                    size_t letters = 0;
                    while (ascii::is_digit(part[letters])) ++letters;
                    // A number's exponent after its "E" ("10E-6") is no code's part.
                    if (!ascii::is_upper(part[letters]) || part.substr(letters) == "E") return false;
                }
                return std::none_of(classes.begin(), classes.end(), [part](Reader reader) { return reader(part).has_value(); });
            });
            if (!codes || !mixed) continue;
            std::string said;
            for (const std::string_view part : parts) {
                if (!said.empty()) said += ' ';
                if (!ascii::is_digits(part)) {
                    said += said_code(part, cardinal, digits);
                    continue;
                }
                const std::optional<std::string> number =
                    part.front() != '0' && part.size() <= 3 ? cardinal(part) : std::optional<std::string>(digits(part));
                if (!number) {
                    said.clear();
                    break;
                }
                said += *number;
            }
            if (!said.empty()) readings.add(begin, end, {Reading::code, std::string(core), said, !unspaced});
        }
    }
}

void read_number_signs(Readings& readings, std::string_view number_word, bool unspaced) {
    if (!readings.holds('#')) return;
    const std::string_view sentence = readings.sentence();
    const auto add = [&](size_t begin, size_t end) {
        const std::string_view run = sentence.substr(begin, end - begin);
        if (run.size() < 2 || run.front() != '#' || !ascii::is_digits(run.substr(1))) return;
        readings.add(begin, begin + 1, {Reading::code, "#", std::string(number_word), !unspaced});
    };
    for (const Word& word : readings.words()) {
        if (!unspaced) {
            add(word.core_begin, word.core_end);
            continue;
        }
        // Each sign is a run's first byte: a word without one holds none.
        if (readings.text(word).find('#') == std::string_view::npos) continue;
        for (const auto& [begin, end] : number_runs(readings, word)) add(begin, end);
    }
}

void read_hyphened_names(Readings& readings, Reader cardinal) {
    for (const Word& word : readings.words()) {
        const std::string_view core = readings.core(word);
        const size_t hyphen = core.rfind('-');
        if (hyphen == std::string_view::npos || hyphen < 1 || hyphen + 1 >= core.size() || core.size() - hyphen - 1 > 3) continue;
        if (!std::all_of(core.begin(), core.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) continue;
        const std::string_view letters = core.substr(0, hyphen), number = core.substr(hyphen + 1);
        if (!is_hyphened_name(letters) || !ascii::is_digits(number) || number.front() == '0') continue;
        if (const std::optional<std::string> said = cardinal(number))
            readings.add(word.core_begin, word.core_end,
                         {Reading::code, std::string(core), text::concat({apart_at_hyphens(letters), " ", *said})});
    }
}

// A name of letters in both cases glued to a number ("iPhone15", "Win10", "Android14"): the
// letters, then one to four digits.
size_t name_before_number(std::string_view core) {
    if (core.size() < 3 || core.size() > 16) return 0;
    size_t letters = 0;
    bool upper = false, lower = false;
    for (; letters < core.size() && ascii::is_letter(core[letters]); ++letters)
        (ascii::is_upper(core[letters]) ? upper : lower) = true;
    if (letters < 2 || !upper || !lower || core.size() - letters > 4) return 0;
    return ascii::is_digits(core.substr(letters)) ? letters : 0;
}

bool is_inward_postal_code(std::string_view sentence, size_t begin, size_t end) {
    const std::string_view core = sentence.substr(begin, end - begin);
    if (core.size() != 3 || !ascii::is_digit(core[0]) || !ascii::is_upper(core[1]) || !ascii::is_upper(core[2])) return false;
    // The first half, one or two capitals, one or two digits, perhaps a capital ("NW1", "SW1A",
    // "EC2V", "M1"), and one space between them; an opening mark before it ("(NW1 6XE)").
    if (begin < 2 || sentence[begin - 1] != ' ') return false;
    const size_t outward_end = begin - 1;
    size_t start = outward_end;
    while (start > 0 && sentence[start - 1] != ' ') --start;
    while (start < outward_end && !ascii::is_alphanumeric(sentence[start])) ++start;
    const std::string_view outward = sentence.substr(start, outward_end - start);
    size_t at = 0;
    while (at < outward.size() && at < 2 && ascii::is_upper(outward[at])) ++at;
    const size_t letters = at;
    while (at < outward.size() && at - letters < 2 && ascii::is_digit(outward[at])) ++at;
    if (letters == 0 || at == letters) return false;
    if (at < outward.size() && at - letters == 1 && ascii::is_upper(outward[at])) ++at;
    return at == outward.size();
}

void read_letter_codes(Readings& readings, Reader cardinal, std::string (*digits)(std::string_view), std::span<const Reader> classes,
                       bool unspaced, std::string_view house_letters) {
    // Every code holds a capital and a digit, or is a name joined to a number by a hyphen.
    if (!readings.holds('-') && (!readings.holds_digit() || (!readings.holds_capital() && house_letters.empty()))) return;
    const std::string_view sentence = readings.sentence();
    const auto code_byte = [](char c) { return ascii::is_upper(c) || ascii::is_digit(c); };
    // "12a", "3b": one to four digits, the first no zero, and one house number's letter.
    const auto house_number = [house_letters](std::string_view core) {
        return core.size() >= 2 && core.size() <= 5 && core.front() != '0' && house_letters.find(core.back()) != std::string_view::npos &&
               ascii::is_digits(core.substr(0, core.size() - 1));
    };
    // The code's bytes: a word's core, or where words touch, a run of capitals and digits that no
    // other letter, digit or mark of a number joins ("MP3プレーヤー", "5G网络").
    std::vector<std::pair<size_t, size_t>> codes;
    // A name joined to a number by a hyphen ("COVID-19", "F-16", "Covid-19", "SARS-CoV-2"): the
    // name as written and the number read, no hyphen said (the parts of the name apart).
    const auto read_hyphened_name = [&](size_t begin, size_t end) {
        const std::string_view text = sentence.substr(begin, end - begin);
        const size_t hyphen = text.rfind('-');
        if (hyphen == std::string_view::npos || hyphen == 0 || hyphen + 1 >= text.size() || text.size() - hyphen - 1 > 3) return;
        const std::string_view letters = text.substr(0, hyphen), number = text.substr(hyphen + 1);
        if (is_hyphened_name(letters) && ascii::is_digits(number) && number.front() != '0')
            if (const std::optional<std::string> said = cardinal(number))
                readings.add(begin, end, {Reading::code, std::string(text), text::concat({apart_at_hyphens(letters), " ", *said})});
    };
    for (const Word& word : readings.words()) {
        const std::string_view core = readings.core(word);
        const size_t hyphen = core.rfind('-');
        const bool hyphened = hyphen != std::string_view::npos && hyphen >= 1 && hyphen + 1 < core.size() && core.size() - hyphen - 1 <= 3;
        // Words apart: only a word of two to eight capitals and digits with a digit among them, or
        // a name glued to its number, may be a code (the full test is below).
        if (!unspaced && !hyphened) {
            if ((core.size() >= 2 && core.size() <= 8 && code_byte(core.front()) && std::all_of(core.begin(), core.end(), code_byte) &&
                 ascii::contains_digit(core)) ||
                (!core.empty() && ascii::is_digit(core.back()) && name_before_number(core) > 0) || house_number(core))
                codes.emplace_back(word.core_begin, word.core_end);
            continue;
        }
        const bool ascii_word = std::all_of(core.begin(), core.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (ascii_word && hyphened) {
            read_hyphened_name(word.core_begin, word.core_end);
            continue;
        }
        // Where words touch, such a name among the other characters ("COVID-19の", "新冠COVID-19疫情"):
        // a run of ASCII letters, digits and hyphens that no other mark of a name or number joins.
        if (unspaced && !ascii_word && core.find('-') != std::string_view::npos) {
            const auto name_byte = [&](size_t byte) { return ascii::is_alphanumeric(sentence[byte]) || sentence[byte] == '-'; };
            const auto joins = [&](size_t byte, bool before) {
                const char c = sentence[byte];
                if (c == '_' || c == '/' || c == '#' || c == '%' || c == '@' || c == '+') return true;
                if (c != '.' && c != ',' && c != ':') return false;
                const size_t other = before ? byte - 1 : byte + 1;
                return (before ? byte > word.begin : other < word.end) && ascii::is_alphanumeric(sentence[other]);
            };
            for (size_t at = word.core_begin; at < word.core_end;) {
                if (!name_byte(at)) {
                    ++at;
                    continue;
                }
                size_t end = at;
                while (end < word.core_end && name_byte(end)) ++end;
                if (ascii::is_letter(sentence[at]) && (at == word.begin || !joins(at - 1, true)) && (end == word.end || !joins(end, false)))
                    read_hyphened_name(at, end);
                at = end;
            }
        }
        if (!unspaced || ascii_word) {
            codes.emplace_back(word.core_begin, word.core_end);
            continue;
        }
        for (size_t at = word.begin; at < word.end;) {
            if (!ascii::is_alphanumeric(sentence[at])) {
                ++at;
                continue;
            }
            size_t end = at;
            while (end < word.end && ascii::is_alphanumeric(sentence[end])) ++end;
            // What joins the run to more of a name or number: a letter, a digit, an underscore, a
            // hyphen, a slash or a sign, or a full stop, comma or colon with a letter or digit on
            // its other side ("IPV6_ADD", "v3.0"; not "RFC1337: …").
            const auto joins = [&](size_t byte, bool before) {
                const char c = sentence[byte];
                if (ascii::is_alphanumeric(c) || c == '_' || c == '-' || c == '/' || c == '#' || c == '%' || c == '@' || c == '+')
                    return true;
                if (c != '.' && c != ',' && c != ':') return false;
                const size_t other = before ? byte - 1 : byte + 1;
                return (before ? byte > word.begin : other < word.end) && ascii::is_alphanumeric(sentence[other]);
            };
            if ((at == word.begin || !joins(at - 1, true)) && (end == word.end || !joins(end, false))) codes.emplace_back(at, end);
            at = end;
        }
    }
    for (const auto& [code_begin, code_end] : codes) {
        const std::string_view core = sentence.substr(code_begin, code_end - code_begin);
        const size_t name = name_before_number(core);
        if (name == 0 && !house_number(core)) {
            if (core.size() < 2 || core.size() > 8) continue;
            const bool capitals_and_digits = std::all_of(core.begin(), core.end(), code_byte);
            if (!capitals_and_digits || !ascii::contains_digit(core) || ascii::is_digits(core)) continue;
        }
        if (!(!unspaced && is_inward_postal_code(sentence, code_begin, code_end)) &&
            std::any_of(classes.begin(), classes.end(), [core](Reader reader) { return reader(core).has_value(); }))
            continue;
        if (name > 0) {
            // The number of a name is said as a number when short or round ("Xbox360" keeps its
            // digits: "three six zero").
            const std::string_view number = core.substr(name);
            const bool round = number.size() > 1 && std::all_of(number.begin() + 1, number.end(), [](char c) { return c == '0'; });
            const std::optional<std::string> said =
                number.front() != '0' && (number.size() <= 2 || round) ? cardinal(number) : std::optional<std::string>(digits(number));
            if (said) readings.add(code_begin, code_end, {Reading::code, std::string(core), text::concat({core.substr(0, name), " ", *said}), !unspaced});
            continue;
        }
        readings.add(code_begin, code_end, {Reading::code, std::string(core), said_code(core, cardinal, digits), !unspaced});
    }
}

void read_round_the_clock(Readings& readings, Reader cardinal, Words date_words, bool unspaced) {
    static constexpr std::string_view FORMS[] = {"24/7", "24x7", "24\u00D77"};
    // Each form begins with "24".
    if (!readings.holds('2') || !readings.holds('4')) return;
    const std::string_view sentence = readings.sentence();
    // A sentence without "24" (nearly every one) is passed over at once.
    if (sentence.find("24") == std::string_view::npos) return;
    // Nothing joins the expression to more of a number, a code or a date: a digit, a letter, a
    // slash, or a full stop or comma before a digit.
    const auto joined = [&](size_t byte, bool before) {
        const char c = sentence[byte];
        if (ascii::is_alphanumeric(c) || c == '/' || c == '_' || c == '-') return true;
        if (c != '.' && c != ',' && c != ':') return false;
        const size_t other = before ? byte - 1 : byte + 1;
        return (before ? byte > 0 : other < sentence.size()) && ascii::is_digit(sentence[other]);
    };
    const std::vector<Word>& all = readings.words();
    for (size_t i = 0; i < all.size(); ++i) {
        const Word& word = all[i];
        const std::string_view text = readings.text(word);
        if (text.find("24") == std::string_view::npos) continue;
        if (!unspaced && i > 0 && !date_words.empty() && is_one_of(readings.lowered(i - 1), date_words)) continue;
        for (const std::string_view form : FORMS) {
            for (size_t at = text.find(form); at != std::string_view::npos; at = text.find(form, at + 1)) {
                const size_t begin = word.begin + at, end = begin + form.size();
                if (unspaced ? (begin > word.begin && joined(begin - 1, true)) || (end < word.end && joined(end, false))
                             : begin != word.core_begin || end != word.core_end)
                    continue;
                const std::optional<std::string> day = cardinal("24"), week = cardinal("7");
                if (!day || !week) return;
                // A product's sign read before is the expression's.
                if (form != "24/7")
                    for (size_t byte = begin; byte < end; ++byte) readings.drop(byte);
                readings.add(begin, end, {Reading::other, std::string(form), text::concat({*day, " ", *week})});
            }
        }
    }
}

void read_slashed_words(Readings& readings, Reader reader) {
    // A sentence without a slash is passed over at once.
    if (readings.sentence().find('/') == std::string_view::npos) return;
    const std::vector<Word>& all = readings.words();
    const auto letters = [](std::string_view text) {
        return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return ascii::is_letter(c); });
    };
    for (size_t i = 0; i < all.size(); ++i) {
        const Word& word = all[i];
        const std::string_view core = readings.core(word);
        // A slash standing apart between two words ("he / she"), nothing but blanks around it; not
        // a quantity's, whose number the word before counts ("$1 million / min").
        if (core == "/" && word.begin == word.core_begin && word.end == word.core_end && i > 0 && i + 1 < all.size()) {
            if (i >= 2 && ascii::contains_digit(readings.text(all[i - 2]))) continue;
            const Word &before = all[i - 1], &after = all[i + 1];
            if (before.core_end == before.end && after.core_begin == after.begin && letters(readings.core(before)) &&
                letters(readings.core(after))) {
                const std::string_view text = readings.sentence().substr(before.core_begin, after.core_end - before.core_begin);
                if (const std::optional<std::string> said = reader(text))
                    readings.add(before.core_begin, after.core_end, {Reading::electronic, std::string(text), *said});
            }
            continue;
        }
        if (core.find('/') == std::string_view::npos || core.front() == '/' || core.back() == '/' ||
            core.find("//") != std::string_view::npos ||
            !std::all_of(core.begin(), core.end(), [](char c) { return ascii::is_letter(c) || c == '/'; }))
            continue;
        if (const std::optional<std::string> said = reader(core))
            readings.add(word.core_begin, word.core_end, {Reading::electronic, std::string(core), *said});
    }
}

void read_days_and_months(Readings& readings, Reader date, Words before) {
    // A sentence without a slash is passed over at once.
    if (readings.sentence().find('/') == std::string_view::npos) return;
    const std::vector<Word>& all = readings.words();
    for (size_t i = 0; i < all.size(); ++i) {
        const std::string_view core = readings.core(all[i]);
        const size_t slash = core.find('/');
        if (slash == std::string_view::npos || core.find('/', slash + 1) != std::string_view::npos) continue;
        const std::string_view day = core.substr(0, slash), month = core.substr(slash + 1);
        if (!ascii::is_digits(day) || !ascii::is_digits(month) || day.size() > 2 || month.size() > 2) continue;
        const bool after_word = i > 0 && is_one_of(readings.lowered(i - 1), before);
        if (!after_word && (day.size() != 2 || month.size() != 2)) continue;
        if (const std::optional<std::string> said = date(core))
            readings.add(all[i].core_begin, all[i].core_end, {Reading::date, std::string(core), *said});
    }
}

void read_month_word_dates(Readings& readings, Reader date, Words months) {
    const std::vector<Word>& all = readings.words();
    const std::string_view sentence = readings.sentence();
    for (size_t i = 0; i + 1 < all.size(); ++i) {
        const Word& day = all[i];
        std::string_view digits = readings.core(day);
        size_t begin = day.core_begin;
        // The last day of a range of days joined by a dash ("3.–5. Mai"), whose first day the
        // range reads.
        for (const std::string_view dash : {std::string_view("\u2013"), std::string_view("\u2014"), std::string_view("-")}) {
            const size_t at = digits.rfind(dash);
            if (at == std::string_view::npos || at < 2 || digits[at - 1] != '.' || !ascii::is_digit(digits[at - 2])) continue;
            begin += at + dash.size();
            digits.remove_prefix(at + dash.size());
            break;
        }
        // The day's point right after its digits, and nothing else after them in the word.
        if (digits.empty() || digits.size() > 2 || !ascii::is_digits(digits) || day.core_end + 1 != day.end ||
            sentence[day.core_end] != '.' || all[i + 1].core_begin != all[i + 1].begin)
            continue;
        const std::string_view month = readings.core(all[i + 1]);
        if (!is_one_of(readings.lowered(i + 1), months)) continue;
        size_t end = all[i + 1].core_end;
        // A year right after the month, with no mark between.
        if (i + 2 < all.size() && all[i + 1].core_end == all[i + 1].end && all[i + 2].core_begin == all[i + 2].begin) {
            const std::string_view year = readings.core(all[i + 2]);
            if (year.size() == 4 && ascii::is_digits(year)) end = all[i + 2].core_end;
        }
        const std::string_view written = sentence.substr(begin, end - begin);
        const std::optional<std::string> said = date(written);
        if (!said) continue;
        std::vector<std::string> words = text::split_white_space(*said);
        if (words.size() < 2) continue;
        // The class's own spelling ("maerz"), with the capital the text gives the month.
        if (!month.empty() && ascii::is_upper(month.front()) && ascii::is_lower(words[1].front()))
            words[1].front() = static_cast<char>(words[1].front() - 'a' + 'A');
        readings.add(begin, end, {Reading::date, std::string(written), text::join_words(words)});
    }
}

void read_year_first_dates(Readings& readings, Reader date) {
    for (const Word& word : readings.words()) {
        const std::string_view core = readings.core(word);
        if (const std::optional<std::string> said = date(core))
            readings.add(word.core_begin, word.core_end, {Reading::date, std::string(core), *said});
    }
}

std::optional<SpacedSlash> spaced_slash(const Readings& readings, size_t index, bool unspaced) {
    const std::vector<Word>& all = readings.words();
    if (index == 0 || index + 1 >= all.size() || readings.text(all[index]) != "/") return std::nullopt;
    // A run of numbers and slashes ("1 / 2 / 3") is no pair of them.
    if ((index >= 2 && readings.text(all[index - 2]) == "/") || (index + 2 < all.size() && readings.text(all[index + 2]) == "/"))
        return std::nullopt;
    const std::string_view s = readings.sentence();
    const Word& before = all[index - 1];
    const Word& after = all[index + 1];
    // The number before ends its word, the one after begins its word; where words touch, each
    // may stand beside the other characters of its word ("答えは3", "4です").
    SpacedSlash slash{before.end, before.end, after.begin, after.begin};
    while (slash.left_begin > before.begin && ascii::is_digit(s[slash.left_begin - 1])) --slash.left_begin;
    while (slash.right_end < after.end && ascii::is_digit(s[slash.right_end])) ++slash.right_end;
    if (slash.left_begin == slash.left_end || slash.right_begin == slash.right_end) return std::nullopt;
    const auto apart = [&](size_t at, bool forward) {
        if (forward ? at == after.end : at == before.begin) return true;
        const char c = forward ? s[at] : s[at - 1];
        if (unspaced && static_cast<unsigned char>(c) >= 0x80) return true;
        // Sentence marks after the number, not a decimal's or a group's digits.
        return forward && (c == '.' || c == ',' || c == ';' || c == '!' || c == '?' || c == ')') &&
               (at + 1 >= after.end || !ascii::is_digit(s[at + 1]));
    };
    if (!apart(slash.left_begin, false) || !apart(slash.right_end, true)) return std::nullopt;
    return slash;
}

bool spaced_fraction(std::string_view numerator, std::string_view denominator) {
    return numerator.size() <= 2 && denominator.size() <= 3 && numerator.front() != '0' && denominator.front() != '0' &&
           denominator != "1";
}

void read_fractions(Readings& readings, Reader fraction, bool unspaced) {
    // Where words touch, a fraction is written with a slash.
    if (unspaced && !readings.holds('/')) return;
    const std::vector<Word>& all = readings.words();
    const auto written = [](std::string_view core) {
        return core.find('/') != std::string_view::npos || fraction_shape::has_fraction_sign(core);
    };
    const auto add = [&](size_t begin, size_t end) {
        const std::string_view text = readings.sentence().substr(begin, end - begin);
        if (!written(text)) return;
        if (const std::optional<std::string> said = fraction(fraction_shape::with_slash(text)))
            readings.add(begin, end, {Reading::other, std::string(text), *said});
    };
    // "3 / 4": the slash apart between two small numbers, read as "3/4" is; "2 1 / 2" as "2 1/2".
    if (readings.holds('/')) {
        const std::string_view s = readings.sentence();
        for (size_t i = 1; i + 1 < all.size(); ++i) {
            const std::optional<SpacedSlash> slash = spaced_slash(readings, i, unspaced);
            if (!slash) continue;
            const std::string_view numerator = s.substr(slash->left_begin, slash->left_end - slash->left_begin);
            const std::string_view denominator = s.substr(slash->right_begin, slash->right_end - slash->right_begin);
            if (!spaced_fraction(numerator, denominator)) continue;
            const std::string glued = text::concat({numerator, "/", denominator});
            size_t begin = slash->left_begin;
            std::optional<std::string> said;
            // A whole number before it, a word of its own.
            if (!unspaced && i >= 2 && slash->left_begin == all[i - 1].begin && all[i - 2].core_end == all[i - 2].end &&
                ascii::is_digits(readings.core(all[i - 2])) && readings.core(all[i - 2]).size() <= 3) {
                said = fraction(text::concat({readings.core(all[i - 2]), " ", glued}));
                if (said) begin = all[i - 2].core_begin;
            }
            if (!said) said = fraction(glued);
            if (said) readings.add(begin, slash->right_end, {Reading::other, glued, *said});
        }
    }
    for (size_t i = 0; i < all.size(); ++i) {
        if (unspaced) {
            // A number run is ASCII, so it is written as a fraction only with a slash.
            if (readings.text(all[i]).find('/') == std::string_view::npos) continue;
            for (const auto& [begin, end] : number_runs(readings, all[i])) add(begin, end);
            continue;
        }
        const std::string_view core = readings.core(all[i]);
        // "2 1/2": a whole number, a blank, and a fraction.
        if (ascii::is_digits(core) && i + 1 < all.size() && all[i].core_end == all[i].end &&
            all[i + 1].core_begin == all[i + 1].begin && written(readings.core(all[i + 1]))) {
            const std::string mixed = text::concat({core, " ", readings.core(all[i + 1])});
            if (const std::optional<std::string> said = fraction(fraction_shape::with_slash(mixed))) {
                readings.add(all[i].core_begin, all[i + 1].core_end, {Reading::other, mixed, *said});
                ++i;
                continue;
            }
        }
        add(all[i].core_begin, all[i].core_end);
    }
}

void read_spaced_groups(Readings& readings, Reader measure, Reader cardinal, Reader telephone) {
    const std::vector<Word>& all = readings.words();
    for (size_t i = 0; i < all.size(); ++i) {
        const std::string_view first = readings.core(all[i]);
        if (first.empty() || first.size() > 3 || !ascii::is_digits(first) || first.front() == '0' || all[i].core_end != all[i].end)
            continue;
        // The groups of three after it, each a word of its own; marks only after the last.
        size_t last = i;
        std::string with_commas(first);
        while (last + 1 < all.size() && all[last].core_end == all[last].end && all[last + 1].core_begin == all[last + 1].begin) {
            const std::string_view group = readings.core(all[last + 1]);
            if (group.size() != 3 || !ascii::is_digits(group)) break;
            with_commas += ',';
            with_commas += group;
            ++last;
        }
        if (last == i) continue;
        // Part of a longer run of digit groups ("+34 91 123 45 67"): the classes read the whole.
        const auto digit_word = [&](size_t k) { return k < all.size() && ascii::is_digits(readings.core(all[k])); };
        if (digit_word(last + 1) || (i > 0 && digit_word(i - 1))) {
            i = last;
            continue;
        }
        // A telephone number's first group has two digits or more: "1 234 567" is a number.
        if (telephone && first.size() >= 2) {
            // With a country code before it ("+34 612 345 678").
            size_t first_word = i;
            if (i > 0 && all[i - 1].core_end == all[i - 1].end) {
                const std::string_view code = readings.text(all[i - 1]);
                if (code.size() >= 2 && code.size() <= 4 && code.front() == '+' && ascii::is_digits(code.substr(1))) first_word = i - 1;
            }
            const size_t begin = first_word == i ? all[i].core_begin : all[first_word].begin;
            const std::string_view run = readings.sentence().substr(begin, all[last].core_end - begin);
            if (const std::optional<std::string> said = telephone(run)) {
                readings.add(begin, all[last].core_end, {Reading::telephone, std::string(run), *said});
                i = last;
                continue;
            }
        }
        if (last + 1 < all.size() && all[last].core_end == all[last].end) {
            const std::string_view unit = readings.core(all[last + 1]);
            if (const std::optional<std::string> said = measure(text::concat({with_commas, " ", unit}))) {
                readings.add(all[i].core_begin, all[last + 1].core_end, {Reading::measure, with_commas, *said});
                i = last + 1;
                continue;
            }
        }
        if (const std::optional<std::string> said = cardinal(with_commas))
            readings.add(all[i].core_begin, all[last].core_end, {Reading::cardinal, with_commas, *said});
        i = last;
    }
}

void read_pointed_words(Readings& readings, Reader reader, Reading reading, Words not_after) {
    const std::string_view sentence = readings.sentence();
    const std::vector<Word>& all = readings.words();
    for (size_t i = 0; i < all.size(); ++i) {
        const Word& word = all[i];
        if (word.core_end >= word.end || sentence[word.core_end] != '.') continue;
        // After a word things are numbered by, "5.1." is a section's number ("Kapitel 5.1.").
        if (i > 0 && is_one_of(readings.lowered(i - 1), not_after)) continue;
        const std::string_view candidate = sentence.substr(word.core_begin, word.core_end + 1 - word.core_begin);
        const std::optional<std::string> said = reader(candidate);
        if (!said) continue;
        const bool ends_sentence = text::trim_view(sentence.substr(word.core_end + 1)).empty();
        readings.add(word.core_begin, ends_sentence ? word.core_end : word.core_end + 1, {reading, std::string(candidate), *said});
    }
}

void read_marks_after_words(Readings& readings, Words marks) {
    const std::string_view sentence = readings.sentence();
    for (const Word& word : readings.words()) {
        for (size_t at = word.begin + 1; at < word.end; ++at) {
            for (const std::string_view mark : marks) {
                if (sentence.substr(at).starts_with(mark))
                    readings.add(at, at + mark.size(), {Reading::word, std::string(mark), std::string(mark)});
            }
        }
    }
}

void read_short_names(Readings& readings, std::span<const ShortName> names, Words dashes, Words months) {
    const std::vector<Word>& all = readings.words();
    const std::string_view sentence = readings.sentence();
    const auto find = [names](std::string_view written) -> const ShortName* {
        for (const ShortName& name : names)
            if (name.written == written) return &name;
        return nullptr;
    };
    // The name with its full stop, when the text has one right after it that does not end the
    // sentence.
    const auto add = [&](size_t begin, size_t end, const ShortName& name) {
        if (end < sentence.size() && sentence[end] == '.' && !text::trim_view(sentence.substr(end + 1)).empty()) ++end;
        readings.add(begin, end, {Reading::other, std::string(sentence.substr(begin, end - begin)), std::string(name.spoken), true});
    };
    const auto starts_date = [&](size_t index) {
        if (index >= all.size()) return false;
        const std::string_view core = readings.core(all[index]);
        return (!core.empty() && ascii::is_digit(core.front())) || is_one_of(without_point(core), months);
    };
    for (size_t i = 0; i < all.size(); ++i) {
        const std::string_view core = readings.core(all[i]);
        // "Mon–Sat": a name on each side of a dash.
        bool ranged = false;
        for (const std::string_view dash : dashes) {
            const size_t at = core.find(dash);
            if (at == std::string_view::npos) continue;
            std::string_view left = core.substr(0, at), right = core.substr(at + dash.size());
            if (left.ends_with('.')) left.remove_suffix(1);
            if (right.ends_with('.')) right.remove_suffix(1);
            const ShortName *first = find(left), *second = find(right);
            if (first && second) {
                add(all[i].core_begin, all[i].core_begin + left.size(), *first);
                const size_t right_begin = all[i].core_begin + at + dash.size();
                add(right_begin, right_begin + right.size(), *second);
                ranged = true;
            }
            break;
        }
        if (ranged) continue;
        const ShortName* name = find(core);
        if (!name) continue;
        // "Mon – Sat": the dash a word of its own.
        const bool dash_after = i + 2 < all.size() && is_one_of(readings.core(all[i + 1]), dashes) && find(readings.core(all[i + 2]));
        const bool dash_before = i >= 2 && is_one_of(readings.core(all[i - 1]), dashes) && find(readings.core(all[i - 2]));
        if (dash_after || dash_before || (name->day && starts_date(i + 1))) add(all[i].core_begin, all[i].core_end, *name);
    }
}

namespace {

// Four numbers up to 255 joined by dots ("192.168.1.10"), but groups of thousands where dots
// group them ("1.234.567.890"), read by the language's class for them. Where the class declines an address, each number digit
// by digit, the parts apart as a telephone number's groups are ("10.0.0.1" is no "zehntausendeins").
void read_internet_addresses(Readings& readings, Reader address, std::string (*digits)(std::string_view), bool dots_group,
                             Words version_words) {
    if (!readings.holds('.') || !readings.holds_digit()) return;
    for (size_t index = 0; index < readings.words().size(); ++index) {
        const Word& word = readings.words()[index];
        const std::string_view core = readings.core(word);
        if (core.size() < 7 || core.size() > 15 || !ascii::is_digit(core.front()) || !ascii::is_digit(core.back())) continue;
        const std::vector<std::string_view> parts = ascii::split(core, '.');
        if (parts.size() != 4) continue;
        const bool numbers = std::all_of(parts.begin(), parts.end(), [](std::string_view part) {
            return !part.empty() && part.size() <= 3 && ascii::is_digits(part) && (part.size() == 1 || part.front() != '0') &&
                   std::stoi(std::string(part)) <= 255;
        });
        const bool thousands =
            dots_group && std::all_of(parts.begin() + 1, parts.end(), [](std::string_view part) { return part.size() == 3; });
        // A program's version after its name (read_versions).
        if (!numbers || thousands || named_version(readings, index, word.core_begin, word.core_end, version_words)) continue;
        std::optional<std::string> said = address(core);
        if (!said && digits) {
            said.emplace();
            for (const std::string_view part : parts) *said += (said->empty() ? "" : ", ") + digits(part);
        }
        if (said) readings.add(word.core_begin, word.core_end, {Reading::electronic, std::string(core), *said});
    }
}

// The quotation marks, guillemets, inverted marks and dashes that are not ASCII at the edges of a
// word ("¿3", "«10", "5»", "“Dr.", "€—") stand apart from it, as the
// ASCII ones do, so that the classes read the word: the search cuts its tokens where a stretch
// ends, and the grammars see the mark alone.
void read_wide_marks_at_edges(Readings& readings) {
    // Every such mark begins with one of these two bytes (U+00A1-U+00BF, U+2014-U+203A).
    if (!readings.holds('\xC2') && !readings.holds('\xE2')) return;
    const std::string_view sentence = readings.sentence();
    for (const Word& word : readings.words()) {
        if (word.core_begin == word.begin && word.core_end == word.end) continue;
        const std::string_view core = readings.core(word);
        if (core.empty()) continue;
        const auto add_marks = [&](size_t begin, size_t end) {
            for (size_t at = begin; at < end;) {
                size_t next = at;
                const char32_t scalar = Text::nextScalar(sentence, next);
                if (scalar >= 0x80 && next <= end) {
                    const std::string mark(sentence.substr(at, next - at));
                    readings.add(at, next, {Reading::word, mark, mark});
                }
                at = next > at ? next : at + 1;
            }
        };
        add_marks(word.begin, word.core_begin);
        add_marks(word.core_end, word.end);
    }
}

}  // namespace

void read_years_after(Readings& readings, Words before, Reader year, Reader measure, const unit_words::Language* units) {
    if (!readings.holds_digit()) return;
    const std::vector<Word>& words = readings.words();
    const std::string_view sentence = readings.sentence();
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string_view core = readings.core(words[i]);
        if (core.size() < 4 || !ascii::is_digit(core.back())) continue;
        size_t begin = words[i].core_begin;
        if (core.size() == 4) {
            // After the word, nothing between them.
            if (i == 0 || words[i].core_begin != words[i].begin) continue;
            std::string_view word = readings.text(words[i - 1]);
            while (!word.empty() && (word.front() == '(' || word.front() == '[')) word.remove_prefix(1);
            if (!is_one_of(text::lowercase(word), before)) continue;
        } else {
            // Joined to it ("c.1850"): the word's letters up to its full stop.
            const size_t point = core.find('.');
            if (point == std::string_view::npos || core.size() - point - 1 != 4) continue;
            if (!is_one_of(text::lowercase(core.substr(0, point + 1)), before)) continue;
            begin += point + 1;
        }
        const std::string_view digits = sentence.substr(begin, words[i].core_end - begin);
        if (!ascii::is_digits(digits) || readings.taken(begin, words[i].core_end)) continue;
        if (measure && i + 1 < words.size() && words[i].core_end == words[i].end) {
            const std::string_view next = readings.core(words[i + 1]);
            const bool word_too = units && std::find(units->units.begin(), units->units.end(), next) != units->units.end();
            if (word_too ? unit_words::reads_unit(readings, i + 1, *units) : measure(text::concat({digits, " ", next})).has_value())
                continue;
        }
        if (std::optional<std::string> said = year(digits)) readings.add(begin, words[i].core_end, {Reading::date, std::string(digits), *said});
    }
}

bool capitals_go_on(std::string_view before, std::string_view after) {
    if (!before.ends_with('.') || before.size() < 4) return false;
    // The word before: letters with full stops between them ("p.m.", "U.S.").
    size_t begin = before.size() - 1;
    while (begin > 0 && (ascii::is_letter(before[begin - 1]) || before[begin - 1] == '.')) --begin;
    const std::string_view word = before.substr(begin, before.size() - 1 - begin);
    if (word.find('.') == std::string_view::npos || !ascii::is_letter(word.front()) || !ascii::is_letter(word.back())) return false;
    // Capitals, perhaps with full stops between them ("EST", "E.S.T.").
    size_t end = 0, capitals = 0;
    for (; end < after.size() && (ascii::is_upper(after[end]) || (after[end] == '.' && end > 0)); ++end) capitals += after[end] != '.';
    return capitals >= 2 && (end == after.size() || !ascii::is_alphanumeric(after[end]));
}

namespace {

// The full stop that ends a sentence after a word that the classes would read with it as an
// abbreviation's: a dotted one ("3 p.m.", "the U.S."), or a unit written with its stop after a
// number ("5 Std.", "10 Min."). Taken apart as the sentence's own, it
// stays, and the voice hears the sentence end. A sentence ends there where the text ends or the
// next word begins with neither a lower-case letter nor a digit (as the grammar path cuts a text
// into sentences) and is no word of capitals.
void read_final_stops(Readings& readings, Reader measure) {
    const std::vector<Word>& all = readings.words();
    if (all.empty() || !readings.holds('.')) return;
    const std::string_view s = readings.sentence();
    for (size_t i = 0; i < all.size(); ++i) {
        const Word& word = all[i];
        if (word.core_end + 1 != word.end || s[word.core_end] != '.') continue;
        if (i + 1 < all.size()) {
            const char next = s[all[i + 1].begin];
            if (ascii::is_lower(next) || ascii::is_digit(next)) continue;
            if (capitals_go_on(s.substr(0, word.end), s.substr(all[i + 1].begin))) continue;
        }
        const std::string_view core = readings.core(word);
        if (core.size() < 2 || !ascii::is_letter(core.back()) || readings.taken(word.core_end, word.end)) continue;
        bool dotted = false;
        for (size_t k = 1; k + 1 < core.size(); ++k)
            dotted = dotted || (core[k] == '.' && ascii::is_letter(core[k - 1]) && ascii::is_letter(core[k + 1]));
        if (!dotted && measure && i > 0 && word.core_begin == word.begin &&
            std::all_of(core.begin(), core.end(), [](char c) { return ascii::is_letter(c); })) {
            // The number and its unit are read here as the measure class reads them with the
            // stop, which it may know only so ("10 Min."), and the stop is left to the sentence.
            const Word& number = all[i - 1];
            const std::string_view digits = readings.core(number);
            if (digits.empty() || !ascii::is_digit(digits.back()) || number.core_end != number.end ||
                readings.taken(number.core_begin, word.end))
                continue;
            const std::string written(s.substr(number.core_begin, word.end - number.core_begin));
            const std::optional<std::string> said = measure(text::concat({digits, " ", core, "."}));
            if (!said) continue;
            readings.add(number.core_begin, word.core_end, {Reading::measure, written, *said});
            readings.add(word.core_end, word.end, {Reading::other, ".", "."});
            continue;
        }
        // Not a word's: the grammar path would read a name and the full stop word after it as
        // one ("U.S" and ".").
        if (dotted) readings.add(word.core_end, word.end, {Reading::other, ".", "."});
    }
}

// The readings in their order, each handed to `each` as a step to take on every sentence read.
// Over many sentences one reading goes through all of them before the next begins, so that its
// code and tables are fetched once for the lot, not once a sentence.
template <class Each>
void read_in_order(const Language& language, Each&& each) {
    if (language.signs) {
        each([&](Readings& r) { read_addresses(r, language.signs->electronic); });
        if (language.internet_address)
            each([&](Readings& r) {
                read_internet_addresses(r, language.internet_address, language.code_digits, language.dots_group_thousands,
                                        language.versions.before);
            });
        if (language.heights) each([&](Readings& r) { height_reading::read(r, *language.heights); });
        if (language.tildes) each([&](Readings& r) { tilde_reading::read(r, *language.tildes); });
        if (language.glued_units) each([&](Readings& r) { read_glued_units(r, *language.glued_units, language.unspaced); });
        if (language.scaled_money) each([&](Readings& r) { read_scaled_money(r, *language.scaled_money); });
        each([&](Readings& r) { read_signs(r, *language.signs, language.unspaced); });
        each([&](Readings& r) { read_degree_ordinals(r, *language.signs); });
    }
    if (language.slashes) each([&](Readings& r) { read_slashes(r, *language.slashes, language.unspaced); });
    if (language.round_the_clock)
        each([&](Readings& r) { read_round_the_clock(r, language.round_the_clock, language.date_words, language.unspaced); });
    if (language.rates) each([&](Readings& r) { rate_reading::read(r, *language.rates); });
    if (language.currencies) each([&](Readings& r) { read_currency_marks(r, *language.currencies, language.unspaced); });
    if (language.slashed_words) each([&](Readings& r) { read_slashed_words(r, language.slashed_words); });
    if (language.english_date) each([&](Readings& r) { english_date_reading::read(r, language.english_date); });
    if (language.day_and_month_at_end)
        each([&](Readings& r) { english_date_reading::read_days_and_months_at_end(r, language.day_and_month_at_end); });
    if (language.month_word_date) each([&](Readings& r) { read_month_word_dates(r, language.month_word_date, language.month_words); });
    each([&](Readings& r) { read_scores(r, language.scores); });
    each([&](Readings& r) { read_versions(r, language.versions); });
    if (language.year_first_date) each([&](Readings& r) { read_year_first_dates(r, language.year_first_date); });
    if (!language.short_names.empty())
        each([&](Readings& r) { read_short_names(r, language.short_names, language.ranges.dashes, language.months); });
    if (language.numbers) each([&](Readings& r) { number_shapes::read_dashed_telephones(r, *language.numbers); });
    each([&](Readings& r) { read_number_chains(r, language.ranges.cardinal, language.unspaced); });
    each([&](Readings& r) { read_dash_ranges(r, language.ranges); });
    if (language.pointed_date)
        each([&](Readings& r) { read_pointed_words(r, language.pointed_date, Reading::date, language.pointed_not_after); });
    if (language.day_and_month) each([&](Readings& r) { read_days_and_months(r, language.day_and_month, language.date_words); });
    if (language.fraction) each([&](Readings& r) { read_fractions(r, language.fraction, language.unspaced); });
    if (language.numbers) each([&](Readings& r) { number_shapes::read_spaced_decimals(r, *language.numbers); });
    if (language.numbers) each([&](Readings& r) { number_shapes::read_comma_numbers(r, *language.numbers); });
    if (language.spaced_cardinal)
        each([&](Readings& r) { read_spaced_groups(r, language.spaced_measure, language.spaced_cardinal, language.spaced_telephone); });
    if (language.numbers) each([&](Readings& r) { number_shapes::read_blank_telephones(r, *language.numbers); });
    if (!language.number_word.empty()) each([&](Readings& r) { read_number_signs(r, language.number_word, language.unspaced); });
    {
        const Reader cardinal = language.code_cardinal ? language.code_cardinal : language.hyphened_cardinal;
        std::string (*digits)(std::string_view) = language.code_digits ? language.code_digits : language.signs ? language.signs->digits : nullptr;
        const Reader measure[] = {language.signs ? language.signs->measure : nullptr};
        const std::span<const Reader> classes = !language.code_classes.empty() ? language.code_classes
                                                : measure[0]                  ? std::span<const Reader>(measure)
                                                                              : std::span<const Reader>();
        if (cardinal && digits)
            each([&, cardinal, digits, classes](Readings& r) { read_hyphened_codes(r, cardinal, digits, classes, language.unspaced); });
    }
    if (language.hyphened_cardinal) each([&](Readings& r) { read_hyphened_names(r, language.hyphened_cardinal); });
    if (language.code_cardinal)
        each([&](Readings& r) {
            read_letter_codes(r, language.code_cardinal, language.code_digits, language.code_classes, language.unspaced,
                              language.house_letters);
        });
    if (!language.marks_after_words.empty()) each([&](Readings& r) { read_marks_after_words(r, language.marks_after_words); });
    if (language.numbers) each([&](Readings& r) { number_shapes::read_leading_zeros(r, *language.numbers); });
    if (language.year)
        each([&](Readings& r) { read_years_after(r, language.year_after, language.year, language.spaced_measure, language.unit_words); });
    if (language.unit_words) each([&](Readings& r) { unit_words::read(r, *language.unit_words); });
    if (language.abbreviations) each([&](Readings& r) { abbreviation_reading::read_initials(r, *language.abbreviations); });
    if (language.numerals) each([&](Readings& r) { roman_reading::read(r, *language.numerals); });
    if (language.abbreviations) each([&](Readings& r) { abbreviation_reading::read(r, *language.abbreviations); });
    if (!language.unspaced) each([](Readings& r) { read_wide_marks_at_edges(r); });
    if (!language.unspaced)
        each([&](Readings& r) { read_final_stops(r, language.signs ? language.signs->measure : nullptr); });
}

}  // namespace

std::vector<Stretch> read(std::string_view sentence, const Language& language) {
    Readings readings(sentence);
    read_in_order(language, [&](const auto& step) { step(readings); });
    return readings.stretches();
}

void read_each(std::span<const std::string_view> sentences, const Language& language, std::vector<std::vector<Stretch>>& out) {
    std::vector<Readings> all;
    all.reserve(sentences.size());
    for (const std::string_view sentence : sentences) all.emplace_back(sentence);
    read_in_order(language, [&](const auto& step) {
        for (Readings& readings : all) step(readings);
    });
    for (const Readings& readings : all) out.push_back(readings.stretches());
}

}  // namespace veve::tn::first_readings
