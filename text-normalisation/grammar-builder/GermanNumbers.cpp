#include "GermanNumbers.h"

#include "Alphabet.h"
#include "NumberTokens.h"
#include "tn/de/mod.h"
#include "tn/de/number_words.h"

#include <array>

namespace veve::grammars::de {
namespace {

struct LargeScale {
    std::string_view singular;
    std::string_view plural;
};

// From the largest: billionen, milliarden, millionen.
constexpr std::array<LargeScale, 3> LARGE{{{"billion", "billionen"}, {"milliarde", "milliarden"}, {"million", "millionen"}}};

std::string large_words(uint32_t q, const LargeScale& scale) {
    return q == 1 ? std::string("eine ") + std::string(scale.singular)
                  : tn::de::chunk_to_words(q) + " " + std::string(scale.plural);
}

// A count ending in one says "ein" before "tausend" ("einhunderteintausend"), as the speller does.
std::string thousands_words(uint32_t q) {
    if (q == 1) return "eintausend";
    std::string count = tn::de::chunk_to_words(q);
    if (count.size() >= 4 && count.compare(count.size() - 4, 4, "eins") == 0) count.pop_back();
    return count + "tausend";
}

// One group of digits: the leading group (one to three digits without a leading zero) or a later
// group (exactly three digits, "000" saying nothing when `zero` is set), each count written by
// `words`.
template <class Words>
Fst group_of(bool leading, Words words, bool zero) {
    std::vector<Fst> paths;
    if (!leading && zero) paths.push_back(remove("000"));
    for (uint32_t q = 1; q <= 999; ++q) paths.push_back(cross(leading ? std::to_string(q) : three_digits(q), words(q)));
    Fst fst = either(paths);
    optimize(fst);
    return fst;
}

// The last three digits after a thousands word: glued below 100, after a space from 100 on.
Fst units_after_thousands() {
    return group_of(false, [](uint32_t q) { return q < 100 ? tn::de::two_digit_to_words(q) : " " + tn::de::chunk_to_words(q); }, true);
}

// The last three digits after a large scale word or nothing: after a space.
Fst units_after_space() {
    return group_of(false, [](uint32_t q) { return " " + tn::de::chunk_to_words(q); }, true);
}

// The last six digits after a large scale word.
Fst tail_after_large() {
    const Fst thousands = group_of(false, [](uint32_t q) { return " " + thousands_words(q); }, false);
    Fst fst = either({then({remove("000"), units_after_space()}), then({thousands, units_after_thousands()})});
    optimize(fst);
    return fst;
}

Fst significant_words() {
    std::vector<Fst> lengths{
        group_of(true, [](uint32_t q) { return tn::de::chunk_to_words(q); }, false),
        then({group_of(true, thousands_words, false), units_after_thousands()}),
    };
    const Fst tail = tail_after_large();
    for (size_t leading = 0; leading < LARGE.size(); ++leading) {
        std::vector<Fst> parts{group_of(true, [&](uint32_t q) { return large_words(q, LARGE[leading]); }, false)};
        for (size_t later = leading + 1; later < LARGE.size(); ++later)
            parts.push_back(group_of(false, [&](uint32_t q) { return " " + large_words(q, LARGE[later]); }, true));
        parts.push_back(tail);
        lengths.push_back(then(parts));
    }
    Fst fst = either(lengths);
    optimize(fst);
    return fst;
}

}  // namespace

Fst value_words() {
    return after_leading_zeros(significant_words(), "null");
}

Fst digit_words() { return digit_by_digit(tn::de::SMALL); }

}  // namespace veve::grammars::de
