// Decimals, fractions and telephone numbers, one table each.

#include "SpanCase.h"

#include "tn/en/decimal.h"
#include "tn/en/fraction.h"
#include "tn/en/telephone.h"

namespace veve::tn::en {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// Separate from the other two suites in these tests, because a span such as "5" can be declined by
// one reader and still matter to another.
class DecimalTable : public veve::testing::SpanTable {};

// The spoken form is compared exactly, so a missing or doubled space between words fails the row
// too.
TEST_P(DecimalTable, ReadsTheSpan) { EXPECT_EQ(decimal::parse(GetParam().span), GetParam().spoken); }

// The whole part is read as one number and the digits after the point one at a time: 10.01 is "ten
// point zero one". A whole number alone is declined and needs a scale, as in "2 billion". Scale
// words are in lower case and may touch the number, but the scale letters are capitals and need a
// space, so "1.5 K" is read and "1.5K" is not. The last row holds 9223372036854775807, the largest
// signed 64-bit value; a whole part of twenty nines is beyond it and is declined, not cut short.
INSTANTIATE_TEST_SUITE_P(English, DecimalTable, ::testing::Values(
    SpanCase{"3.14", "three point one four"}, SpanCase{"0.5", "zero point five"},
    SpanCase{"10.01", "ten point zero one"}, SpanCase{".5", "point five"}, SpanCase{"-.5", "minus point five"},
    SpanCase{"-0.5", "minus zero point five"}, SpanCase{".05", "point zero five"},
    SpanCase{".50", "point five zero"}, SpanCase{"007.5", "seven point five"},
    SpanCase{"105.5", "one hundred five point five"},
    SpanCase{"1.5 million", "one point five million"}, SpanCase{"1.5million", "one point five million"},
    SpanCase{"2 billion", "two billion"}, SpanCase{"2 trillion", "two trillion"},
    SpanCase{"3 thousand", "three thousand"}, SpanCase{"-2 billion", "minus two billion"},
    SpanCase{"4.2 quadrillion", "four point two quadrillion"}, SpanCase{"7 quintillion", "seven quintillion"},
    SpanCase{"1.5 B", "one point five B"}, SpanCase{"1.5 K", "one point five K"}, SpanCase{"4 K", "four K"},
    SpanCase{"2 T", "two T"}, SpanCase{" 3.5 M ", "three point five M"},
    SpanCase{"1.5 km", DECLINED}, SpanCase{"$1.50", DECLINED}, SpanCase{"1.5K", DECLINED}, SpanCase{"1.5 b", DECLINED}, SpanCase{"1.5 Million", DECLINED},
    SpanCase{"million", DECLINED}, SpanCase{"K", DECLINED}, SpanCase{"5", DECLINED}, SpanCase{"5.", DECLINED},
    SpanCase{"1,000.5", "one thousand point five"}, SpanCase{"+1.5", DECLINED}, SpanCase{"1.5.2", DECLINED},
    SpanCase{"", DECLINED}, SpanCase{"-", DECLINED}, SpanCase{"1.x", DECLINED},
    SpanCase{"99999999999999999999.5", DECLINED}, SpanCase{"99999999999999999999 million", DECLINED},
    SpanCase{"9223372036854775807.5", "nine quintillion two hundred twenty three quadrillion three hundred "
                                      "seventy two trillion thirty six billion eight hundred fifty four million "
                                      "seven hundred seventy five thousand eight hundred seven point five"}));

// Gives the fraction rows their own suite, since a slash also occurs in dates and in slash words,
// which other readers handle.
class FractionTable : public veve::testing::SpanTable {};

TEST_P(FractionTable, ReadsTheSpan) { EXPECT_EQ(fraction::parse(GetParam().span), GetParam().spoken); }

// Denominators 2 and 4 have words of their own, "half" and "quarter", and others from 3 up use the
// ordinal. The plural depends on the numerator: 1/5 is "one fifth", but 0/5 is "zero fifths".
// Nothing is reduced, so 2 2/4 stays "two and two quarters". A denominator of 1 is said as "over
// one". An ordinal ending after the denominator is dropped in any letter case without being
// matched to the number, so 1/4nd is still "one quarter". Anything left after the fraction, such
// as "cups", declines the span.
INSTANTIATE_TEST_SUITE_P(English, FractionTable, ::testing::Values(
    SpanCase{"1/2", "one half"}, SpanCase{"3/4", "three quarters"}, SpanCase{"2/3", "two thirds"},
    SpanCase{"1/3", "one third"}, SpanCase{"1/4", "one quarter"}, SpanCase{"3/2", "three halves"},
    SpanCase{"1/5", "one fifth"}, SpanCase{"5/8", "five eighths"}, SpanCase{"3/100", "three one hundredths"},
    SpanCase{"1/21", "one twenty first"}, SpanCase{"2 1/2", "two and a half"},
    SpanCase{"2 3/4", "two and three quarters"}, SpanCase{"2 1/4", "two and one quarter"},
    SpanCase{"2 2/4", "two and two quarters"}, SpanCase{"-1 1/2", "minus one and a half"},
    SpanCase{"3 / 4", "three quarters"}, SpanCase{"1 / 2", "one half"}, SpanCase{"1/3rd", "one third"}, SpanCase{"1/4th", "one quarter"},
    SpanCase{"1/4nd", "one quarter"}, SpanCase{"1/4TH", "one quarter"}, SpanCase{"1/10Th", "one tenth"},
    SpanCase{"5/1", "five over one"}, SpanCase{"1/1", "one over one"}, SpanCase{"7/1", "seven over one"},
    SpanCase{"0/5", "zero fifths"}, SpanCase{"1/0", "one zeroth"}, SpanCase{"-3/4", "minus three quarters"},
    SpanCase{"+1/2", "one half"}, SpanCase{"1/th", DECLINED}, SpanCase{"1/2/3", DECLINED},
    SpanCase{"a/b", DECLINED}, SpanCase{"1/", DECLINED}, SpanCase{"/2", DECLINED}, SpanCase{"1/x", DECLINED},
    SpanCase{"1/2 cups", DECLINED}, SpanCase{"1 1/2 cups", DECLINED}, SpanCase{"1/2\u20AC", DECLINED},
    SpanCase{"12", DECLINED}, SpanCase{"+/2", DECLINED}, SpanCase{"x 1/2", DECLINED},
    SpanCase{"1/99999999999999999999", DECLINED}));

// The flag says that a whole number came before: "2 1/2" needs "two and a half", while 1/2 alone
// is "one half".
TEST(EnglishFraction, OneHalfIsAHalfOnlyAfterAWholeNumber) {
    EXPECT_EQ(fraction::parse_simple("1/2", true), "a half");
    EXPECT_EQ(fraction::parse_simple("1/2", false), "one half");
    // The flag changes the wording for a numerator of 1 only; two halves stay "two halves".
    EXPECT_EQ(fraction::parse_simple("2/2", true), "two halves");
    EXPECT_EQ(fraction::parse_simple("12", true), DECLINED);
}

// The suite for telephone numbers, the one table here in which digits are read out one by one in
// groups.
class TelephoneTable : public veve::testing::SpanTable {};

TEST_P(TelephoneTable, ReadsTheSpan) { EXPECT_EQ(telephone::parse(GetParam().span), GetParam().spoken); }

// Groups are read digit by digit with a comma between them, except that 800 is "eight hundred".
// For spans of digits alone, the shortest one read has seven: "555 12 34" has 3 + 2 + 2, while
// 123-456 has six and is declined. At least two groups are needed, so 5551234567 is declined
// despite its ten digits. Words are accepted in capitals only, which keeps "covid-19-related" out.
INSTANTIATE_TEST_SUITE_P(English, TelephoneTable, ::testing::Values(
    SpanCase{"(555) 123-456", "five five five, one two three, four five six"},
    SpanCase{"555-123-456", "five five five, one two three, four five six"},
    SpanCase{"+1 (555) 123-456", "plus one, five five five, one two three, four five six"},
    SpanCase{"+44 20 794 095", "plus four four, two zero, seven nine four, zero nine five"},
    SpanCase{"555.123.456", "five five five, one two three, four five six"},
    SpanCase{"555 12 34", "five five five, one two, three four"},
    SpanCase{"555--1234", "five five five, one two three four"},
    SpanCase{"1-800-FLOWERS", "one, eight hundred, FLOWERS"},
    SpanCase{"FLOWERS-1-800", "FLOWERS one, eight hundred"},
    SpanCase{"1-800-CALL-NOW", "one, eight hundred, CALL NOW"},
    SpanCase{"123-456", DECLINED}, SpanCase{"5551234567", DECLINED}, SpanCase{"555-123-456 x12", DECLINED},
    SpanCase{"1-800-Flowers", DECLINED}, SpanCase{"1-800-FLOWER5", DECLINED}, SpanCase{"", DECLINED},
    SpanCase{"555,123,4567", DECLINED}, SpanCase{"555/123/4567", DECLINED},
    SpanCase{"covid-19-related", DECLINED},
    // One group of digits is a number, however its edges are marked.
    SpanCase{"-1234567", DECLINED}, SpanCase{"-786419623428", DECLINED}, SpanCase{"(1234567)", DECLINED},
    SpanCase{"1234567-", DECLINED}, SpanCase{"+ 1234567", DECLINED},
    // A final full stop is the sentence's, so the search reads the shorter span.
    SpanCase{"555-123-4567.", DECLINED}, SpanCase{"2024-01-15.", DECLINED}, SpanCase{"1990-1995.", DECLINED}));

TEST(EnglishTelephone, GroupsFollowTheSeparatorsAsWritten) {
    using Groups = std::vector<std::string>;
    EXPECT_EQ(telephone::split_phone_groups("(555) 123-456"), (Groups{"555", "123", "456"}));
    // Two dots in a row count as one break, so no empty group appears between 1 and 2.
    EXPECT_EQ(telephone::split_phone_groups("+1..2"), (Groups{"1", "2"}));
    // A plus sign is dropped but does not separate, so the digits on both sides join into one
    // group.
    EXPECT_EQ(telephone::split_phone_groups("1+2"), (Groups{"12"}));
    // Separators alone give an empty list, not a list that holds an empty string.
    EXPECT_EQ(telephone::split_phone_groups(" - "), Groups{});
    // Characters that are not digits are skipped without ending the group.
    EXPECT_EQ(telephone::spell_digit_group("50a1"), "five zero one");
}

}  // namespace
}  // namespace veve::tn::en
