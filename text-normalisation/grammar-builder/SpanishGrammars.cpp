#include "SpanishGrammars.h"

#include "Alphabet.h"
#include "EuropeanTokens.h"
#include "NumberTokens.h"
#include "SpanishNumbers.h"
#include "SpanishTokens.h"
#include "SpokenFields.h"
#include "tn/es/measure.h"
#include "tn/es/measure_units.h"
#include "tn/es/telephone.h"

#include <string>
#include <string_view>
#include <vector>

namespace veve::grammars::es {
namespace {

// The scale words a decimal may end with, as the rule-based decimal class lists them.
const std::vector<std::string_view> DECIMAL_SCALES{"billones", "billon", "mil millones", "millones", "millon", "mil"};

Fst cardinal_fields(const Speakers& s) {
    return then({optional(negative_field()), text_field("integer", compose(whole_number(",."), marked(s.cardinal)))});
}

// One to three digits, then groups of three after full stops, written without the stops: "1.500".
Fst stop_grouped() {
    const Fst lead = then({digit(), optional(digit()), optional(digit())});
    return then({lead, plus(then({remove("."), repeat(digit(), 3)}))});
}

// [-][digits],digits or [-][digits].digits: an empty integer part is "cero". Full stops before
// groups of three ("1.500", "1.500,25") group thousands: such a number takes a comma before its
// fraction, or is whole.
Fst pointed(const Speakers& s) {
    const Fst value = either({marked(s.cardinal), insert("cero")});
    const Fst fraction = text_field("fractional_part", compose(plus(digit()), marked(s.digits)));
    const Fst lead = then({digit(), optional(digit()), optional(digit())});
    const Fst grouped = then({lead, accept("."), repeat(digit(), 3)});
    const Fst stopped = compose(difference(then({star(digit()), accept("."), plus(digit())}), grouped),
                                then({text_field("integer_part", value), remove("."), fraction}));
    const Fst comma = then({text_field("integer_part", either({compose(stop_grouped(), marked(s.cardinal)), value})),
                            remove(","), fraction});
    return then({optional(negative_field()), either({comma, stopped})});
}

Fst decimal_fields(const Speakers& s) {
    return then({pointed(s), optional(then({gap(), text_field("quantity", any_word(DECIMAL_SCALES))}))});
}

// A whole count: digits with blanks before groups of three, or full stops grouping them. One and
// the name of a feminine unit written out ("1 milla") is "una milla", as the measure class says.
Fst measure_fields(const Speakers& s) {
    std::vector<Fst> named;
    for (const UnitNames& unit : unit_names(tn::es::measure::UNIT_ROWS)) {
        if (!unit.feminine) continue;
        named.push_back(then({group("cardinal", text_field("integer", cross("1 ", "una"))),
                              text_field("units", accept(unit.singular))}));
        expect_reading(tn::es::measure::parse, "1 " + std::string(unit.singular), "una " + std::string(unit.singular));
    }
    const Fst measures = either({measure_fields_of(unit_names(tn::es::measure::UNIT_ROWS), "un", "una", marked(s.apocope),
                                                   pointed(s), either({whole_number(""), stop_grouped()})),
                                 either(named)});
    // A clock time with its clock word ("14.30 h") is a time, not a measure in hours.
    std::vector<Fst> words;
    for (const std::string_view word : {"horas", "hora", "hrs", "hs", "h"}) words.push_back(any_case(word));
    Fst clock = then({digit(), optional(digit()), one_of(".:"), digit(), digit(), plus(white_space()), either(words)});
    optimize(clock);
    return compose(difference(input_of(measures), input_of(clock)), measures);
}

}  // namespace

Fst classify(const Speakers& s) {
    return classify_tokens({money_token(s), measure_fields(s), date_token(s), time_token(s),
                            ordinal_token(s), decimal_fields(s), cardinal_fields(s), false,
                            plus_telephone_token(s.digits, "mas", s.words,
                                                 tn::es::telephone::parse, {"+34 612 345 678", "+1 555 123 4567"})});
}

Fst verbalize(const Speakers& s) { return verbalize_tokens("menos", "coma", all_of(s)); }

}  // namespace veve::grammars::es
