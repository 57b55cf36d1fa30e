#include "GermanGrammars.h"

#include "Alphabet.h"
#include "EuropeanTokens.h"
#include "GermanNumbers.h"
#include "GermanTokens.h"
#include "NumberTokens.h"
#include "tn/de/measure_units.h"

#include <string_view>
#include <vector>

namespace veve::grammars::de {
namespace {

// The scale words a decimal may end with, as the rule-based decimal class lists them.
const std::vector<std::string_view> DECIMAL_SCALES{"billiarden", "billiarde",  "billionen", "billion",  "milliarden",
                                                  "milliarde",  "millionen", "million",   "tausend"};

Fst cardinal_fields() {
    return then({optional(negative_field()), text_field("integer", compose(whole_number("."), value_words()))});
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
    return then({optional(negative_field()), integer, reads_only(accept(",")), fraction,
                 optional(then({gap(), text_field("quantity", any_word(DECIMAL_SCALES))}))});
}

Fst measure_fields() {
    const Fst point = then({optional(then({negative_field(), gap()})), pointed()});
    return measure_fields_of(unit_names(tn::de::measure::UNIT_ROWS), "ein", "eine", value_words(), point,
                             whole_number(""));
}

}  // namespace

Fst classify() {
    return classify_tokens({money_token(), measure_fields(), date_token(), time_token(), ordinal_token(), decimal_fields(),
                            cardinal_fields(), true});
}

Fst verbalize() { return verbalize_tokens("minus", "komma"); }

}  // namespace veve::grammars::de
