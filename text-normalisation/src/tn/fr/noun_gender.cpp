#include "tn/fr/noun_gender.h"

#include "tn/fr/feminine_nouns.h"
#include "tn/plain_word.h"

#include <algorithm>
#include <string>

namespace veve::tn::fr {
namespace {

// Feminine in nearly every use, though the dictionary also lists a masculine noun so spelled.
constexpr std::string_view MOSTLY_FEMININE[] = {"page", "livre", "somme", "manche"};

bool is_feminine_key(std::string_view key) {
    if (key.ends_with("tion")) return !NOT_FEMININE_TION_NOUNS.contains(key);
    if (FEMININE_NOUNS.contains(key)) return true;
    return std::find(std::begin(MOSTLY_FEMININE), std::end(MOSTLY_FEMININE), key) != std::end(MOSTLY_FEMININE);
}

}  // namespace

bool is_feminine_noun(std::string_view word) {
    const std::string key = plain_lower(word);
    if (key.size() < 2) return false;
    if (is_feminine_key(key)) return true;
    return (key.ends_with('s') || key.ends_with('x')) && is_feminine_key(std::string_view(key).substr(0, key.size() - 1));
}

}  // namespace veve::tn::fr
