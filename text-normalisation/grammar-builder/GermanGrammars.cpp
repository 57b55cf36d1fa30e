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

Fst cardinal_fields(const Speakers& s) {
    return then({optional(negative_field()), text_field("integer", compose(whole_number("."), marked(s.cardinal)))});
}

// [-][digits],digits or [-][digits].digits before a unit: an empty integer part is "null".
Fst pointed(const Speakers& s) {
    const Fst integer = text_field("integer_part", either({marked(s.cardinal), insert("null")}));
    const Fst fraction = text_field("fractional_part", compose(plus(digit()), marked(s.digits)));
    return then({integer, reads_only(one_of(",.")), fraction});
}

// [-][digits],digits [scale word]: an empty integer part is "null".
Fst decimal_fields(const Speakers& s) {
    const Fst integer = text_field("integer_part", either({marked(s.cardinal), insert("null")}));
    const Fst fraction = text_field("fractional_part", compose(plus(digit()), marked(s.digits)));
    return then({optional(negative_field()), integer, reads_only(accept(",")), fraction,
                 optional(then({gap(), text_field("quantity", any_word(DECIMAL_SCALES))}))});
}

Fst measure_fields(const Speakers& s) {
    const Fst point = then({optional(then({negative_field(), gap()})), pointed(s)});
    return measure_fields_of(unit_names(tn::de::measure::UNIT_ROWS), "ein", "eine", marked(s.cardinal), point,
                             whole_number(""));
}

}  // namespace

Fst classify(const Speakers& s) {
    return classify_tokens({money_token(s), measure_fields(s), date_token(s), time_token(s),
                            ordinal_token(s), decimal_fields(s), cardinal_fields(s), true});
}

Fst verbalize(const Speakers& s) { return verbalize_tokens("minus", "komma", all_of(s)); }

}  // namespace veve::grammars::de
