#include "itn/es/cardinal.h"

#include "text.h"

#include <algorithm>
#include <array>

namespace veve::itn::es::cardinal {
namespace {

constexpr std::array<std::pair<std::string_view, int64_t>, 34> ONES_ROWS{{
    {"cero", 0},        {"uno", 1},          {"un", 1},          {"una", 1},           {"dos", 2},
    {"tres", 3},        {"cuatro", 4},       {"cinco", 5},       {"seis", 6},          {"siete", 7},
    {"ocho", 8},        {"nueve", 9},        {"diez", 10},       {"once", 11},         {"doce", 12},
    {"trece", 13},      {"catorce", 14},     {"quince", 15},     {"dieciséis", 16},    {"diecisiete", 17},
    {"dieciocho", 18},  {"diecinueve", 19},  {"veinte", 20},     {"veintiún", 21},     {"veintiuno", 21},
    {"veintiuna", 21},  {"veintidós", 22},   {"veintitrés", 23}, {"veinticuatro", 24}, {"veinticinco", 25},
    {"veintiséis", 26}, {"veintisiete", 27}, {"veintiocho", 28}, {"veintinueve", 29},
}};

constexpr std::array<std::pair<std::string_view, int64_t>, 7> TENS_ROWS{{
    {"treinta", 30}, {"cuarenta", 40}, {"cincuenta", 50}, {"sesenta", 60},
    {"setenta", 70}, {"ochenta", 80},  {"noventa", 90},
}};

constexpr std::array<std::pair<std::string_view, int64_t>, 18> HUNDREDS_ROWS{{
    {"cien", 100},          {"ciento", 100},        {"doscientos", 200},  {"doscientas", 200},
    {"trescientos", 300},   {"trescientas", 300},   {"cuatrocientos", 400}, {"cuatrocientas", 400},
    {"quinientos", 500},    {"quinientas", 500},    {"seiscientos", 600}, {"seiscientas", 600},
    {"setecientos", 700},   {"setecientas", 700},   {"ochocientos", 800}, {"ochocientas", 800},
    {"novecientos", 900},   {"novecientas", 900},
}};

constexpr int128 power_of_ten(int exponent) {
    int128 value = 1;
    for (int i = 0; i < exponent; ++i) value *= 10;
    return value;
}

constexpr std::array<std::pair<std::string_view, int>, 11> SCALE_ROWS{{
    {"mil", 3},       {"millón", 6},   {"millones", 6},   {"millardo", 9},     {"millardos", 9},       {"billón", 12},
    {"billones", 12}, {"trillón", 18}, {"trillones", 18}, {"cuatrillón", 24}, {"cuatrillones", 24},
}};

template <size_t N>
WordValues build_map(const std::array<std::pair<std::string_view, int64_t>, N>& rows) {
    return WordValues(rows.begin(), rows.end());
}

WordValues build_ones() { return build_map(ONES_ROWS); }
WordValues build_tens() { return build_map(TENS_ROWS); }
WordValues build_hundreds() { return build_map(HUNDREDS_ROWS); }
ScaleValues build_scales() {
    ScaleValues scales;
    for (const auto& [word, exponent] : SCALE_ROWS) scales.emplace(word, power_of_ten(exponent));
    return scales;
}
std::vector<std::string_view> build_passthrough() {
    return {"cero", "uno", "una", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve"};
}

// Every occurrence of `from` replaced by `to`, left to right.
std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::optional<int128> lookup_simple(std::string_view word) {
    for (const Lazy<WordValues>* table : {&HUNDREDS, &ONES, &TENS}) {
        const auto found = (*table)->find(word);
        if (found != (*table)->end()) return found->second;
    }
    return std::nullopt;
}

// The place of the last word read in the group below a thousand.
enum class Slot {
    start,     // nothing read yet, or a scale word just closed the group
    hundreds,  // a hundreds word
    twenty,    // "veinte", which a units word may follow
    tens,      // a tens word, which "y" or a units word may follow
    joined,    // a tens word and "y", which a units word must follow
    complete,  // a units, teen or "veinti-" word: the group below a thousand is whole
};

// Where a hundreds, units, teen or tens word leaves the group, or nothing when it cannot follow
// the words before it.
std::optional<Slot> slot_after(Slot slot, std::string_view word, int128 value) {
    if (HUNDREDS->contains(word)) return slot == Slot::start ? std::optional(Slot::hundreds) : std::nullopt;
    if (TENS->contains(word) || value == 20) {
        if (slot != Slot::start && slot != Slot::hundreds) return std::nullopt;
        return value == 20 ? Slot::twenty : Slot::tens;
    }
    // "cero" is a number only alone.
    if (value == 0) return std::nullopt;
    if (value <= 9) {
        if (slot == Slot::complete) return std::nullopt;
        return Slot::complete;
    }
    // diez to diecinueve and the "veinti-" words.
    if (slot == Slot::start || slot == Slot::hundreds) return Slot::complete;
    return std::nullopt;
}

bool is_number_cue(std::string_view word) {
    if (word == "y" || word == "menos" || word == "entre") return true;
    if (HUNDREDS->contains(word) || SCALES->contains(word) || TENS->contains(word)) return true;
    const auto one = ONES->find(word);
    return one != ONES->end() && one->second >= 10;
}

// Whether the " y " at `at` joins a tens word to a units word inside one number ("cincuenta y dos"
// is 52, never 50 and 2).
bool joins_compound(std::string_view r, size_t at) {
    const size_t last_begin = r.rfind(' ', at == 0 ? 0 : at - 1);
    const std::string_view last = r.substr(last_begin == std::string_view::npos ? 0 : last_begin + 1,
                                           at - (last_begin == std::string_view::npos ? 0 : last_begin + 1));
    const std::string_view rest = r.substr(at + 3);
    const std::string_view first = rest.substr(0, rest.find(' '));
    return TENS->contains(last) && words_to_number(text::concat({last, " y ", first})).has_value();
}

// "entre" and two numbers, split at the first " y " that leaves a well-formed number on each side
// ("treinta y dos y cuarenta" is 32 and 40). A " y " inside a compound is passed over while
// another split reads: words that make one number ("cincuenta y dos", 52) are no range, and
// only words no other split reads are split there ("dieciocho mil trescientos sesenta y nueve
// mil cuatrocientos" is 18360 and 9400).
std::optional<std::string> range(std::string_view r) {
    std::optional<std::string> inside_compound;
    for (size_t at = r.find(" y "); at != std::string_view::npos; at = r.find(" y ", at + 1)) {
        const std::optional<int128> a = words_to_number(r.substr(0, at));
        const std::optional<int128> b = words_to_number(r.substr(at + 3));
        if (!a || !b) continue;
        std::string read = "entre " + to_decimal(*a) + " y " + to_decimal(*b);
        if (!joins_compound(r, at)) return read;
        if (!inside_compound) inside_compound = std::move(read);
    }
    if (words_to_number(r)) return std::nullopt;
    return inside_compound;
}

bool is_passthrough(std::string_view word) {
    return std::find(PASSTHROUGH->begin(), PASSTHROUGH->end(), word) != PASSTHROUGH->end();
}

}  // namespace

constinit const Lazy<WordValues> ONES{&build_ones};
constinit const Lazy<WordValues> TENS{&build_tens};
constinit const Lazy<WordValues> HUNDREDS{&build_hundreds};
constinit const Lazy<ScaleValues> SCALES{&build_scales};
constinit const Lazy<std::vector<std::string_view>> PASSTHROUGH{&build_passthrough};

std::optional<int128> words_to_number(std::string_view text) {
    const std::string t = text::trim(text);
    if (t.empty()) return std::nullopt;
    std::string joined = replace_all(t, "mil trillones", "MIL_TRILLONES");
    joined = replace_all(std::move(joined), "mil billones", "MIL_BILLONES");
    joined = replace_all(std::move(joined), "mil millones", "MIL_MILLONES");
    const std::vector<std::string> words = text::split_white_space(joined);
    if (words.empty()) return std::nullopt;
    if (t == "cero") return 0;
    int128 total = 0;
    int128 current = 0;
    // Where the words below a thousand stand, so that a word that cannot follow the one before it
    // in a well-formed number ("cinco treinta", "doce uno", "dos y tres") makes the words no number.
    Slot slot = Slot::start;
    bool thousands = false;  // the group being read has had its "mil"
    int128 last_scale = 0;   // the last scale from a million up that closed a group; 0 for none
    // Closes the group being read into the total with the given scale.
    const auto close = [&](int128 scale) -> bool {
        if (last_scale != 0 && scale >= last_scale) return false;
        const std::optional<int128> product = checked_mul(current > 1 ? current : 1, scale);
        if (!product) return false;
        const std::optional<int128> sum = checked_add(total, *product);
        if (!sum) return false;
        total = *sum;
        current = 0;
        slot = Slot::start;
        thousands = false;
        last_scale = scale;
        return true;
    };
    // A thousand is said "mil": "un" or "una" before it is an article ("un mil novecientos" is no
    // number; "un millón" is one).
    if (words.size() >= 2 && is_article(words[0]) && (words[1] == "mil" || words[1].starts_with("MIL_")))
        return std::nullopt;
    for (const std::string& word : words) {
        // "y" joins a tens word to a units word only: a scale word after it begins another number
        // ("setecientos ochenta y mil ocho" is 780 and 1008, never 780008).
        if (slot == Slot::joined && (SCALES->contains(word) || word.starts_with("MIL_"))) return std::nullopt;
        if (word == "MIL_MILLONES" || word == "MIL_BILLONES" || word == "MIL_TRILLONES") {
            // "dos mil mil millones" holds its "mil" twice.
            if (thousands) return std::nullopt;
            const int exponent = word == "MIL_MILLONES" ? 9 : word == "MIL_BILLONES" ? 15 : 21;
            if (!close(power_of_ten(exponent))) return std::nullopt;
        } else if (const auto scale = SCALES->find(word); scale != SCALES->end()) {
            if (scale->second == 1000) {
                if (thousands) return std::nullopt;
                const std::optional<int128> product = checked_mul(current > 1 ? current : 1, 1000);
                if (!product) return std::nullopt;
                current = *product;
                slot = Slot::start;
                thousands = true;
            } else if (!close(scale->second)) {
                return std::nullopt;
            }
        } else if (word == "y") {
            if (slot != Slot::tens) return std::nullopt;
            slot = Slot::joined;
        } else if (const std::optional<int128> value = lookup_simple(word)) {
            const std::optional<Slot> next = slot_after(slot, word, *value);
            if (!next) return std::nullopt;
            slot = *next;
            const std::optional<int128> sum = checked_add(current, *value);
            if (!sum) return std::nullopt;
            current = *sum;
        } else {
            return std::nullopt;
        }
    }
    // "cuarenta y" waits for its units word.
    if (slot == Slot::joined) return std::nullopt;
    const std::optional<int128> value = checked_add(total, current);
    if (!value || *value == 0) return std::nullopt;
    return value;
}

std::optional<int> word_to_digit(std::string_view word) {
    if (word == "un" || word == "uno" || word == "una") return 1;
    const auto one = ONES->find(word);
    if (one == ONES->end() || one->second > 9) return std::nullopt;
    return static_cast<int>(one->second);
}

bool is_article(std::string_view word) { return word == "un" || word == "una"; }

bool contains_heavy_structure(std::string_view text) {
    for (const std::string& word : text::split_white_space(text)) {
        if (HUNDREDS->contains(word) || SCALES->contains(word)) return true;
    }
    return false;
}

std::optional<std::string> parse(std::string_view span) {
    std::string s = text::trim(text::lowercase(span));
    if (s.empty()) return std::nullopt;
    const std::string_view view(s);
    if (view.size() >= 2 && view.starts_with(", ")) {
        const std::string_view r = view.substr(2);
        if (is_passthrough(r)) return ", " + std::string(r);
        const std::optional<int128> value = words_to_number(r);
        if (!value) return std::nullopt;
        return ", " + to_decimal(*value);
    }
    if (view.size() >= 6 && view.starts_with("entre ") && view.find(" y ") != std::string_view::npos) {
        return range(view.substr(6));
    }
    if (is_passthrough(view)) return s;
    if (view.find(' ') != std::string_view::npos) {
        const std::vector<std::string> words = text::split_white_space(view);
        if (std::none_of(words.begin(), words.end(), [](const std::string& w) { return is_number_cue(w); }))
            return std::nullopt;
        const auto counted = std::count_if(words.begin(), words.end(), [](const std::string& w) { return w != "y"; });
        if (counted >= 4 && !contains_heavy_structure(view)) return std::nullopt;
    }
    std::string_view number = view;
    const bool negative = number.starts_with("menos ");
    if (negative) number.remove_prefix(6);
    const std::optional<int128> value = words_to_number(number);
    if (!value) return std::nullopt;
    return text::concat({negative ? "-" : "", to_decimal(*value)});
}

std::optional<std::string> parse_in_sentence(std::string_view span) {
    const std::string s = text::trim(text::lowercase(span));
    std::string_view number(s);
    if (number.starts_with(", ")) number.remove_prefix(2);
    if (is_article(number)) return std::nullopt;
    // "ciento" alone is the word of "por ciento" ("el tanto por ciento"), never 100 after "por".
    if (number == "ciento") return std::nullopt;
    return parse(span);
}

}  // namespace veve::itn::es::cardinal
