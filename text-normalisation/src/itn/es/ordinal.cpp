/*
 * Converts Spanish ordinal words into a number with its abbreviation mark by looking words up in
 * two tables and adding their values. parse first splits off an enumerator in parentheses, or
 * returns the lone ordinals from one to nine unchanged. It then tries the rest as one word from
 * ORDINALS, and last as a compound in which every word must be known. The lookup tables are
 * reached through Lazy objects and are only read here.
 */
#include "itn/es/ordinal.h"

#include "int128.h"
#include "text.h"

#include <algorithm>
#include <cstdint>

namespace veve::itn::es::ordinal {
namespace {

OrdinalTable build_ordinals() {
    return {
        {"décimo", {10, 'm'}},         {"décima", {10, 'f'}},         {"undécimo", {11, 'm'}},
        {"undécima", {11, 'f'}},       {"decimoprimero", {11, 'm'}},  {"decimoprimera", {11, 'f'}},
        {"decimoprimer", {11, 'r'}},   {"duodécimo", {12, 'm'}},      {"duodécima", {12, 'f'}},
        {"decimotercero", {13, 'm'}},  {"decimotercera", {13, 'f'}},  {"decimocuarto", {14, 'm'}},
        {"decimoquinto", {15, 'm'}},   {"decimosexto", {16, 'm'}},    {"decimoséptimo", {17, 'm'}},
        {"decimoctavo", {18, 'm'}},    {"decimonoveno", {19, 'm'}},   {"vigésimo", {20, 'm'}},
        {"vigésima", {20, 'f'}},       {"vigesimosegundo", {22, 'm'}}, {"vigesimosegunda", {22, 'f'}},
        {"vigesimoctavo", {28, 'm'}},  {"trigésimo", {30, 'm'}},      {"trigésima", {30, 'f'}},
        {"cuadragésimo", {40, 'm'}},   {"quincuagésimo", {50, 'm'}},  {"sexagésimo", {60, 'm'}},
        {"septuagésimo", {70, 'm'}},   {"octogésimo", {80, 'm'}},     {"nonagésimo", {90, 'm'}},
        {"centésimo", {100, 'm'}},     {"centésima", {100, 'f'}},
    };
}

// "undécimo" and "undécima" are in both tables with the same values; parse asks ORDINALS first.
// The other words here are those that build_passthrough lists, so a word added to one probably
// belongs in the other.
OrdinalTable build_units() {
    return {
        {"primero", {1, 'm'}}, {"primera", {1, 'f'}}, {"primer", {1, 'r'}},    {"segundo", {2, 'm'}},
        {"segunda", {2, 'f'}}, {"tercero", {3, 'm'}}, {"tercera", {3, 'f'}},   {"tercer", {3, 'r'}},
        {"cuarto", {4, 'm'}},  {"cuarta", {4, 'f'}},  {"quinto", {5, 'm'}},    {"quinta", {5, 'f'}},
        {"sexto", {6, 'm'}},   {"sexta", {6, 'f'}},   {"séptimo", {7, 'm'}},   {"séptima", {7, 'f'}},
        {"octavo", {8, 'm'}},  {"octava", {8, 'f'}},  {"noveno", {9, 'm'}},    {"novena", {9, 'f'}},
        {"undécimo", {11, 'm'}}, {"undécima", {11, 'f'}},
    };
}

std::vector<std::string_view> build_passthrough() {
    return {"primero", "primera", "primer", "segundo", "segunda", "tercero", "tercera",
            "tercer",  "cuarto",  "cuarta", "quinto",  "quinta",  "sexto",   "sexta",
            "séptimo", "séptima", "octavo", "octava",  "noveno",  "novena"};
}

// Feminine gives ".ª" and the shortened form ".ᵉʳ"; any other letter falls through to the
// masculine ".º".
std::string_view suffix_of(char gender) {
    if (gender == 'f') return ".\u00AA";
    if (gender == 'r') return ".\u1D49\u02B3";
    return ".\u00BA";
}

std::string written(int64_t value, char gender) { return text::concat({std::to_string(value), suffix_of(gender)}); }

// Returns a pointer into the table, or null for an unknown word, so the table must outlive its
// use.
const OrdinalEntry* find(const OrdinalTable& table, std::string_view word) {
    const auto found = table.find(word);
    return found == table.end() ? nullptr : &found->second;
}

}  // namespace

// constinit guarantees these objects are initialised before any dynamic initialisation, so no
// start-up order between source files can expose them half set up.
constinit const Lazy<OrdinalTable> ORDINALS{&build_ordinals};
constinit const Lazy<OrdinalTable> ORDINAL_UNITS{&build_units};
constinit const Lazy<std::vector<std::string_view>> PASSTHROUGH{&build_passthrough};

std::string with_prefix(const std::optional<std::string>& prefix, std::string_view ordinal) {
    if (!prefix) return std::string(ordinal);
    return text::concat({*prefix, " ", ordinal});
}

std::optional<std::string> parse(std::string_view span) {
    const std::string lowered = text::lowercase(span);
    // The view points into lowered, which has to stay alive and unchanged. The local name does not
    // hide the text namespace, because a name before :: is looked up only among namespaces and
    // types.
    const std::string_view text = text::trim_view(lowered);
    std::optional<std::string> prefix;
    std::string_view rest = text;
    if (const size_t close = text.find(')'); text.starts_with('(') && close != std::string_view::npos) {
        prefix = std::string(text.substr(0, close + 1));
        rest = text::trim_view(text.substr(close + 1));
    } else if (std::find(PASSTHROUGH->begin(), PASSTHROUGH->end(), text) != PASSTHROUGH->end()) {
        return std::string(text);
    }
    if (const OrdinalEntry* entry = find(*ORDINALS, rest)) return with_prefix(prefix, written(entry->value, entry->gender));
    const std::vector<std::string> words = text::split_white_space(rest);
    // A single word that ORDINALS does not hold ends here, and so does an empty rest.
    if (words.size() < 2) return std::nullopt;
    int64_t sum = 0;
    char gender = 'm';
    // "vigésimo primero" adds 20 + 1 and gives "21.º"; "décimo tercer" adds 10 + 3 and takes the
    // mark of "tercer", "13.ᵉʳ".
    for (const std::string& word : words) {
        const OrdinalEntry* entry = find(*ORDINALS, word);
        if (!entry) entry = find(*ORDINAL_UNITS, word);
        if (!entry) return std::nullopt;
        // Adding in 128 bits lets the limit be checked before the sum is narrowed back to int64_t.
        const std::optional<int128> added = checked_add(int128{sum}, int128{entry->value});
        if (!added || *added > INT64_MAX) return std::nullopt;
        sum = static_cast<int64_t>(*added);
        gender = entry->gender;
    }
    if (sum <= 0) return std::nullopt;
    return with_prefix(prefix, written(sum, gender));
}

}  // namespace veve::itn::es::ordinal
