#include "FrenchGrammars.h"

#include "Alphabet.h"
#include "FrenchNumbers.h"
#include "NumberTokens.h"
#include "tn/fr/measure_units.h"

#include <string_view>
#include <vector>

namespace veve::grammars::fr {
namespace {

// The scale words a decimal may end with, as the rule-based decimal class lists them.
const std::vector<std::string_view> DECIMAL_SCALES{"billiard", "billion",  "milliard", "milliards",
                                                  "million",  "millions", "mille"};

Fst cardinal_fields() { return then({optional(negative_field()), text_field("integer", value_words())}); }

// [-][digits],digits or [-][digits].digits: an empty integer part is "zero".
Fst pointed() {
    const Fst integer = text_field("integer_part", either({value_words(), insert("zero")}));
    const Fst fraction = text_field("fractional_part", compose(plus(digit()), digit_words()));
    return then({optional(negative_field()), integer, reads_only(one_of(",.")), fraction});
}

Fst decimal_fields() {
    return then({pointed(), optional(then({gap(), text_field("quantity", any_word(DECIMAL_SCALES))}))});
}

Fst measure_fields() {
    return measure_fields_of(unit_names(tn::fr::measure::UNIT_ROWS), "un", value_words(), pointed());
}

}  // namespace

Fst classify() { return classify_numbers(cardinal_fields(), decimal_fields(), measure_fields()); }

Fst verbalize() { return verbalize_numbers("moins", "virgule"); }

}  // namespace veve::grammars::fr
