#include "tn/es/ordinal.h"

#include "ascii.h"
#include "text.h"
#include "tn/es/mod.h"

#include <array>
#include <cstdint>

namespace veve::tn::es::ordinal {
namespace {

enum class Gender { masculine, feminine };

struct OrdinalWords {
    std::string_view masculine;
    std::string_view feminine;
};

// 1 to 20, index the value minus 1.
constexpr std::array<OrdinalWords, 20> WORDS{{
    {"primero", "primera"},         {"segundo", "segunda"},
    {"tercero", "tercera"},         {"cuarto", "cuarta"},
    {"quinto", "quinta"},           {"sexto", "sexta"},
    {"septimo", "septima"},         {"octavo", "octava"},
    {"noveno", "novena"},           {"decimo", "decima"},
    {"undecimo", "undecima"},       {"duodecimo", "duodecima"},
    {"decimotercero", "decimotercera"}, {"decimocuarto", "decimocuarta"},
    {"decimoquinto", "decimoquinta"},   {"decimosexto", "decimosexta"},
    {"decimoseptimo", "decimoseptima"}, {"decimoctavo", "decimoctava"},
    {"decimonoveno", "decimonovena"},   {"vigesimo", "vigesima"},
}};

struct Ending {
    std::string_view text;
    Gender gender;
};

// Tried in this order; the first that ends the span decides. The endings with a full stop but
// ".a" apply only to spans longer than two bytes.
constexpr Ending SHORT_DOTTED{".a", Gender::feminine};
constexpr std::array<Ending, 9> ENDINGS{{
    {".as", Gender::feminine},
    {".o", Gender::masculine},
    {".os", Gender::masculine},
    {".er", Gender::masculine},
    {"er", Gender::masculine},
    {"os", Gender::masculine},
    {"as", Gender::feminine},
    {"a", Gender::feminine},
    {"o", Gender::masculine},
}};

std::optional<Ending> ending_of(std::string_view text) {
    if (text.ends_with(SHORT_DOTTED.text)) return SHORT_DOTTED;
    for (const Ending& ending : ENDINGS) {
        const bool dotted = ending.text.starts_with('.');
        if (dotted && text.size() <= 2) continue;
        if (text.ends_with(ending.text)) return ending;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    if (text.size() < 2) return std::nullopt;
    const std::optional<Ending> ending = ending_of(text);
    if (!ending) return std::nullopt;
    const std::optional<int64_t> value = ascii::parse_int64(text.substr(0, text.size() - ending->text.size()));
    if (!value || *value == 0) return std::nullopt;
    if (*value <= 20) {
        const OrdinalWords& words = WORDS[static_cast<size_t>(*value - 1)];
        return std::string(ending->gender == Gender::feminine ? words.feminine : words.masculine);
    }
    // From 10^15 on the speller has no words: the span stays as written.
    if (!is_spellable(static_cast<uint64_t>(*value))) return std::nullopt;
    return number_to_words(*value);
}

}  // namespace veve::tn::es::ordinal
