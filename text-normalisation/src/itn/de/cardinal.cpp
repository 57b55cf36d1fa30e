#include "itn/de/cardinal.h"

#include "text.h"

#include <algorithm>
#include <array>

namespace veve::itn::de::cardinal {
namespace {

constexpr std::array<std::pair<std::string_view, int64_t>, 23> ONES_ROWS{{
    {"null", 0},      {"eins", 1},      {"ein", 1},        {"eine", 1},      {"einer", 1},      {"zwei", 2},
    {"drei", 3},      {"vier", 4},      {"fünf", 5},       {"sechs", 6},     {"sieben", 7},     {"acht", 8},
    {"neun", 9},      {"zehn", 10},     {"elf", 11},       {"zwölf", 12},    {"dreizehn", 13},  {"vierzehn", 14},
    {"fünfzehn", 15}, {"sechzehn", 16}, {"siebzehn", 17},  {"achtzehn", 18}, {"neunzehn", 19},
}};

constexpr std::array<std::pair<std::string_view, int64_t>, 9> TENS_ROWS{{
    {"zwanzig", 20}, {"dreißig", 30}, {"dreissig", 30}, {"vierzig", 40}, {"fünfzig", 50},
    {"sechzig", 60}, {"siebzig", 70}, {"achtzig", 80},  {"neunzig", 90},
}};

constexpr std::array<std::pair<std::string_view, int>, 12> SCALE_ROWS{{
    {"hundert", 2},    {"tausend", 3},    {"million", 6},     {"millionen", 6},   {"milliarde", 9},  {"milliarden", 9},
    {"billion", 12},   {"billionen", 12}, {"billiarde", 15},  {"billiarden", 15}, {"trillion", 18}, {"trillionen", 18},
}};

// The prefixes a compound is cut into, each family's longer words before their shorter
// prefixes, so that the longest number word at the front is always taken.
constexpr std::array<std::string_view, 45> PREFIX_CANDIDATES{
    "trillionen", "trillion", "billiarden", "billiarde", "billionen", "billion", "milliarden", "milliarde",
    "millionen",  "million",  "tausend",    "hundert",   "und",       "neunzehn", "achtzehn",  "siebzehn",
    "sechzehn",   "fünfzehn", "vierzehn",   "dreizehn",  "zwölf",     "elf",      "neunzig",   "achtzig",
    "siebzig",    "sechzig",  "fünfzig",    "vierzig",   "dreißig",   "dreissig", "zwanzig",   "sieben",
    "einer",      "eine",     "eins",       "ein",       "neun",      "acht",     "fünf",      "vier",
    "drei",       "zwei",     "sechs",      "zehn",      "null"};

// A phrase of several words is a number only with one of these.
constexpr std::array<std::string_view, 11> MARKER_WORDS{"und",     "minus",     "hundert",   "tausend",
                                                        "million", "billion",   "trillion",  "millionen",
                                                        "milliarde", "billionen", "billiarde"};
constexpr std::array<std::string_view, 8> MARKER_PARTS{"hundert",  "tausend",  "million",  "milliard",
                                                       "billion",  "billiard", "trillion", "und"};

constexpr int128 power_of_ten(int exponent) {
    int128 value = 1;
    for (int i = 0; i < exponent; ++i) value *= 10;
    return value;
}

template <size_t N>
WordValues build_map(const std::array<std::pair<std::string_view, int64_t>, N>& rows) {
    return WordValues(rows.begin(), rows.end());
}

WordValues build_ones() { return build_map(ONES_ROWS); }
WordValues build_tens() { return build_map(TENS_ROWS); }
ScaleValues build_scales() {
    ScaleValues scales;
    for (const auto& [word, exponent] : SCALE_ROWS) scales.emplace(word, power_of_ten(exponent));
    return scales;
}
std::vector<std::string_view> build_passthrough() {
    return {"null", "eins", "ein", "eine", "einer", "zwei", "drei", "vier", "fünf", "sechs", "sieben", "acht", "neun"};
}

bool is_table_word(std::string_view word) {
    return ONES->contains(word) || TENS->contains(word) || SCALES->contains(word);
}

// The word cut into number words from the front, or nothing when some rest has no prefix.
std::optional<std::string> split_word(std::string_view word) {
    std::string parts;
    std::string_view rest = word;
    while (!rest.empty()) {
        if (rest.size() <= 2) return std::nullopt;
        const auto found = std::find_if(PREFIX_CANDIDATES.begin(), PREFIX_CANDIDATES.end(),
                                        [&](std::string_view candidate) { return rest.starts_with(candidate); });
        if (found == PREFIX_CANDIDATES.end()) return std::nullopt;
        if (!parts.empty()) parts += ' ';
        parts += *found;
        rest.remove_prefix(found->size());
    }
    return parts;
}

bool is_marker(std::string_view word) {
    if (std::find(MARKER_WORDS.begin(), MARKER_WORDS.end(), word) != MARKER_WORDS.end()) return true;
    return word.size() >= 10 && std::any_of(MARKER_PARTS.begin(), MARKER_PARTS.end(),
                                            [&](std::string_view part) { return word.find(part) != std::string_view::npos; });
}

std::optional<int128> single_value(std::string_view word) {
    for (const Lazy<WordValues>* table : {&ONES, &TENS}) {
        const auto found = (*table)->find(word);
        if (found != (*table)->end()) return found->second != 0 ? std::optional<int128>(found->second) : std::nullopt;
    }
    return std::nullopt;
}

// Whether the words after an "und" that follows "hundert" or "tausend" (at `at`) go on with the
// same number: a "hundert" is followed by the rest of its group, so by no second "hundert" before
// a scale word, and by no scale word that a scale word before it does not exceed ("hundert und
// zweihundert", "zweitausenddreihundert und fünftausend" are two numbers); a "tausend" by what is
// below a thousand, so by no scale word from "tausend" on ("tausend und zweitausend").
bool continues_after_scale(const std::vector<std::string>& words, size_t at) {
    const bool hundred = words[at - 1] == "hundert";
    int128 earlier = 0;  // the smallest scale from a thousand on before the "und"
    for (size_t i = 0; i + 1 < at; ++i) {
        const auto scale = SCALES->find(words[i]);
        if (scale != SCALES->end() && scale->second >= 1000 && (earlier == 0 || scale->second < earlier))
            earlier = scale->second;
    }
    for (size_t i = at + 1; i < words.size(); ++i) {
        const auto scale = SCALES->find(words[i]);
        if (scale == SCALES->end()) continue;
        if (!hundred) return false;
        if (scale->second == 100) return false;
        return earlier == 0 || scale->second < earlier;
    }
    return true;
}

// Whether `after` may stand right after `before` (no "und" between) in one number: anything after
// a scale word, and a scale word after anything; after a tens word a units word (spoken loosely,
// "zwanzig drei" is 23), and nothing else. A ones or teens word followed by another number
// word is two numbers, or an article and a number ("eine siebenundneunzigtausend" is no 98000,
// "ein achtzehn uhr" no 19 Uhr, "zwei drei" no 5).
bool follows_in_one_number(std::string_view before, std::string_view after) {
    if (SCALES->contains(before) || SCALES->contains(after)) return true;
    const auto unit = ONES->find(after);
    return TENS->contains(before) && unit != ONES->end() && unit->second >= 1 && unit->second <= 9;
}

}  // namespace

constinit const Lazy<WordValues> ONES{&build_ones};
constinit const Lazy<WordValues> TENS{&build_tens};
constinit const Lazy<ScaleValues> SCALES{&build_scales};
constinit const Lazy<std::vector<std::string_view>> PASSTHROUGH{&build_passthrough};

std::string decompose_compound(std::string_view text) {
    std::string spaced(text);
    std::replace(spaced.begin(), spaced.end(), '-', ' ');
    std::string out;
    for (const std::string& word : text::split_white_space(spaced)) {
        if (!out.empty()) out += ' ';
        if (is_table_word(word) || word == "und" || word == "minus") {
            out += word;
        } else if (const std::optional<std::string> parts = split_word(word)) {
            out += *parts;
        } else {
            out += word;
        }
    }
    return out;
}

std::string decompose_compound_public(std::string_view text) { return decompose_compound(text); }

bool und_joins(std::string_view before, std::string_view after) {
    const auto one = ONES->find(before);
    if (one != ONES->end() && one->second >= 1 && one->second <= 9) return TENS->contains(after);
    return (before == "hundert" || before == "tausend") && (ONES->contains(after) || TENS->contains(after));
}

std::optional<int128> words_to_number(std::string_view text) {
    // "und" between two words that it joins is no word of its own; anywhere else it is no number
    // word. Read left to right, as one blank belongs to one "und" only ("a und und b" keeps the
    // second).
    const std::vector<std::string> words = text::split_white_space(decompose_compound(text));
    std::vector<std::string_view> tokens;
    bool joined = false;
    for (size_t i = 0; i < words.size(); ++i) {
        const bool after_und = joined;
        joined = words[i] == "und" && i > 0 && i + 1 < words.size() && !joined && und_joins(words[i - 1], words[i + 1]);
        if (joined && SCALES->contains(words[i - 1]) && !continues_after_scale(words, i)) return std::nullopt;
        if (joined) continue;
        if (!after_und && !tokens.empty() && !follows_in_one_number(tokens.back(), words[i])) return std::nullopt;
        tokens.push_back(words[i]);
    }
    if (tokens.empty()) return std::nullopt;
    if (tokens.size() == 1) return single_value(tokens[0]);
    int128 total = 0, thousands = 0, current = 0;
    for (const std::string_view token : tokens) {
        if (const auto scale = SCALES->find(token); scale != SCALES->end()) {
            const int128 s = scale->second;
            if (s == 100) {
                const std::optional<int128> product = current == 0 ? std::optional<int128>(100) : checked_mul(current, 100);
                if (!product) return std::nullopt;
                current = *product;
            } else if (s == 1000) {
                const std::optional<int128> product = checked_mul(std::max<int128>(current, 1), 1000);
                const std::optional<int128> sum = product ? checked_add(thousands, *product) : std::nullopt;
                if (!sum) return std::nullopt;
                thousands = *sum;
                current = 0;
            } else {
                const std::optional<int128> group = checked_add(current, thousands);
                const std::optional<int128> product = group ? checked_mul(std::max<int128>(*group, 1), s) : std::nullopt;
                const std::optional<int128> sum = product ? checked_add(total, *product) : std::nullopt;
                if (!sum) return std::nullopt;
                total = *sum;
                thousands = 0;
                current = 0;
            }
        } else if (const std::optional<int128> value = [&]() -> std::optional<int128> {
                       if (const auto one = ONES->find(token); one != ONES->end()) return one->second;
                       if (const auto ten = TENS->find(token); ten != TENS->end()) return ten->second;
                       return std::nullopt;
                   }()) {
            const std::optional<int128> sum = checked_add(current, *value);
            if (!sum) return std::nullopt;
            current = *sum;
        } else {
            return std::nullopt;
        }
    }
    const std::optional<int128> partial = checked_add(total, thousands);
    const std::optional<int128> value = partial ? checked_add(*partial, current) : std::nullopt;
    if (!value || *value == 0) return std::nullopt;
    return value;
}

std::optional<std::string> parse(std::string_view span) {
    const std::string s = text::trim(text::lowercase(span));
    if (s.empty()) return std::nullopt;
    if (std::find(PASSTHROUGH->begin(), PASSTHROUGH->end(), s) != PASSTHROUGH->end()) return s;
    std::string_view number(s);
    bool negative = false;
    if (s.find(' ') != std::string::npos) {
        const std::vector<std::string> words = text::split_white_space(s);
        if (std::none_of(words.begin(), words.end(), [](const std::string& w) { return is_marker(w); }))
            return std::nullopt;
        negative = number.starts_with("minus ");
        if (negative) number.remove_prefix(6);
    }
    const std::optional<int128> value = words_to_number(number);
    if (!value) return std::nullopt;
    return text::concat({negative ? "-" : "", to_decimal(*value)});
}

}  // namespace veve::itn::de::cardinal
