#include "FrenchNumbers.h"

#include "Alphabet.h"
#include "NumberTokens.h"
#include "tn/fr/mod.h"
#include "tn/fr/number_words.h"

namespace veve::grammars::fr {
namespace {

// The groups of three digits from the right: units, mille, million, milliard, billion, billiard.
constexpr int UNITS_GROUP = 0, MILLE_GROUP = 1, HIGHEST_GROUP = 5;

// The scale word of a group above mille, as the speller's table names it.
std::string scale_word(int position) {
    const auto& scales = tn::fr::SCALES;
    return std::string(scales[scales.size() - static_cast<size_t>(position)].word);
}

// The words of count q (1 to 999) in the group at `position`: "cents" and "vingts" keep their
// plural at the end of the number and before a scale noun, not before "mille".
std::string group_words(uint32_t q, int position) {
    const std::string chunk = tn::fr::chunk_to_words(q, position != MILLE_GROUP);
    if (position == UNITS_GROUP) return chunk;
    if (position == MILLE_GROUP) return q == 1 ? std::string("mille") : chunk + " mille";
    return q == 1 ? "un " + scale_word(position) : chunk + " " + scale_word(position) + "s";
}

// The first group: one to three digits without a leading zero.
Fst leading_group(int position) {
    std::vector<Fst> paths;
    for (uint32_t q = 1; q <= 999; ++q)
        paths.push_back(cross(std::to_string(q), group_words(q, position)));
    Fst fst = either(paths);
    optimize(fst);
    return fst;
}

// A later group: exactly three digits, "000" saying nothing, any other count a space and its
// words.
Fst later_group(int position) {
    std::vector<Fst> paths{remove("000")};
    for (uint32_t q = 1; q <= 999; ++q) paths.push_back(cross(three_digits(q), " " + group_words(q, position)));
    Fst fst = either(paths);
    optimize(fst);
    return fst;
}

Fst significant_words() {
    std::vector<Fst> lengths;
    std::vector<Fst> later;
    for (int position = 0; position <= HIGHEST_GROUP; ++position) later.push_back(later_group(position));
    for (int leading = UNITS_GROUP; leading <= HIGHEST_GROUP; ++leading) {
        std::vector<Fst> parts{leading_group(leading)};
        for (int position = leading - 1; position >= UNITS_GROUP; --position) parts.push_back(later[static_cast<size_t>(position)]);
        lengths.push_back(then(parts));
    }
    Fst fst = either(lengths);
    optimize(fst);
    return fst;
}

}  // namespace

Fst value_words() {
    return after_leading_zeros(significant_words(), "zero");
}

Fst digit_words() { return digit_by_digit(tn::fr::SMALL); }

}  // namespace veve::grammars::fr
