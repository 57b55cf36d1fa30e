#include "tn/fr/noun_gender.h"

#include "tn/fr/feminine_nouns.h"
#include "text.h"
#include "tn/fr/feminine_spellings.h"
#include "tn/plain_word.h"

#include <algorithm>
#include <span>
#include <string>

namespace veve::tn::fr {
namespace {

// Feminine in nearly every use, though the dictionary also lists a masculine noun so spelled.
// ("livre" and "manche" are not: the words around them decide, see the context rules.)
constexpr std::string_view MOSTLY_FEMININE[] = {"page", "somme"};

// The feminine of a noun of persons or animals with both genders, which the dictionary lists
// under its masculine ("cousin", "joueur"): the common ones whose ending does not tell it, and
// the endings a feminine is made with ("joueuse", "actrice", "musicienne", "infirmiere",
// "patronne", "princesse", "etudiante", "cliente", "employee"), but for the masculine nouns so
// ending.
constexpr std::string_view FEMININE_OF_BOTH[] = {
    "amie",     "avocate",  "candidate", "chatte",  "cousine", "copine",  "deleguee", "deputee",
    "epouse",   "heroine",  "marchande", "marquise", "ourse",  "reine",   "sportive", "veuve",    "voisine",
    "americaine", "africaine", "allemande", "anglaise", "chinoise", "francaise", "japonaise", "marocaine"};
constexpr std::string_view FEMININE_ENDINGS[] = {"euse", "rice", "ienne", "enne", "iere", "onne", "esse",
                                                 "ette", "ante", "ente", "ee"};
constexpr std::string_view MASCULINE_SO_ENDING[] = {
    "apogee", "athee", "caducee", "camee", "caprice", "cimetiere", "colisee", "coryphee", "dentifrice",
    "derriere", "empyree", "lycee", "mausolee", "musee", "orifice", "perigee", "pygmee", "renne", "scarabee",
    "squelette", "trophee", "volontiers"};

bool listed_key(std::span<const std::string_view> words, std::string_view key) {
    return std::find(words.begin(), words.end(), key) != words.end();
}

// `plural`: the key is a plural's without its "s"; the endings tell a noun only there, as a
// singular so ending may be a verb ("represente").
bool is_feminine_of_both(std::string_view key, bool plural) {
    if (listed_key(FEMININE_OF_BOTH, key)) return true;
    if (!plural || key.size() < 5 || listed_key(MASCULINE_SO_ENDING, key)) return false;
    return std::any_of(std::begin(FEMININE_ENDINGS), std::end(FEMININE_ENDINGS),
                       [key](std::string_view ending) { return key.ends_with(ending); });
}

bool is_feminine_key(std::string_view key, bool plural = false) {
    if (key.ends_with("tion")) return !NOT_FEMININE_TION_NOUNS.contains(key);
    if (FEMININE_NOUNS.contains(key)) return true;
    if (std::find(std::begin(MOSTLY_FEMININE), std::end(MOSTLY_FEMININE), key) != std::end(MOSTLY_FEMININE)) return true;
    return is_feminine_of_both(key, plural);
}

}  // namespace

// A feminine noun whose key a masculine noun shares, as written ("lettre", not "lettré").
bool is_feminine_spelling(std::string_view lower) {
    const std::string_view* end = FEMININE_SPELLINGS + FEMININE_SPELLING_COUNT;
    return std::binary_search(FEMININE_SPELLINGS, end, lower);
}

bool is_feminine_noun(std::string_view word) {
    const std::string key = plain_lower(word);
    if (key.size() < 2) return false;
    if (is_feminine_key(key)) return true;
    if ((key.ends_with('s') || key.ends_with('x')) && is_feminine_key(std::string_view(key).substr(0, key.size() - 1), key.ends_with('s')))
        return true;
    const std::string lower = text::lowercase(word);
    if (is_feminine_spelling(lower)) return true;
    return (lower.ends_with('s') || lower.ends_with('x')) && is_feminine_spelling(std::string_view(lower).substr(0, lower.size() - 1));
}

}  // namespace veve::tn::fr
