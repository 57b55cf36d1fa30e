#include "EnglishGrammars.h"

#include "Alphabet.h"
#include "EnglishNumbers.h"
#include "NameGrammars.h"
#include "NumberTokens.h"
#include "tn/en/decimal_tables.h"
#include "tn/en/measure_tables.h"

namespace veve::grammars::en {
namespace {

// Whole numbers below 10^21 (seven groups of three) and decimal integer parts within the signed
// 64-bit range the decimal reader takes, kept below 10^18 (six groups).
constexpr int WHOLE_GROUPS = 7;
constexpr int INTEGER_PART_GROUPS = 6;

// The cardinal class: digits (and commas), or a minus and digits.
Fst cardinal_fields() {
    const Fst shortPlain = either({digit(), then({byte_range('1', '9'), digit(), optional(digit()), optional(digit())})});
    const Fst plain = compose(shortPlain, cardinal_words(And::with, 2));
    const Fst spelledForms =
        either({then({accept("0"), plus(digit())}), then({byte_range('1', '9'), repeat(digit(), 4), star(digit())})});
    const Fst spelled = compose(spelledForms, digit_words());
    const Fst value = compose(without_commas(false), value_words(And::with, WHOLE_GROUPS));
    const Fst withComma =
        compose(then({plus(digit()), remove(","), without_commas(false)}), value_words(And::with, WHOLE_GROUPS));
    const Fst positive = text_field("integer", either({plain, spelled, withComma}));
    const Fst negative = then({negative_field(), text_field("integer", value)});
    return either({positive, negative});
}

// A quantity word, or a space and a quantity letter, after the number.
Fst decimal_quantity() {
    std::vector<Fst> words;
    for (const std::string_view word : tn::en::decimal::WORD_SUFFIXES) words.push_back(accept(word));
    std::vector<Fst> letters;
    for (const char letter : tn::en::decimal::LETTER_SUFFIXES) letters.push_back(accept(std::string(1, letter)));
    const Fst quantity = either({then({gap(), either(words)}), then({gap(), remove(" "), either(letters)})});
    return text_field("quantity", quantity);
}

// The decimal class: [-][digits].digits [quantity], or [-]digits quantity.
Fst decimal_fields() {
    const Fst integer = text_field("integer_part", value_words(And::without, INTEGER_PART_GROUPS));
    const Fst fraction = then({remove("."), text_field("fractional_part", compose(plus(digit()), digit_words()))});
    const Fst pointed = then({optional(negative_field()), optional(integer), fraction, optional(decimal_quantity())});
    const Fst counted = then({optional(negative_field()), integer, decimal_quantity()});
    return either({pointed, counted});
}

// The strings a measure's number may be made of, ending in a digit.
Fst ends_in_digit() {
    const Fst any = either({digit(), one_of(",.-"), white_space()});
    return then({star(any), digit()});
}

struct MeasureNumbers {
    Fst one;     // the value 1: the unit's singular
    Fst other;   // any other whole number
    Fst point;   // a number with a fractional part
    Fst scaled;  // a whole number and a scale word
};

MeasureNumbers measure_numbers() {
    const Fst negative = optional(then({negative_field(), gap()}));
    const Fst digitsOnly = without_commas(false);
    const Fst oneValue = compose(digitsOnly, then({star(remove("0")), cross("1", "one")}));
    const Fst notOne = difference(plus(digit()), then({star(accept("0")), accept("1")}));
    const Fst otherValue = compose(digitsOnly, compose(notOne, value_words(And::with, WHOLE_GROUPS)));
    const Fst integer = either({value_words(And::with, INTEGER_PART_GROUPS), insert("zero")});
    const Fst pointValue = compose(without_commas(true),
                                   then({text_field("integer_part", integer), remove("."),
                                         text_field("fractional_part", compose(plus(digit()), digit_words()))}));
    std::vector<Fst> scales;
    for (const std::string_view word : tn::en::measure::SCALE_WORDS) {
        std::vector<Fst> letters;
        for (const char c : word) {
            const std::string lower(1, c), upper(1, static_cast<char>(c - 'a' + 'A'));
            letters.push_back(either({accept(lower), cross(upper, lower)}));
        }
        scales.push_back(then(letters));
    }
    const Fst scaledValue = then({text_field("integer_part", compose(digitsOnly, value_words(And::with, WHOLE_GROUPS))),
                                  reads_only(white_space()), text_field("quantity", either(scales))});
    return {group("cardinal", then({negative, text_field("integer", oneValue)})),
            group("cardinal", then({negative, text_field("integer", otherValue)})),
            group("decimal", then({negative, pointValue})), group("decimal", scaledValue)};
}

// The units of the table, with their singular or plural names; `letters`: only the one-letter
// units written with an ASCII letter (these need a space before them), or only the others.
Fst units(bool singular, bool letters, bool withSeconds) {
    std::vector<Fst> keys;
    for (const auto& row : tn::en::measure::UNIT_ROWS) {
        if (is_letter_key(row.key) != letters || (!withSeconds && row.key == "s")) continue;
        keys.push_back(cross(row.key, singular ? row.names.singular : row.names.plural));
    }
    return text_field("units", either(keys));
}

Fst measure_fields() {
    const MeasureNumbers n = measure_numbers();
    const Fst spaced = then({gap(), remove(" ")});
    const auto pair = [&](const Fst& number, bool singular) {
        // After a space any unit; straight after a digit only a unit that is not one letter.
        const Fst allUnits = either({units(singular, true, true), units(singular, false, true)});
        return either({then({number, spaced, allUnits}), then({compose(ends_in_digit(), number), units(singular, false, true)})});
    };
    // "1990 s" is a decade, not seconds: four digits ending in 0 take every unit but "s".
    const Fst decade = then({repeat(digit(), 3), accept("0")});
    const Fst numberText = star(either({digit(), one_of(",.-"), white_space()}));
    const Fst otherBeforeSeconds = compose(difference(numberText, decade), n.other);
    const Fst otherUnits = either({units(false, true, false), units(false, false, true)});
    const Fst other = either({then({n.other, spaced, otherUnits}),
                              then({compose(ends_in_digit(), n.other), units(false, false, true)}),
                              then({otherBeforeSeconds, spaced, text_field("units", cross("s", "seconds"))})});
    const Fst scaled = then({n.scaled, spaced, either({units(false, true, true), units(false, false, true)})});
    return either({pair(n.one, true), other, pair(n.point, false), scaled});
}

}  // namespace

Fst classify() { return classify_numbers(cardinal_fields(), decimal_fields(), measure_fields()); }

Fst verbalize() {
    const Fst copy = copy_value();
    const Fst minus = optional(then({read_text_field("negative", remove("-")), insert("minus ")}));
    const Fst cardinal = read_group("cardinal", then({minus, read_text_field("integer", copy)}));
    const Fst decimal = read_group(
        "decimal", then({minus, optional(then({read_text_field("integer_part", copy), insert(" ")})),
                         optional(then({insert("point "), read_text_field("fractional_part", copy), insert(" ")})),
                         optional(read_text_field("quantity", copy))}));
    const Fst measure =
        read_group("measure", then({either({cardinal, decimal}), insert(" "), read_text_field("units", copy)}));
    return verbalize_of({read_name(), cardinal, decimal, measure});
}

Fst postprocess() { return identity(); }

}  // namespace veve::grammars::en
