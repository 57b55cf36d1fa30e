#include "EnglishTokens.h"

#include "Alphabet.h"
#include "EnglishNumbers.h"
#include "NumberTokens.h"
#include "SpokenFields.h"
#include "tn/en/date.h"
#include "tn/en/date_tables.h"
#include "tn/en/decimal_tables.h"
#include "tn/en/measure_tables.h"
#include "tn/en/money_tables.h"

#include <string>
#include <vector>

namespace veve::grammars::en {
namespace {

// Values the classes read as signed 64-bit numbers stay below 10^18; whole numbers the cardinal
// and measure classes read in 128 bits stay below 10^21, the speller's seven groups.
constexpr int INT64_DIGITS = 18;
constexpr int WHOLE_DIGITS = 21;

Fst spaces() { return plus(reads_only(white_space())); }
Fst maybe_spaces() { return star(reads_only(white_space())); }

// At most n digits.
Fst up_to_digits(int n) {
    Fst fst = then({digit(), repeat(optional(digit()), n - 1)});
    optimize(fst);
    return fst;
}

// Digits, commas between them dropped, as a string of at most n digits.
Fst digits_without_commas(int n) { return compose(without_commas(false), up_to_digits(n)); }

// Only zeros.
Fst zeros() { return plus(accept("0")); }

// The written forms of each count from `low` to `high` with one or two digits ("7", "07", "12").
Fst counts(uint32_t low, uint32_t high) {
    std::vector<Fst> forms;
    for (uint32_t n = low; n <= high; ++n) {
        forms.push_back(accept(std::to_string(n)));
        if (n < 10) forms.push_back(accept("0" + std::to_string(n)));
    }
    Fst fst = either(forms);
    optimize(fst);
    return fst;
}

// ---- money --------------------------------------------------------------------------------

// The amount after the sign: whole, with a point, or with a scale word or letter.
Fst amount_after_sign(const tn::en::money::Currency& c) {
    const Fst whole = digits_without_commas(INT64_DIGITS);
    const Fst plainAmount = either({then({reads_only(compose(whole, value_one())), word("one"), word(c.singular)}),
                                    then({number("amount", compose(whole, value_not_one())), word(c.plural)})});

    // With a point: dollars and cents when at most two digits are significant after it.
    const Fst major0 = either({accept(""), reads_only(compose(without_commas(false), zeros()))});
    const Fst major = either({then({reads_only(compose(whole, value_one())), word("one"), word(c.singular)}),
                              then({number("amount", compose(whole, difference(value_not_one(), zeros()))), word(c.plural)})});
    const Fst minor0 = reads_only(zeros());
    const Fst trailing = star(remove("0"));
    const Fst minor = either({
        then({remove("01"), trailing, word("one"), word(c.minorSingular)}),
        then({number("amount", then({byte_range('1', '9'), insert("0")})), trailing, word(c.minorPlural)}),
        then({number("amount", difference(then({digit(), byte_range('1', '9')}), accept("01"))), trailing,
              word(c.minorPlural)}),
    });
    // Three or more significant digits: the amount, "point" and the digits one by one.
    const Fst manyDigits = then({digit(), digit(), star(digit()), byte_range('1', '9'), star(accept("0"))});
    const Fst point = remove(".");
    const Fst pointed = either({
        then({major0, point, minor0, word("zero"), word(c.plural)}),
        then({major0, point, minor}),
        then({major, point, minor0}),
        then({major, point, minor}),
        then({optional(number("amount", whole)), point, word("point"), number("digits", manyDigits), word(c.plural)}),
    });

    // A scale word or letter: the number as the cardinal words without "and", then the scale.
    const Fst scaledNumber = either({number("plain", whole),
                                     then({number("plain", up_to_digits(INT64_DIGITS)), remove("."), word("point"),
                                           number("digits", digits())})});
    std::vector<Fst> scales;
    for (const std::string_view scale : tn::en::money::SCALE_WORDS)
        scales.push_back(then({maybe_spaces(), remove(scale), word(scale)}));
    for (const auto& letter : tn::en::money::SCALE_LETTERS) {
        const std::string lower(1, letter.letter), upper(1, static_cast<char>(letter.letter - 'a' + 'A'));
        scales.push_back(then({maybe_spaces(), either({remove(lower), remove(upper)}), word(letter.word)}));
    }
    const Fst scaled = then({scaledNumber, either(scales), word(c.plural)});
    return either({plainAmount, pointed, scaled});
}

Fst money() {
    std::vector<Fst> forms;
    for (const auto& currency : tn::en::money::CURRENCIES) {
        const Fst amount = amount_after_sign(currency);
        std::vector<Fst> rates;
        for (const auto& rate : tn::en::money::RATE_UNITS)
            rates.push_back(then({remove("/"), remove(rate.written), word("per"), word(rate.word)}));
        forms.push_back(then({remove(currency.sign), amount, optional(either(rates))}));
    }
    return token("money", either(forms));
}

// ---- dates --------------------------------------------------------------------------------

// A month name or its short form in any case, with full stops after it, said in full.
Fst month_name() {
    std::vector<Fst> months;
    for (const auto& [written, spoken] : tn::en::date::MONTH_KEYS)
        months.push_back(then({reads_only(any_case(written)), star(remove(".")), word(spoken)}));
    return either(months);
}

// A day 1 to 31 and, optionally, one of the suffixes ("5th").
Fst day() {
    std::vector<Fst> suffixes;
    for (const std::string_view suffix : tn::en::date::DAY_SUFFIXES) suffixes.push_back(remove(suffix));
    return then({number("day", counts(1, 31)), optional(either(suffixes))});
}

Fst year_digits() { return repeat(digit(), 4); }

// Between the day and the year (or the month and the year): white space, a hyphen, or a comma,
// which the date then says before the year.
Fst before_year() {
    return either({then({spaces(), number("year", year_digits())}), then({remove("-"), number("year", year_digits())}),
                   then({maybe_spaces(), remove(","), maybe_spaces(), word(","), number("year", year_digits())})});
}

Fst between_words() { return either({spaces(), remove("-")}); }

Fst word_dates() {
    const Fst monthFirst = then({month_name(), between_words(), day(), optional(before_year())});
    const Fst dayFirst = then({word("the"), day(), word("of"), between_words(), month_name(), optional(before_year())});
    // "the 5 March": the article is the date's own.
    const Fst theDayFirst = then({remove("the"), spaces(), dayFirst});
    return token("date", either({monthFirst, dayFirst, theDayFirst}));
}

Fst month_number() {
    std::vector<Fst> months;
    for (uint32_t m = 1; m <= 12; ++m) {
        const std::string spoken(*tn::en::date::month_num_name(m));
        months.push_back(then({reads_only(accept(std::to_string(m))), word(spoken)}));
        if (m < 10) months.push_back(then({reads_only(accept("0" + std::to_string(m))), word(spoken)}));
    }
    return either(months);
}

// Two digits of a year: with a leading zero spoken digit by digit, else as a number.
Fst short_year() {
    return either({number("digits", then({accept("0"), digit()})), number("plain", then({byte_range('1', '9'), digit()}))});
}

Fst numeric_dates() {
    std::vector<Fst> tokens;
    for (const char separator : {'/', '-', '.'}) {
        const Fst sep = remove(std::string(1, separator));
        const Fst year = either({number("year", year_digits()), short_year()});
        // Month first when the first number can be a month, else day first.
        const Fst monthFirst = then({month_number(), sep, number("day", counts(1, 31)), sep, year});
        const Fst dayFirst = then({word("the"), number("day", counts(13, 31)), word("of"), sep, month_number(), sep, year});
        tokens.push_back(token("date", either({monthFirst, dayFirst})));
        // Year first: said month, day, year; the driver finds the order the verbalize grammar
        // reads among the orderings of the fields.
        std::vector<Fst> suffixes;
        for (const std::string_view suffix : tn::en::date::DAY_SUFFIXES) suffixes.push_back(remove(suffix));
        const Fst yearFirst = then({number("year", year_digits()), sep, month_number(), sep, number("day", counts(1, 31)),
                                    optional(either(suffixes))});
        tokens.push_back(group("tokens", group("year_first_date", yearFirst)));
    }
    return either(tokens);
}

// Four digits from 1000 to 2099 that do not end in 00.
Fst bare_year() {
    const Fst range = then({either({accept("1"), accept("20")}), star(digit())});
    const Fst fourDigits = compose(range, year_digits());
    const Fst hundreds = then({digit(), digit(), accept("00")});
    return token("date", number("year", difference(fourDigits, hundreds)));
}

Fst decades() {
    const Fst four = then({byte_range('1', '9'), digit(), digit(), accept("0")});
    const Fst two = then({byte_range('1', '9'), accept("0")});
    return token("date", either({then({number("decade", either({four, two})), remove("s")}),
                                 then({remove("'"), number("decade", two), remove("s")})}));
}

// ---- times --------------------------------------------------------------------------------

Fst marker() {
    const auto forms = [](std::string_view letter) {
        const std::string l(letter);
        return either({any_case(l + ".m."), any_case(l + ".m"), any_case(l + "m")});
    };
    return then({maybe_spaces(), either({then({reads_only(forms("a")), word("AM")}), then({reads_only(forms("p")), word("PM")})})});
}

Fst times() {
    const Fst hour = counts(0, 23), minute = counts(0, 59);
    const Fst clock = then({hour, accept(":"), minute});
    const auto counted = [&](const Fst& value, std::string_view unit) {
        return either({then({number("plain", compose(value, value_one())), word(unit)}),
                       then({number("plain", compose(value, value_not_one())), word(std::string(unit) + "s")})});
    };
    const Fst seconds = then({counted(hour, "hour"), remove(":"), counted(minute, "minute"), remove(":"), word("and"),
                              counted(minute, "second"), optional(marker())});
    return token("time", either({
                             // "24:00", the end of a day, only without a marker.
                             number("clock", either({clock, accept("24:00")})),
                             then({number("clock_marked", clock), marker()}),
                             then({number("clock_marked", then({hour, cross(".", ":"), minute})), marker()}),
                             // The hour alone as the clock says it ("0 am" is twelve).
                             then({number("clock_marked", then({hour, insert(":00")})), marker()}),
                             seconds,
                         }));
}

// ---- ordinals -----------------------------------------------------------------------------

// The digit strings whose ordinal takes the suffix ("1", "21" take "st"; "11" takes "th").
Fst taking(std::string_view suffix) {
    const auto last = [](char d) {
        const Fst notTeen = optional(then({star(digit()), either({accept("0"), byte_range('2', '9')})}));
        return then({notTeen, accept(std::string(1, d))});
    };
    const Fst st = last('1'), nd = last('2'), rd = last('3');
    if (suffix == "st") return st;
    if (suffix == "nd") return nd;
    if (suffix == "rd") return rd;
    return difference(digits(), either({st, nd, rd}));
}

Fst ordinals() {
    const Fst whole = digits_without_commas(INT64_DIGITS);
    const Fst belowHundred = then({star(accept("0")), optional(digit()), digit()});
    std::vector<Fst> forms;
    for (const std::string_view suffix : tn::en::date::DAY_SUFFIXES) {
        forms.push_back(then({number("ordinal", compose(whole, taking(suffix))), remove(suffix)}));
        // A suffix that does not fit is said as written.
        const Fst misfit = compose(whole, difference(digits(), taking(suffix)));
        forms.push_back(then({number("plain", compose(misfit, belowHundred)), remove(suffix), word(suffix)}));
        forms.push_back(
            then({number("digits", compose(misfit, difference(digits(), belowHundred))), remove(suffix), word(suffix)}));
    }
    return token("ordinal", either(forms));
}

// ---- measures, decimals, cardinals --------------------------------------------------------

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

Fst minus() { return then({remove("-"), maybe_spaces(), word("minus")}); }

MeasureNumbers measure_numbers() {
    const Fst negative = optional(minus());
    const Fst whole = digits_without_commas(WHOLE_DIGITS);
    // Commas between the digits and points are dropped, as the class drops every comma; an
    // empty whole part is zero.
    const Fst pointValue =
        then({negative, compose(without_commas(true), then({either({number("integer", up_to_digits(INT64_DIGITS)), word("zero")}),
                                                            remove("."), word("point"), number("digits", digits())}))});
    std::vector<Fst> scales;
    for (const std::string_view scale : tn::en::measure::SCALE_WORDS) scales.push_back(then({reads_only(any_case(scale)), word(scale)}));
    const Fst scaledValue = then({number("integer", whole), reads_only(white_space()), either(scales)});
    return {then({negative, reads_only(compose(whole, value_one())), word("one")}),
            then({negative, number("integer", compose(whole, value_not_one()))}), pointValue, scaledValue};
}

// The unit that is also a word ("in"), and which of the units a measure takes.
constexpr std::string_view INCH = "in";
enum class Inch { only, without, also };

// The units of the table, with their singular or plural names; `letters`: only the one-letter
// units written with an ASCII letter (these need a space before them), or only the others.
Fst units(bool singular, bool letters, bool withSeconds, Inch inch) {
    std::vector<Fst> keys;
    for (const auto& row : tn::en::measure::UNIT_ROWS) {
        if (is_letter_key(row.key) != letters || (!withSeconds && row.key == "s")) continue;
        if ((inch == Inch::only && row.key != INCH) || (inch == Inch::without && row.key == INCH)) continue;
        keys.push_back(then({remove(row.key), word(singular ? row.names.singular : row.names.plural)}));
    }
    return either(keys);
}

// The fields of a number and a unit of the table.
Fst number_and_unit(Inch inch) {
    const MeasureNumbers n = measure_numbers();
    const Fst spaced = then({gap(), remove(" ")});
    const auto pair = [&](const Fst& number, bool singular) {
        // After a space any unit; straight after a digit only a unit that is not one letter.
        const Fst allUnits = either({units(singular, true, true, inch), units(singular, false, true, inch)});
        return either({then({number, spaced, allUnits}), then({compose(ends_in_digit(), number), units(singular, false, true, inch)})});
    };
    // "1990 s" is a decade, not seconds: four digits ending in 0 take every unit but "s".
    const Fst decade = then({repeat(digit(), 3), accept("0")});
    const Fst numberText = star(either({digit(), one_of(",.-"), white_space()}));
    const Fst otherBeforeSeconds = compose(difference(numberText, decade), n.other);
    const Fst otherUnits = either({units(false, true, false, inch), units(false, false, true, inch)});
    std::vector<Fst> others{then({n.other, spaced, otherUnits}),
                            then({compose(ends_in_digit(), n.other), units(false, false, true, inch)})};
    if (inch != Inch::only) others.push_back(then({otherBeforeSeconds, spaced, remove("s"), word("seconds")}));
    const Fst other = either(others);
    const Fst scaled = then({n.scaled, spaced, either({units(false, true, true, inch), units(false, false, true, inch)})});
    return either({pair(n.one, true), other, pair(n.point, false), scaled});
}

Fst ascii_letters() { return plus(either({byte_range('a', 'z'), byte_range('A', 'Z')})); }

// "1.5x", "3.5-inch": a number with a point, then a word after a hyphen or a final x.
Fst decimal_with_word() {
    const Fst integer = number("integer", digits_without_commas(WHOLE_DIGITS));
    const Fst pointed = then({integer, remove("."), word("point"), number("digits", digits())});
    const Fst suffix = either({then({remove("-"), words_of(ascii_letters())}),
                               then({either({remove("x"), remove("X")}), word("x")})});
    return then({pointed, suffix});
}

// "10x20 m2": two whole sides and an area or volume form after one space.
Fst dimensions() {
    const Fst side = number("integer", up_to_digits(WHOLE_DIGITS));
    std::vector<Fst> forms;
    for (const auto& [written, spoken] : tn::en::measure::AREA_AND_VOLUME) forms.push_back(then({remove(written), word(spoken)}));
    return then({side, either({remove("x"), remove("X")}), word("by"), side, remove(" "), either(forms)});
}

// "5 km/s", "10/km": a measure or a whole number, per a unit of the table. A text the table
// itself names ("5 km/h") is the unit's own.
Fst rate() {
    std::vector<Fst> perUnit;
    for (const auto& row : tn::en::measure::UNIT_ROWS)
        perUnit.push_back(then({remove(row.key), word("per"), word(row.names.singular)}));
    const Fst left = either({number_and_unit(Inch::also), decimal_with_word(), dimensions(),
                             number("integer", digits_without_commas(WHOLE_DIGITS))});
    const Fst rated = then({left, maybe_spaces(), remove("/"), maybe_spaces(), either(perUnit)});
    std::vector<Fst> slashKeys;
    for (const auto& row : tn::en::measure::UNIT_ROWS)
        if (row.key.find('/') != std::string_view::npos) slashKeys.push_back(accept(row.key));
    const Fst anyText = star(utf8_character());
    const Fst named = then({anyText, one_of(" 0123456789"), either(slashKeys)});
    return compose(difference(anyText, named), rated);
}

Fst measures() {
    return token("measure", either({decimal_with_word(), dimensions(), number_and_unit(Inch::without), rate()}));
}

// A quantity word, or a space and a quantity letter, after the number.
Fst decimal_quantity() {
    std::vector<Fst> words;
    for (const std::string_view quantity : tn::en::decimal::WORD_SUFFIXES)
        words.push_back(then({remove(quantity), word(quantity)}));
    std::vector<Fst> letters;
    for (const char letter : tn::en::decimal::LETTER_SUFFIXES) {
        const std::string written(1, letter);
        letters.push_back(then({remove(written), word(written)}));
    }
    return either({then({maybe_spaces(), either(words)}), then({maybe_spaces(), remove(" "), either(letters)})});
}

Fst decimals() {
    // The whole part as the cardinal writes it: plain digits, or with commas among them ("1,234.5").
    const Fst withComma = compose(then({plus(digit()), remove(","), without_commas(false)}), up_to_digits(INT64_DIGITS));
    const Fst integer = number("plain", either({up_to_digits(INT64_DIGITS), withComma}));
    const Fst fraction = then({remove("."), word("point"), number("digits", digits())});
    const Fst pointed = then({optional(then({remove("-"), word("minus")})), optional(integer), fraction, optional(decimal_quantity())});
    const Fst counted = then({optional(then({remove("-"), word("minus")})), integer, decimal_quantity()});
    return token("decimal", either({pointed, counted}));
}

Fst cardinals() {
    const Fst shortPlain = either({digit(), then({byte_range('1', '9'), digit(), optional(digit()), optional(digit())})});
    const Fst spelledForms =
        either({then({accept("0"), plus(digit())}), then({byte_range('1', '9'), repeat(digit(), 4), star(digit())})});
    const Fst whole = digits_without_commas(WHOLE_DIGITS);
    const Fst withComma = compose(then({plus(digit()), remove(","), without_commas(false)}), up_to_digits(WHOLE_DIGITS));
    const Fst positive = either({number("integer", either({shortPlain, withComma})), number("digits", spelledForms)});
    const Fst negative = then({remove("-"), word("minus"), number("integer", whole)});
    return token("cardinal", either({positive, negative}));
}

}  // namespace

Fst money_token() { return money(); }
Fst measure_token() { return measures(); }
Fst inch_token() { return token("measure", number_and_unit(Inch::only)); }
Fst date_token() { return either({word_dates(), numeric_dates(), bare_year(), decades()}); }
Fst time_token() { return times(); }
Fst ordinal_token() { return ordinals(); }
Fst decimal_token() { return decimals(); }
Fst cardinal_token() { return cardinals(); }

}  // namespace veve::grammars::en
