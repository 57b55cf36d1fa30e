#include "FrenchGrammars.h"

#include "Alphabet.h"
#include "EuropeanTokens.h"
#include "FrenchNumbers.h"
#include "FrenchTokens.h"
#include "NumberTokens.h"
#include "tn/fr/measure_units.h"
#include "tn/fr/telephone.h"

#include <string_view>
#include <vector>

namespace veve::grammars::fr {
namespace {

// The blanks the French classes read between groups of digits besides the spaces.
const std::vector<std::string_view> BLANKS{"'", "\xE2\x80\x99"};

// The scale words a decimal may end with, as the rule-based decimal class lists them.
const std::vector<std::string_view> DECIMAL_SCALES{"billiard", "billion",  "milliard", "milliards",
                                                  "million",  "millions", "mille"};

Fst cardinal_fields(const Speakers& s) { return then({optional(negative_field()), text_field("integer", compose(whole_number(",.", BLANKS), marked(s.cardinal)))}); }

// [-][digits],digits or [-][digits].digits: an empty integer part is "zero".
Fst pointed(const Speakers& s) {
    const Fst integer = text_field("integer_part", either({marked(s.cardinal), insert("zero")}));
    const Fst fraction = text_field("fractional_part", compose(plus(digit()), marked(s.digits)));
    return then({optional(negative_field()), integer, reads_only(one_of(",.")), fraction});
}

Fst decimal_fields(const Speakers& s) {
    return then({pointed(s), optional(then({gap(), text_field("quantity", any_word(DECIMAL_SCALES))}))});
}

Fst measure_fields(const Speakers& s) {
    return measure_fields_of(unit_names(tn::fr::measure::UNIT_ROWS), "un", "une", marked(s.cardinal), pointed(s),
                             whole_number("", BLANKS));
}

}  // namespace

Fst classify(const Speakers& s) {
    return classify_tokens({money_token(s), measure_fields(s), date_token(s), time_token(s),
                            ordinal_token(s), decimal_fields(s), cardinal_fields(s), false,
                            plus_telephone_token(s.digits, "plus", s.words,
                                                 tn::fr::telephone::parse, {"+33 6 12 34 56 78", "+33 612 345 678"})});
}

Fst verbalize(const Speakers& s) { return verbalize_tokens("moins", "virgule", all_of(s)); }

}  // namespace veve::grammars::fr
