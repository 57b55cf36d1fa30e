#include "SpanishNumbers.h"

#include "Alphabet.h"
#include "NumberTokens.h"
#include "tn/es/mod.h"
#include "tn/es/number_words.h"

namespace veve::grammars::es {
namespace {

using tn::es::chunk_to_words;
using tn::es::shorten_final_uno;

// The shape of a group of three digits: the leading group (one to three digits without a leading
// zero) or a later one (exactly three, after a space; "000" saying nothing when `zero` is set).
struct GroupWords {
    bool leading;
    bool zero;
};

// A group of the shape, each count said as `words` says it. A count before "mil", "millon(es)"
// or "billon(es)" ends in "un", as the speller shortens it.
template <class Words>
Fst group_of(GroupWords shape, Words words) {
    std::vector<Fst> paths;
    if (!shape.leading && shape.zero) paths.push_back(remove("000"));
    for (uint32_t q = 1; q <= 999; ++q)
        paths.push_back(cross(shape.leading ? std::to_string(q) : three_digits(q), (shape.leading ? "" : " ") + words(q)));
    Fst fst = either(paths);
    optimize(fst);
    return fst;
}

// A count of thousands: "mil", or the count shortened and "mil".
std::string thousands(uint32_t q) { return q == 1 ? std::string("mil") : shorten_final_uno(chunk_to_words(q)) + " mil"; }

// The units group, its final "uno" shortened with the apocope.
Fst units_group(bool leading, Apocope apocope) {
    return group_of({leading, true}, [apocope](uint32_t q) {
        return apocope == Apocope::with ? shorten_final_uno(chunk_to_words(q)) : chunk_to_words(q);
    });
}

// The thousands and the units after them: a number below a million.
Fst below_million(bool leading, Apocope apocope) {
    std::vector<Fst> lengths{then({group_of({false, true}, thousands), units_group(false, apocope)})};
    if (leading) {
        lengths = {units_group(true, apocope), then({group_of({true, false}, thousands), units_group(false, apocope)})};
    }
    Fst fst = either(lengths);
    optimize(fst);
    return fst;
}

// The millions: a count below a million before "millon" or "millones", its thousands group
// first. With `leading`, the count has no leading zeros; else it is six digits, all zeros saying
// nothing.
Fst millions(bool leading) {
    // The count's last three digits after its thousands: none, or their words shortened.
    const Fst afterThousands = either({then({remove("000"), insert(" millones")}),
                                       group_of({false, false}, [](uint32_t q) {
                                           return shorten_final_uno(chunk_to_words(q)) + " millones";
                                       })});
    // A count below a thousand: one million, or more.
    const auto small = [](uint32_t q) {
        return q == 1 ? std::string("un millon") : shorten_final_uno(chunk_to_words(q)) + " millones";
    };
    std::vector<Fst> lengths;
    if (leading) {
        lengths.push_back(group_of({true, false}, small));
        lengths.push_back(then({group_of({true, false}, thousands), afterThousands}));
    } else {
        lengths.push_back(then({remove("000"), group_of({false, true}, small)}));
        lengths.push_back(then({group_of({false, false}, thousands), afterThousands}));
    }
    Fst fst = either(lengths);
    optimize(fst);
    return fst;
}

Fst significant_words(Apocope apocope) {
    const Fst billions = group_of({true, false}, [](uint32_t q) {
        return q == 1 ? std::string("un billon") : shorten_final_uno(chunk_to_words(q)) + " billones";
    });
    const Fst lower = below_million(false, apocope);
    Fst fst = either({below_million(true, apocope), then({millions(true), lower}),
                      then({billions, millions(false), lower})});
    optimize(fst);
    return fst;
}

}  // namespace

Fst value_words(Apocope apocope) {
    return after_leading_zeros(significant_words(apocope), "cero");
}

Fst digit_words() { return digit_by_digit(tn::es::UNITS); }

}  // namespace veve::grammars::es
