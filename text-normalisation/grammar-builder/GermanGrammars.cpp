#include "GermanGrammars.h"

#include "Alphabet.h"
#include "GermanNumbers.h"
#include "NameGrammars.h"
#include "tn/de/measure_units.h"

#include <array>

namespace veve::grammars::de {
namespace {

// The costs of one token: a reading that claims more of the text in one token is cheaper.
constexpr float NAME_COST = 1.0f, CARDINAL_COST = 0.9f, DECIMAL_COST = 0.8f, MEASURE_COST = 0.7f;

// The scale words a decimal may end with, as the rule-based decimal class lists them.
constexpr std::array<std::string_view, 9> DECIMAL_SCALES{"billiarden", "billiarde", "billionen", "billion", "milliarden",
                                                         "milliarde",  "millionen", "million",   "tausend"};

Fst negative_field() { return cross("-", "negative: \"-\" "); }

Fst gap() { return star(reads_only(white_space())); }

// Digits with full stops anywhere between or around them, the stops dropped.
Fst dotted_digits() { return then({star(remove(".")), plus(then({digit(), star(remove("."))}))}); }

Fst cardinal_fields() {
    return then({optional(negative_field()), text_field("integer", compose(dotted_digits(), value_words()))});
}

// [-][digits],digits or [-][digits].digits before a unit: an empty integer part is "null".
Fst pointed() {
    const Fst integer = text_field("integer_part", either({value_words(), insert("null")}));
    const Fst fraction = text_field("fractional_part", compose(plus(digit()), digit_words()));
    return then({integer, reads_only(one_of(",.")), fraction});
}

// [-][digits],digits [scale word]: an empty integer part is "null".
Fst decimal_fields() {
    const Fst integer = text_field("integer_part", either({value_words(), insert("null")}));
    const Fst fraction = text_field("fractional_part", compose(plus(digit()), digit_words()));
    std::vector<Fst> scales;
    for (const std::string_view word : DECIMAL_SCALES) scales.push_back(accept(word));
    return then({optional(negative_field()), integer, reads_only(accept(",")), fraction,
                 optional(then({gap(), text_field("quantity", either(scales))}))});
}

bool is_letter_key(std::string_view key) {
    return key.size() == 1 && ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= 'A' && key[0] <= 'Z'));
}

// The units of the table with their singular or plural names; `letters`: only the one-letter
// units (these need a space before them), or only the others.
Fst units(bool singular, bool letters) {
    std::vector<Fst> keys;
    for (const auto& row : tn::de::measure::UNIT_ROWS) {
        if (is_letter_key(row.key) != letters) continue;
        keys.push_back(cross(row.key, singular ? row.info.singular : row.info.plural));
    }
    return text_field("units", either(keys));
}

Fst measure_fields() {
    const Fst negative = optional(then({negative_field(), gap()}));
    const Fst oneValue = then({star(remove("0")), cross("1", "ein")});
    const Fst notOne = difference(plus(digit()), then({star(accept("0")), accept("1")}));
    const Fst one = group("cardinal", then({negative, text_field("integer", oneValue)}));
    const Fst other = group("cardinal", then({negative, text_field("integer", compose(notOne, value_words()))}));
    const Fst point = group("decimal", then({negative, pointed()}));
    const Fst spaced = then({gap(), remove(" ")});
    const auto pair = [&](const Fst& number, bool singular) {
        // After a space any unit; straight after a digit only a unit that is not one letter.
        return either({then({number, spaced, either({units(singular, true), units(singular, false)})}),
                       then({number, units(singular, false)})});
    };
    return either({pair(one, true), pair(other, false), pair(point, false)});
}

}  // namespace

Fst classify() {
    Fst cardinal = group("tokens", group("cardinal", cardinal_fields()));
    optimize(cardinal);
    Fst decimal = group("tokens", group("decimal", decimal_fields()));
    optimize(decimal);
    Fst measure = group("tokens", group("measure", measure_fields()));
    optimize(measure);
    return classify_of({costing(name_token(), NAME_COST), costing(cardinal, CARDINAL_COST),
                        costing(decimal, DECIMAL_COST), costing(measure, MEASURE_COST)});
}

Fst verbalize() {
    const Fst copy = copy_value();
    const Fst minus = optional(then({read_text_field("negative", remove("-")), insert("minus ")}));
    const Fst cardinal = read_group("cardinal", then({minus, read_text_field("integer", copy)}));
    const Fst decimal = read_group(
        "decimal", then({minus, read_text_field("integer_part", copy), insert(" komma "),
                         read_text_field("fractional_part", copy),
                         optional(then({insert(" "), read_text_field("quantity", copy)}))}));
    const Fst measure =
        read_group("measure", then({either({cardinal, decimal}), insert(" "), read_text_field("units", copy)}));
    return verbalize_of({read_name(), cardinal, decimal, measure});
}

}  // namespace veve::grammars::de
