#include "SpanishNumbers.h"

#include "Alphabet.h"
#include "NumberTokens.h"
#include "tn/es/mod.h"
#include "tn/es/number_words.h"

namespace veve::grammars::es {
namespace {

// The positions of the groups of three digits, from the right: units, mil, the empty 10^9
// group, millones, billones.
constexpr int UNITS_GROUP = 0, MIL_GROUP = 1, MILLON_GROUP = 2, EMPTY_GROUP = 3, BILLON_GROUP = 4;

// The speller's final-"uno" shortening of measures and money.
std::string shortened(const std::string& words) {
    if (words == "uno") return "un";
    const size_t size = words.size();
    if (size >= 4 && (words.compare(size - 4, 4, " uno") == 0 || words.compare(size - 4, 4, "iuno") == 0))
        return words.substr(0, size - 1);
    return words;
}

// The words of count q (1 to 999) in the group at `position`.
std::string group_words(uint32_t q, int position, Apocope apocope) {
    const std::string chunk = tn::es::chunk_to_words(q);
    switch (position) {
    case UNITS_GROUP:
        return apocope == Apocope::with ? shortened(chunk) : chunk;
    case MIL_GROUP:
        return q == 1 ? std::string("mil") : chunk + " mil";
    case MILLON_GROUP:
        return q == 1 ? std::string("un millon") : chunk + " millones";
    default:
        return q == 1 ? std::string("un billon") : chunk + " billones";
    }
}

// The first group: one to three digits without a leading zero.
Fst leading_group(int position, Apocope apocope) {
    std::vector<Fst> paths;
    for (uint32_t q = 1; q <= 999; ++q) paths.push_back(cross(std::to_string(q), group_words(q, position, apocope)));
    Fst fst = either(paths);
    optimize(fst);
    return fst;
}

// A later group: exactly three digits, "000" saying nothing, any other count a space and its
// words.
Fst later_group(int position, Apocope apocope) {
    std::vector<Fst> paths{remove("000")};
    if (position != EMPTY_GROUP) {
        for (uint32_t q = 1; q <= 999; ++q)
            paths.push_back(cross(three_digits(q), " " + group_words(q, position, apocope)));
    }
    Fst fst = either(paths);
    optimize(fst);
    return fst;
}

Fst significant_words(Apocope apocope) {
    std::vector<Fst> lengths;
    for (const int leading : {UNITS_GROUP, MIL_GROUP, MILLON_GROUP, BILLON_GROUP}) {
        std::vector<Fst> parts{leading_group(leading, apocope)};
        for (int position = leading - 1; position >= UNITS_GROUP; --position)
            parts.push_back(later_group(position, apocope));
        lengths.push_back(then(parts));
    }
    Fst fst = either(lengths);
    optimize(fst);
    return fst;
}

}  // namespace

Fst value_words(Apocope apocope) {
    return after_leading_zeros(significant_words(apocope), "cero");
}

Fst digit_words() { return digit_by_digit(tn::es::UNITS); }

}  // namespace veve::grammars::es
