#include "itn/es/accents.h"

#include "Lazy.h"
#include "ascii.h"

#include <array>
#include <unordered_map>

namespace veve::itn::es::accents {
namespace {

// The accented words of the Spanish classes.
constexpr std::array<std::string_view, 52> ACCENTED{
    // Numbers and scales.
    "dieciséis", "veintiún", "veintidós", "veintitrés", "veintiséis", "millón", "billón", "trillón", "cuatrillón",
    // Currencies, cents and units.
    "dólar", "dólares", "céntimo", "céntimos", "kilómetro", "kilómetros", "centímetro", "centímetros", "milímetro",
    "milímetros", "cúbico", "cúbicos",
    // Fractions and ordinals.
    "séptimo", "séptimos", "séptima", "décimo", "décimos", "décima", "undécimo", "undécima", "duodécimo",
    "duodécima", "decimoséptimo", "vigésimo", "vigésimos", "vigésima", "trigésimo", "trigésima", "cuadragésimo",
    "quincuagésimo", "sexagésimo", "septuagésimo", "octogésimo", "nonagésimo", "centésimo", "centésima",
    // Telephone numbers, weekdays, punctuation words and abbreviations.
    "más", "extensión", "miércoles", "sábado", "interrogación", "exclamación", "etcétera",
};

// The word without its accents: á, é, í, ó and ú as their plain letters.
std::string without_accents(std::string_view word) {
    static constexpr std::array<std::pair<std::string_view, char>, 5> marked{
        {{"\u00e1", 'a'}, {"\u00e9", 'e'}, {"\u00ed", 'i'}, {"\u00f3", 'o'}, {"\u00fa", 'u'}}};
    std::string out;
    for (size_t i = 0; i < word.size();) {
        bool replaced = false;
        for (const auto& [accented, plain] : marked) {
            if (word.substr(i).starts_with(accented)) {
                out += plain;
                i += accented.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) out += word[i++];
    }
    return out;
}

using Spellings = std::unordered_map<std::string, std::string_view>;

Spellings build_spellings() {
    Spellings spellings;
    for (const std::string_view word : ACCENTED) spellings.emplace(without_accents(word), word);
    return spellings;
}

constinit const Lazy<Spellings> SPELLINGS{&build_spellings};

// A byte that belongs to a word: an ASCII letter or part of a wider character.
bool is_word_byte(char c) { return ascii::is_letter(c) || static_cast<unsigned char>(c) >= 0x80; }

}  // namespace

std::string restore(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    size_t i = 0;
    while (i < text.size()) {
        if (!is_word_byte(text[i])) {
            out += text[i++];
            continue;
        }
        size_t end = i;
        while (end < text.size() && is_word_byte(text[end])) ++end;
        const std::string_view word = text.substr(i, end - i);
        const auto found = ascii::is_letters(word) ? SPELLINGS->find(ascii::lower(word)) : SPELLINGS->end();
        if (found != SPELLINGS->end()) {
            out += found->second;
        } else {
            out += word;
        }
        i = end;
    }
    return out;
}

}  // namespace veve::itn::es::accents
