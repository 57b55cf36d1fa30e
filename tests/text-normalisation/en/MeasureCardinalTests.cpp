// Quantities with units and whole numbers: the unit table, how a unit is found at the end of a
// span, both parsers' tables, and random 128-bit values through the cardinal parser.

#include "SpanCase.h"

#include "int128.h"
#include "text.h"
#include "tn/en/cardinal.h"
#include "tn/en/measure.h"
#include "tn/en/measure_units.h"

#include <random>
#include <set>
#include <utility>

namespace veve::tn::en {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// Pins the unit table and its lookup first, then runs two tables of spans through measure::parse
// and cardinal::parse, and ends with random values. The lookup comes before the parsing because
// measure::parse depends on which unit keys fit the end of a span: "5m" has no candidate, and the
// table below declines it. Whole numbers in both parsers are checked up to the largest 128-bit
// value, with the cardinal parser giving the expected words for the measure parser. DECLINED
// stands for a span that a parser does not read.
TEST(EnglishUnits, TheTableHoldsSeventyFourKeysOverFiftyThreeUnits) {
    EXPECT_EQ(measure::UNITS->size(), 74u);
    std::set<std::pair<std::string_view, std::string_view>> names;
    // Several keys may share one pair of names, so the set counts units where the table counts
    // spellings: 74 keys less 53 pairs leaves 21 additional spellings. The views in the set borrow
    // their text from the table.
    for (const auto& [key, unit] : *measure::UNITS) names.emplace(unit.singular, unit.plural);
    EXPECT_EQ(names.size(), 53u);
    EXPECT_EQ(measure::UNITS->at("tbsp").plural, "tablespoons");
    EXPECT_EQ(measure::UNITS->at("km").plural, "kilometers");
    EXPECT_EQ(measure::UNITS->at("\u00B0C").singular, "degree Celsius");
    EXPECT_EQ(measure::UNITS->at("\u2103").plural, "degrees Celsius");
    EXPECT_EQ(measure::UNITS->at("\u00B0").plural, "degrees");
    // Keys are case-sensitive, which is why "5 KM" is declined further down.
    EXPECT_EQ(measure::UNITS->count("KM"), 0u);
}

// A key has to end the text and start it, or follow a space or a digit: "xkm" fails for "km", and
// "mm" fails for "m". The letter "m" straight after a digit also fails, so "5m" is refused where
// "5km" and "25%" pass.
TEST(EnglishUnits, CandidateTest) {
    struct Case {
        const char* t;
        const char* k;
        bool passes;
    };
    const Case cases[] = {
        {"5 km", "km", true},   {"5 km", "m", false},   {"5km", "km", true},     {"5 m", "m", true},
        {"5m", "m", false},     {"mm", "mm", true},     {"mm", "m", false},      {"xkm", "km", false},
        {"25%", "%", true},     {"25 %", "%", true},    {"a%", "%", false},      {"m", "km", false},
        {"30\u00B0C", "\u00B0C", true}, {"30\u00B0C", "C", false}, {"5 sq ft", "sq ft", true},
        {"5 sq ft", "ft", true}, {"5 kg", "g", false},   {"5km/h", "km/h", true},
    };
    for (const auto& c : cases) EXPECT_EQ(measure::is_candidate(c.t, c.k), c.passes) << c.t << " / " << c.k;
}

// Order matters as much as content, so whole vectors are compared. For "5 sq ft" both keys fit,
// and taking "ft" first would leave "5 sq" where the number should be.
TEST(EnglishUnits, CandidatesComeLongestFirst) {
    using Keys = std::vector<std::string_view>;
    const auto keys = [](std::string_view t) {
        Keys out;
        for (const auto& [key, unit] : measure::candidates(t)) out.push_back(key);
        return out;
    };
    EXPECT_EQ(keys("5 sq ft"), (Keys{"sq ft", "ft"}));
    EXPECT_EQ(keys("5 mm"), (Keys{"mm"}));
    EXPECT_EQ(keys("5 m"), (Keys{"m"}));
    // No candidate gives an empty list.
    EXPECT_EQ(keys("5m"), Keys{});
    EXPECT_EQ(keys("100 km/h"), (Keys{"km/h"}));
    EXPECT_EQ(keys("2 hrs"), (Keys{"hrs"}));
    EXPECT_EQ(keys("mm"), (Keys{"mm"}));
}

// An empty text counts as a digit run, so a caller that needs at least one digit must check for
// that itself. Commas are removed wherever they stand, with no check of the grouping.
TEST(EnglishUnits, DigitRunsAndCommas) {
    EXPECT_TRUE(measure::is_digit_run("2024"));
    EXPECT_FALSE(measure::is_digit_run("20x4"));
    EXPECT_TRUE(measure::is_digit_run(""));
    EXPECT_EQ(measure::remove_commas("12,500"), "12500");
    EXPECT_EQ(measure::remove_commas("a,b,,c"), "abc");
}

// Each parser has its own fixture class because an instantiation feeds its rows to every TEST_P of
// that fixture; a shared class would send cardinal rows to the measure parser.
class MeasureTable : public veve::testing::SpanTable {};

TEST_P(MeasureTable, ReadsTheSpan) { EXPECT_EQ(measure::parse(GetParam().span), GetParam().spoken); }

// Only 1 and -1 take the singular; 0 and 1.0 take the plural, but a unit after a slash stays
// singular ("10/km"). The "x" and hyphen forms are read with a decimal point, "1.5x" and
// "3.5-inch", and declined without one, "2x" and "3-inch". "1995 s" is seconds, while the round
// "1990 s" and "2000 s" are declined. A scale word goes with a whole number but not with "1.5".
INSTANTIATE_TEST_SUITE_P(English, MeasureTable, ::testing::Values(
    SpanCase{"5 km", "five kilometers"}, SpanCase{"5km", "five kilometers"}, SpanCase{"5 m", "five meters"},
    SpanCase{"12.5 kg", "twelve point five kilograms"}, SpanCase{"2.5 kg", "two point five kilograms"},
    SpanCase{"1.0 kg", "one point zero kilograms"}, SpanCase{".5 kg", "zero point five kilograms"},
    SpanCase{"-2.5 kg", "minus two point five kilograms"}, SpanCase{"1 kg", "one kilogram"},
    SpanCase{"-1 kg", "minus one kilogram"}, SpanCase{"0 kg", "zero kilograms"},
    SpanCase{"105 m", "one hundred and five meters"}, SpanCase{"12,500 ft", "twelve thousand five hundred feet"},
    SpanCase{"25%", "twenty five percent"}, SpanCase{"30\u00B0C", "thirty degrees Celsius"},
    SpanCase{"1 \u00B0F", "one degree Fahrenheit"}, SpanCase{"5 sq ft", "five square feet"},
    SpanCase{"100 km/h", "one hundred kilometers per hour"}, SpanCase{"5 kg/m", "five kilograms per meter"},
    SpanCase{"5 km/s", "five kilometers per second"}, SpanCase{"10/km", "ten per kilometer"},
    SpanCase{"1,000/mi", "one thousand per mile"}, SpanCase{"1995 s", "one thousand nine hundred and ninety five seconds"},
    SpanCase{"2 hrs", "two hours"}, SpanCase{"1 hr", "one hour"}, SpanCase{"3 psi", "three p s i"},
    SpanCase{"8 GB", "eight gigabytes"}, SpanCase{"5 L", "five liters"}, SpanCase{"2 m\u00B3", "two cubic meters"}, SpanCase{"5 m\u00B3", "five cubic meters"},
    SpanCase{"5 million km", "five million kilometers"}, SpanCase{"1,500 thousand t", "one thousand five hundred thousand tons"},
    SpanCase{"5 Million km", "five million kilometers"},
    SpanCase{"10x20 m2", "ten by twenty square meters"}, SpanCase{"3X4 ft2", "three by four square feet"},
    SpanCase{"10x20 km\u00B2", "ten by twenty square kilometers"},
    SpanCase{"1.5x", "one point five x"}, SpanCase{"1.5X", "one point five x"},
    SpanCase{"3.5-inch", "three point five inch"}, SpanCase{"1,000.25-Foot", "one thousand point two five Foot"},
    SpanCase{"5m", DECLINED}, SpanCase{"5 KM", DECLINED}, SpanCase{"5 Mbps", DECLINED},
    SpanCase{"1990 s", DECLINED}, SpanCase{"2000 s", DECLINED}, SpanCase{"1995s", DECLINED},
    SpanCase{"1.5 million km", DECLINED}, SpanCase{"+5 kg", DECLINED}, SpanCase{"10 x 20 m2", DECLINED},
    SpanCase{"5 m2", "five square meters"}, SpanCase{"2x", DECLINED}, SpanCase{"3-inch", DECLINED},
    SpanCase{"km", DECLINED}, SpanCase{"", DECLINED}, SpanCase{"x5 km", DECLINED}, SpanCase{"5 km.", DECLINED},
    SpanCase{"1.2.3 kg", DECLINED}, SpanCase{"5/week", DECLINED}, SpanCase{"5 cm3", "five cubic centimeters"},
    SpanCase{"abc 5 km", DECLINED}, SpanCase{"99999999999999999999.5 kg", DECLINED}));

TEST(EnglishMeasure, EveryWholeNumberHasWords) {
    // This is 2^128 - 1. The cardinal span needs its commas, since a plain number this long would
    // be read digit by digit there, while the measure parser gives words for the plain form.
    EXPECT_EQ(measure::parse("340282366920938463463374607431768211455 m"),
              *cardinal::parse("340,282,366,920,938,463,463,374,607,431,768,211,455") + " meters");
    // One more no longer fits 128 bits, so the span is declined and does not wrap round to zero.
    EXPECT_EQ(measure::parse("340282366920938463463374607431768211456 m"), DECLINED);
}

class CardinalTable : public veve::testing::SpanTable {};

TEST_P(CardinalTable, ReadsTheSpan) { EXPECT_EQ(cardinal::parse(GetParam().span), GetParam().spoken); }

// Plain numbers are read as a value up to four digits and digit by digit from five, or when they
// start with a zero: "1234" against "12345" and "007". A comma or a minus sign forces the value
// reading, so "-007" is "minus seven". That explains the last two rows: 2^128 can still be spelled
// digit by digit, but with a minus it needs a value that does not fit.
INSTANTIATE_TEST_SUITE_P(English, CardinalTable, ::testing::Values(
    SpanCase{"1234", "one thousand two hundred and thirty four"},
    SpanCase{"1,234", "one thousand two hundred and thirty four"}, SpanCase{"-7", "minus seven"},
    SpanCase{"007", "zero zero seven"}, SpanCase{"12345", "one two three four five"},
    SpanCase{"12,345", "twelve thousand three hundred and forty five"},
    SpanCase{"-12345", "minus twelve thousand three hundred and forty five"}, SpanCase{"0", "zero"},
    SpanCase{"00", "zero zero"}, SpanCase{"-007", "minus seven"}, SpanCase{"105", "one hundred and five"},
    SpanCase{"5", "five"}, SpanCase{" 42 ", "forty two"}, SpanCase{"1,", "one"},
    SpanCase{"-", DECLINED}, SpanCase{"1.5", DECLINED}, SpanCase{"+5", DECLINED}, SpanCase{"--5", DECLINED},
    SpanCase{"1 000", DECLINED}, SpanCase{",", DECLINED}, SpanCase{"", DECLINED}, SpanCase{"(5)", DECLINED},
    SpanCase{"340282366920938463463374607431768211456", "three four zero two eight two three six six nine two "
                                                        "zero nine three eight four six three four six three "
                                                        "three seven four six zero seven four three one seven "
                                                        "six eight two one one four five six"},
    SpanCase{"-340282366920938463463374607431768211456", DECLINED}));

// The value with commas between groups of three digits ("12,345").
std::string grouped(uint128 value) {
    const std::string digits = to_decimal(value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the number of digits left is a multiple of three. For "12345" that
        // is at i = 2, with three left, giving "12,345". The test on i keeps "123" from starting
        // with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

TEST(EnglishCardinal, RandomValuesUpToTheLargest128BitValueGetWords) {
    // The fixed seed repeats the same sequence on each run, so a failing span can be met again.
    std::mt19937_64 random(2128);
    // Written out by hand instead of being collected from the speller, so a misspelt word in the
    // speller's tables fails here.
    std::set<std::string> vocabulary{"minus", "and", "hundred", "thousand", "million", "billion", "trillion",
                                     "quadrillion", "quintillion", "zero", "one", "two", "three", "four", "five",
                                     "six", "seven", "eight", "nine", "ten", "eleven", "twelve", "thirteen",
                                     "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen",
                                     "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};
    // The ends of the range and the top bit alone are listed because random draws would hardly
    // ever hit them.
    std::vector<uint128> values{UINT128_MAXIMUM, UINT128_MAXIMUM - 1, uint128{1} << 127, 0, 1};
    // Two 64-bit draws fill 128 bits, and the shift by 0 to 127 then spreads the values over all
    // lengths; without it nearly all would have 38 or 39 digits. The cast has to come before the
    // shift by 64, which a 64-bit operand cannot take.
    for (int i = 0; i < 20000; ++i)
        values.push_back(((static_cast<uint128>(random()) << 64) | random()) >> (random() % 128));
    for (const uint128 value : values) {
        // Grouped, a number is read as one; written plainly, a long one digit by digit.
        for (const std::string& span : {grouped(value), "-" + grouped(value), to_decimal(value)}) {
            const std::optional<std::string> words = cardinal::parse(span);
            // The assertion ends the test on a declined span, so the words are not dereferenced
            // when there are none.
            ASSERT_TRUE(words) << span;
            EXPECT_FALSE(words->empty());
            for (const auto& word : text::split_white_space(*words)) EXPECT_TRUE(vocabulary.contains(word)) << span;
        }
        // The loop above has already shown that the grouped form is read, which the dereference
        // relies on. Zero is among the values, so "-0" must give "minus zero".
        EXPECT_EQ(cardinal::parse("-" + grouped(value)), "minus " + *cardinal::parse(grouped(value)));
    }
}

}  // namespace
}  // namespace veve::tn::en
