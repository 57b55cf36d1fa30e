/*
 * Builds small transducers for number and measure tokens from the operations of Rules.h and joins
 * them into the fields of a measure. In measure_fields_of each kind of number (one, another whole
 * count, a decimal) is paired with the unit names that fit it in number and gender, and the union
 * of these pairs is the result. The operations work on copies, so a piece such as `negative` can
 * serve in several paths.
 */
#include "NumberTokens.h"

#include "Alphabet.h"

#include <string>

namespace veve::grammars {
Fst negative_field() { return cross("-", "negative: \"-\" "); }

Fst gap() { return star(reads_only(white_space())); }

Fst any_word(const std::vector<std::string_view>& words) {
    std::vector<Fst> accepted;
    for (const std::string_view word : words) accepted.push_back(accept(word));
    return either(accepted);
}

std::string three_digits(uint32_t n) {
    std::string text = std::to_string(n);
    while (text.size() < 3) text.insert(0, "0");
    return text;
}

Fst after_leading_zeros(const Fst& significant, std::string_view zero) {
    // "000" drops two zeros and says the last as `zero`; "007" drops two and leaves "7" to
    // `significant`. That transducer must not read leading zeros itself, or a number could have
    // several readings.
    const Fst zeros = star(remove("0"));
    Fst fst = either({then({zeros, significant}), then({zeros, cross("0", zero)})});
    optimize(fst);
    return fst;
}

bool is_letter_key(std::string_view key) {
    return key.size() == 1 && ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= 'A' && key[0] <= 'Z'));
}

namespace {

// The units of the table of the gender with their singular or plural names; `letters`: only the
// one-letter units (these need a space before them), or only the others.
Fst units(const std::vector<UnitNames>& table, bool singular, bool letters, bool feminine) {
    std::vector<Fst> keys;
    for (const UnitNames& row : table) {
        if (is_letter_key(row.key) != letters || row.feminine != feminine) continue;
        keys.push_back(cross(row.key, singular ? row.singular : row.plural));
    }
    // No row fits: the result has no states, which pair() tests before it adds a path.
    if (keys.empty()) return Fst();
    return text_field("units", either(keys));
}

}  // namespace

Fst measure_fields_of(const std::vector<UnitNames>& table, std::string_view one, std::string_view one_feminine,
                      const Fst& words, const Fst& point, const Fst& whole) {
    const Fst negative = optional(then({negative_field(), gap()}));
    const auto single = [&](std::string_view said) {
        // `whole` writes the digits first, so "1" and "001" both say `said`, while "21" finds no
        // path here.
        const Fst oneValue = compose(whole, then({star(remove("0")), cross("1", said)}));
        return group("cardinal", then({negative, text_field("integer", oneValue)}));
    };
    // The complement of what `single` takes, so no count is spoken both ways: "10" and "21" stay,
    // "1" and "001" go.
    const Fst notOne = difference(plus(digit()), then({star(accept("0")), accept("1")}));
    const Fst other = group("cardinal", then({negative, text_field("integer", compose(compose(whole, notOne), words))}));
    const Fst decimal = group("decimal", point);
    // The last blank before the unit must be a plain space, whatever gap() took before it.
    const Fst spaced = then({gap(), remove(" ")});
    std::vector<Fst> pairs;
    const auto pair = [&](const Fst& number, bool singular, bool feminine) {
        // After a space any unit; straight after a digit only a unit that is not one letter.
        const Fst letters = units(table, singular, true, feminine), others = units(table, singular, false, feminine);
        std::vector<Fst> afterSpace;
        for (const Fst& some : {letters, others})
            if (some.NumStates() > 0) afterSpace.push_back(some);
        if (!afterSpace.empty()) pairs.push_back(then({number, spaced, either(afterSpace)}));
        if (others.NumStates() > 0) pairs.push_back(then({number, others}));
    };
    for (const bool feminine : {false, true}) {
        pair(single(feminine ? one_feminine : one), true, feminine);
        pair(other, false, feminine);
        pair(decimal, false, feminine);
    }
    return either(pairs);
}

}  // namespace veve::grammars
