#include "SpanishGrammars.h"

#include "Alphabet.h"
#include "NumberTokens.h"
#include "SpanishNumbers.h"
#include "tn/es/measure_units.h"

#include <string_view>
#include <vector>

namespace veve::grammars::es {
namespace {

// The scale words a decimal may end with, as the rule-based decimal class lists them.
const std::vector<std::string_view> DECIMAL_SCALES{"billones", "billon", "mil millones", "millones", "millon", "mil"};

Fst cardinal_fields() {
    return then({optional(negative_field()), text_field("integer", value_words(Apocope::without))});
}

// [-][digits],digits or [-][digits].digits: an empty integer part is "cero".
Fst pointed() {
    const Fst integer = text_field("integer_part", either({value_words(Apocope::without), insert("cero")}));
    const Fst fraction = text_field("fractional_part", compose(plus(digit()), digit_words()));
    return then({optional(negative_field()), integer, reads_only(one_of(",.")), fraction});
}

Fst decimal_fields() {
    return then({pointed(), optional(then({gap(), text_field("quantity", any_word(DECIMAL_SCALES))}))});
}

// The units of the table with their singular or plural names; `letters`: only the one-letter
// units (these need a space before them), or only the others.
Fst units(bool singular, bool letters) {
    std::vector<Fst> keys;
    for (const auto& row : tn::es::measure::UNIT_ROWS) {
        if (is_letter_key(row.key) != letters) continue;
        keys.push_back(cross(row.key, singular ? row.info.singular : row.info.plural));
    }
    return text_field("units", either(keys));
}

Fst measure_fields() {
    const Fst negative = optional(then({negative_field(), gap()}));
    const Fst oneValue = then({star(remove("0")), cross("1", "un")});
    const Fst notOne = difference(plus(digit()), then({star(accept("0")), accept("1")}));
    const Fst one = group("cardinal", then({negative, text_field("integer", oneValue)}));
    const Fst other = group("cardinal", then({negative, text_field("integer", compose(notOne, value_words(Apocope::with)))}));
    const Fst point = group("decimal", pointed());
    const Fst spaced = then({gap(), remove(" ")});
    const auto pair = [&](const Fst& number, bool singular) {
        // After a space any unit; straight after a digit only a unit that is not one letter.
        return either({then({number, spaced, either({units(singular, true), units(singular, false)})}),
                       then({number, units(singular, false)})});
    };
    return either({pair(one, true), pair(other, false), pair(point, false)});
}

}  // namespace

Fst classify() { return classify_numbers(cardinal_fields(), decimal_fields(), measure_fields()); }

Fst verbalize() { return verbalize_numbers("menos", "coma"); }

}  // namespace veve::grammars::es
