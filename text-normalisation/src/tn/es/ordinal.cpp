#include "tn/es/ordinal.h"

#include "ascii.h"
#include "text.h"
#include "tn/es/mod.h"

#include <array>
#include <cstdint>

namespace veve::tn::es::ordinal {
namespace {

constexpr int64_t MILLION = 1'000'000;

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

// The ordinal words of 20 to 90, index the tens digit minus 2, and of 100 to 900, index the
// hundreds digit minus 1, in the masculine.
constexpr std::array<std::string_view, 8> TENS{"vigesimo",     "trigesimo",   "cuadragesimo", "quincuagesimo",
                                               "sexagesimo",   "septuagesimo", "octogesimo",  "nonagesimo"};
constexpr std::array<std::string_view, 9> HUNDREDS{"centesimo",     "ducentesimo",  "tricentesimo",
                                                   "cuadringentesimo", "quingentesimo", "sexcentesimo",
                                                   "septingentesimo", "octingentesimo", "noningentesimo"};

// The masculine ordinal words of 1 to 999.
std::string below_thousand(uint32_t n) {
    std::string out;
    const auto add = [&out](std::string_view word) {
        if (!out.empty()) out += ' ';
        out += word;
    };
    if (n >= 100) add(HUNDREDS[n / 100 - 1]);
    const uint32_t rest = n % 100;
    if (rest == 0) return out;
    if (rest <= 20) {
        add(WORDS[rest - 1].masculine);
    } else {
        add(TENS[rest / 10 - 2]);
        if (rest % 10 != 0) add(WORDS[rest % 10 - 1].masculine);
    }
    return out;
}

// The words with each final "o" made "a": the feminine of masculine ordinal words.
std::string feminine_of(std::string words) {
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i] == 'o' && (i + 1 == words.size() || words[i + 1] == ' ')) words[i] = 'a';
    }
    return words;
}

struct Ending {
    std::string_view text;
    Gender gender;
    bool shortened = false;  // "1.er", "3er": the form before a masculine noun
};

// Tried in this order; the first that ends the span decides. The endings with a full stop but
// ".a" apply only to spans longer than two bytes.
constexpr Ending SHORT_DOTTED{".a", Gender::feminine};
constexpr std::array<Ending, 13> ENDINGS{{
    {".\u00BA", Gender::masculine},
    {".\u00AA", Gender::feminine},
    {"\u00BA", Gender::masculine},
    {"\u00AA", Gender::feminine},
    {".as", Gender::feminine},
    {".o", Gender::masculine},
    {".os", Gender::masculine},
    {".er", Gender::masculine, true},
    {"er", Gender::masculine, true},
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
    // From a million on the ordinal words are seldom said: such a value keeps its cardinal, and
    // one the speller has no words for declines.
    if (*value >= MILLION) {
        if (!is_spellable(static_cast<uint64_t>(*value))) return std::nullopt;
        return number_to_words(*value);
    }
    std::string words = ordinal_words(static_cast<uint32_t>(*value));
    if (ending->gender == Gender::feminine) return feminine_of(std::move(words));
    if (ending->shortened) return shorten_ordinal(std::move(words));
    return words;
}

std::string ordinal_words(uint32_t n) {
    const uint32_t thousands = n / 1000;
    std::string out;
    if (thousands == 1) out = "milesimo";
    else if (thousands > 1) out = ascii::without(shorten_final_uno(unsigned_to_words(thousands)), ' ') + "milesimo";
    if (n % 1000 != 0) {
        if (!out.empty()) out += ' ';
        out += below_thousand(n % 1000);
    }
    return out;
}

std::string shorten_ordinal(std::string words) {
    for (const std::string_view full : {std::string_view("primero"), std::string_view("tercero")}) {
        if (std::string_view(words).ends_with(full) &&
            (words.size() == full.size() || words[words.size() - full.size() - 1] == ' ')) {
            words.pop_back();
            return words;
        }
    }
    return words;
}

}  // namespace veve::tn::es::ordinal
