#include "GermanGrammars.h"

#include "Alphabet.h"
#include "EuropeanTokens.h"
#include "GermanNumbers.h"
#include "GermanTokens.h"
#include "NumberTokens.h"
#include "SpokenFields.h"
#include "tn/de/measure_units.h"
#include "tn/de/telephone.h"

#include <string_view>
#include <vector>

namespace veve::grammars::de {
namespace {

// The scale words a decimal may end with, as the rule-based decimal class lists them.
const std::vector<std::string_view> DECIMAL_SCALES{"billiarden", "billiarde",  "billionen", "billion",  "milliarden",
                                                  "milliarde",  "millionen", "million",   "tausend"};

// A whole number as the classes write it: digits with a blank before each group of three, or
// digits in groups with a full stop before each group of exactly three after a first group of one
// to three ("1.000", "12.500.000"); a full stop before fewer or more digits groups nothing.
Fst whole_digits() {
    const Fst first = then({digit(), repeat(optional(digit()), 2)});
    Fst fst = either({whole_number(""), then({first, plus(then({reads_only(accept(".")), repeat(digit(), 3)}))})});
    optimize(fst);
    return fst;
}

// Four digits from 1100 to 1999: a year, said in hundreds.
Fst year_digits() { return then({accept("1"), byte_range('1', '9'), digit(), digit()}); }

Fst cardinal_fields(const Speakers& s) {
    const Fst whole = whole_digits();
    const Fst plain = compose(compose(difference(input_of(whole), year_digits()), whole), marked(s.cardinal));
    return either({text_field("integer", plain), text_field("integer", said(s.year, year_digits())),
                   then({negative_field(), text_field("integer", compose(whole, marked(s.cardinal)))})});
}

// What follows a decimal separator: any digits after a comma, and after a full stop any but
// exactly three (those group thousands).
Fst fraction_after_separator() {
    const Fst digits = plus(digit());
    Fst fst = either({then({reads_only(accept(",")), digits}),
                      then({reads_only(accept(".")), difference(digits, repeat(digit(), 3))})});
    optimize(fst);
    return fst;
}

// [-][digits],digits or [-][digits].digits before a unit: an empty integer part is "null".
Fst pointed(const Speakers& s) {
    const Fst integer = text_field("integer_part", either({marked(s.cardinal), insert("null")}));
    const Fst fraction = text_field("fractional_part", compose(fraction_after_separator(), marked(s.digits)));
    return then({integer, fraction});
}

// [-][digits],digits or [-][digits].digits [scale word]: an empty integer part is "null".
Fst decimal_fields(const Speakers& s) {
    return then({optional(negative_field()), pointed(s),
                 optional(then({gap(), text_field("quantity", any_word(DECIMAL_SCALES))}))});
}

Fst measure_fields(const Speakers& s) {
    const Fst point = then({optional(then({negative_field(), gap()})), pointed(s)});
    const Fst measures = measure_fields_of(unit_names(tn::de::measure::UNIT_ROWS), "ein", "eine", marked(s.cardinal),
                                           point, whole_digits());
    // A clock time with its clock word ("14.30 h") is a time, not a measure in hours.
    const Fst clock = then({digit(), optional(digit()), one_of(".:"), digit(), digit(), plus(white_space()),
                            either({any_case("uhr"), accept("h")})});
    return compose(difference(input_of(measures), input_of(clock)), measures);
}

}  // namespace

Fst classify(const Speakers& s) {
    return classify_tokens({money_token(s), measure_fields(s), date_token(s), time_token(s),
                            ordinal_token(s), decimal_fields(s), cardinal_fields(s), true,
                            plus_telephone_token(s.digits, "plus", s.words,
                                                 tn::de::telephone::parse, {"+49 30 1234567", "+49 151 234 5678", "+41 44-668-1800"})});
}

Fst verbalize(const Speakers& s) { return verbalize_tokens("minus", "komma", all_of(s)); }

}  // namespace veve::grammars::de
