#include "tn/fr/noun_gender.h"

#include "tn/fr/feminine_nouns.h"
#include "text.h"
#include "tn/fr/feminine_spellings.h"
#include "tn/plain_word.h"

#include <algorithm>
#include <string>

namespace veve::tn::fr {
namespace {

// Feminine in nearly every use, though the dictionary also lists a masculine noun so spelled.
// ("livre" and "manche" are not: the words around them decide, see the context rules.)
constexpr std::string_view MOSTLY_FEMININE[] = {"page", "somme"};

bool is_feminine_key(std::string_view key) {
    if (key.ends_with("tion")) return !NOT_FEMININE_TION_NOUNS.contains(key);
    if (FEMININE_NOUNS.contains(key)) return true;
    return std::find(std::begin(MOSTLY_FEMININE), std::end(MOSTLY_FEMININE), key) != std::end(MOSTLY_FEMININE);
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
    if ((key.ends_with('s') || key.ends_with('x')) && is_feminine_key(std::string_view(key).substr(0, key.size() - 1))) return true;
    const std::string lower = text::lowercase(word);
    if (is_feminine_spelling(lower)) return true;
    return (lower.ends_with('s') || lower.ends_with('x')) && is_feminine_spelling(std::string_view(lower).substr(0, lower.size() - 1));
}

}  // namespace veve::tn::fr
