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

Fst measure_fields() {
    return measure_fields_of(unit_names(tn::es::measure::UNIT_ROWS), "un", value_words(Apocope::with), pointed());
}

}  // namespace

Fst classify() { return classify_numbers(cardinal_fields(), decimal_fields(), measure_fields()); }

Fst verbalize() { return verbalize_numbers("menos", "coma"); }

}  // namespace veve::grammars::es
