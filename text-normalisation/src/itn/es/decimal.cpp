/*
 * Turns spoken Spanish decimals and quantities with a scale word into digits. parse takes off a
 * leading "menos", then tries a comma, a point between two numbers, a leading point, and last a
 * whole number before a scale word. The integer part goes to the cardinal reader, while the
 * fraction is built here as a string of digits, group by group. A scale word is kept as a word and
 * not multiplied out. A plain whole number fits none of these shapes and gives nothing.
 */
#include "itn/es/decimal.h"

#include "itn/es/cardinal.h"
#include "text.h"

#include <algorithm>
#include <array>
#include <vector>

namespace veve::itn::es::decimal {
namespace {

// The suffix searches take the first match, so the "cuatrillón" forms must stand before the
// "trillón" forms, which are their endings. Otherwise "dos cuatrillones" would be cut into "dos
// cua" and "trillones".
constexpr std::array<std::string_view, 10> SCALE_WORDS{"millón",  "millones", "millardo",   "millardos",    "billón",
                                                       "billones", "cuatrillón", "cuatrillones", "trillón", "trillones"};

// The keys are views of string literals, which live as long as the program, so the map never holds
// a dangling view.
std::unordered_map<std::string_view, int64_t> build_tens() {
    return {{"treinta", 30}, {"cuarenta", 40}, {"cincuenta", 50}, {"sesenta", 60},
            {"setenta", 70}, {"ochenta", 80},  {"noventa", 90}};
}

std::optional<int64_t> hundreds_value(std::string_view word) {
    const auto found = cardinal::HUNDREDS->find(word);
    if (found == cardinal::HUNDREDS->end()) return std::nullopt;
    return found->second;
}

bool is_scale_word(std::string_view word) {
    return std::find(SCALE_WORDS.begin(), SCALE_WORDS.end(), word) != SCALE_WORDS.end();
}

// Whether the words in front of the last scale word hold one of the scale words themselves:
// then the whole span is one number for the cardinal ("un billón dos millones").
bool head_holds_scale(std::string_view head) {
    for (const std::string& word : text::split_white_space(head)) {
        if (is_scale_word(word)) return true;
    }
    return false;
}

// Splits at the first occurrence of the mark word, which is passed with its spaces. "dos coma
// cinco millones" gives the integer 2, the fraction "5" and the scale "millones", written "2,5
// millones". Nothing is returned when the mark is absent or either side cannot be read, so parse
// can go on to its next shape.
std::optional<std::string> separated(const std::string& s, std::string_view word, char mark, const std::string& sign) {
    const size_t at = s.find(word);
    if (at == std::string::npos) return std::nullopt;
    const std::string integer_text = text::trim(std::string_view(s).substr(0, at));
    const std::optional<int128> integer =
        integer_text == "cero" ? std::optional<int128>(0) : cardinal::words_to_number(integer_text);
    if (!integer) return std::nullopt;
    const auto [rest, scale] = extract_scale_suffix(std::string_view(s).substr(at + word.size()));
    const std::optional<std::string> fraction = parse_decimal_part(text::trim(rest));
    if (!fraction) return std::nullopt;
    std::string out = sign + to_decimal(*integer) + mark + *fraction;
    if (!scale.empty()) out += " " + scale;
    return out;
}

}  // namespace

constinit const Lazy<std::unordered_map<std::string_view, int64_t>> TENS_MAP{&build_tens};

std::optional<int64_t> tens_lookup(std::string_view word) {
    const auto found = TENS_MAP->find(word);
    if (found == TENS_MAP->end()) return std::nullopt;
    return found->second;
}

std::optional<int64_t> try_parse_single(std::string_view word) {
    // Refused before the lookup, so a fraction with this word in it is not read.
    if (word == "veintiuna") return std::nullopt;
    const auto found = cardinal::ONES->find(word);
    if (found == cardinal::ONES->end()) return std::nullopt;
    return found->second;
}

std::optional<int64_t> try_parse_unit(std::string_view word) {
    const std::optional<int64_t> value = try_parse_single(word);
    // The bounds keep zero and the values from 10 to 29 from being joined by "y" to a tens or
    // hundreds word.
    if (!value || *value < 1 || *value > 9) return std::nullopt;
    return value;
}

// Each round reads the longest group it can and appends its value: "doscientos treinta y cinco" is
// one group, "235", but "treinta cinco" without the "y" is two, "305". A word that starts no group
// voids the whole fraction, and so does empty text.
std::optional<std::string> parse_decimal_part(std::string_view text) {
    const std::vector<std::string> words = text::split_white_space(text);
    if (words.empty()) return std::nullopt;
    // Gives an empty view past the end, so the look-ahead of up to three words needs no bounds
    // checks.
    const auto word = [&](size_t i) -> std::string_view { return i < words.size() ? words[i] : std::string_view(); };
    std::string out;
    size_t i = 0;
    while (i < words.size()) {
        int64_t group = 0;
        size_t used = 1;
        if (const std::optional<int64_t> h = hundreds_value(words[i])) {
            group = *h;
            if (const std::optional<int64_t> t = tens_lookup(word(i + 1))) {
                group += *t;
                used = 2;
                if (word(i + 2) == "y") {
                    if (const std::optional<int64_t> u = try_parse_unit(word(i + 3))) {
                        group += *u;
                        used = 4;
                    }
                }
            } else if (const std::optional<int64_t> v = try_parse_single(word(i + 1)); v && *v > 0) {
                // A zero after a hundreds word must stay a group of its own: "doscientos cero" is
                // "2000", and adding it here would lose that digit.
                group += *v;
                used = 2;
            } else if (word(i + 1) == "y") {
                if (const std::optional<int64_t> u = try_parse_unit(word(i + 2))) {
                    group += *u;
                    used = 3;
                }
            }
        } else if (const std::optional<int64_t> t = tens_lookup(words[i])) {
            group = *t;
            if (word(i + 1) == "y") {
                if (const std::optional<int64_t> u = try_parse_unit(word(i + 2))) {
                    group += *u;
                    used = 3;
                }
            }
        } else if (const std::optional<int64_t> v = try_parse_single(words[i])) {
            group = *v;
        } else {
            return std::nullopt;
        }
        out += std::to_string(group);
        i += used;
    }
    return out;
}

std::pair<std::string, std::string> extract_scale_suffix(std::string_view text) {
    const std::string trimmed = text::trim(text);
    // Sizes count bytes: the shortest scale words, such as "millón", take 7 in UTF-8 because of
    // the accented letter.
    if (trimmed.size() >= 7) {
        for (const std::string_view word : SCALE_WORDS) {
            if (std::string_view(trimmed).ends_with(word)) {
                // When the text is the scale word alone the first string is empty, and
                // parse_decimal_part then refuses it as a fraction.
                return {text::trim(std::string_view(trimmed).substr(0, trimmed.size() - word.size())), std::string(word)};
            }
        }
    }
    return {trimmed, ""};
}

std::optional<std::string> parse(std::string_view span) {
    std::string s = text::trim(text::lowercase(span));
    std::string sign;
    if (s.size() >= 6 && s.starts_with("menos ")) {
        sign = "-";
        s.erase(0, 6);
    }
    if (auto answer = separated(s, " coma ", ',', sign)) return answer;
    if (auto answer = separated(s, " punto ", '.', sign)) return answer;
    // The span is trimmed, so " punto " with its leading space cannot match at the start; this
    // shape needs its own test.
    if (s.size() >= 6 && s.starts_with("punto ")) {
        if (const auto digits = parse_decimal_part(text::trim(std::string_view(s).substr(6)))) return sign + "." + *digits;
    }
    const std::vector<std::string> words = text::split_white_space(s);
    if (words.size() == 2 && is_scale_word(words[1])) {
        const std::optional<int128> value =
            words[0] == "cero" ? std::optional<int128>(0) : cardinal::words_to_number(words[0]);
        if (value) return sign + to_decimal(*value) + " " + words[1];
    }
    for (const std::string_view word : SCALE_WORDS) {
        if (!std::string_view(s).ends_with(word)) continue;
        const std::string head = text::trim(std::string_view(s).substr(0, s.size() - word.size()));
        // A head of one word was already tried above. This loop is for longer ones, such as
        // "treinta y dos millones", which becomes "32 millones".
        if (head.empty() || head.find(' ') == std::string::npos) continue;
        // A head that holds a scale word itself is one number with it: the cardinal reads it.
        if (head_holds_scale(head)) return std::nullopt;
        const std::optional<int128> value = cardinal::words_to_number(head);
        if (!value) return std::nullopt;
        return sign + to_decimal(*value) + " " + std::string(word);
    }
    return std::nullopt;
}

}  // namespace veve::itn::es::decimal
