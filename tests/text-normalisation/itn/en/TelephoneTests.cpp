// Spoken telephone numbers, dotted groups, social security numbers and spelled codes.

#include "../../en/SpanCase.h"

#include "itn/en/telephone.h"

namespace veve::itn::en {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// The empty subclass gives these rows a suite name of their own. TEST_P and the instantiation
// below must both use it, or the rows never reach the test body.
class SpokenTelephoneTable : public veve::testing::SpanTable {};

// Runs once per row and compares the whole result of parse, so a declined span goes through the
// same equality check as a written one and a failing row does not stop the rest.
TEST_P(SpokenTelephoneTable, WritesTheSpan) { EXPECT_EQ(telephone::parse(GetParam().span), GetParam().spoken); }

// Grouping follows the digit count once words are expanded: "twenty one five five" gives 2, 1, 5,
// 5 and is written 215-5, seven digits split 3-4, ten split 3-3-4. Two plain digits decline where
// three are written. Nine digits after "SSN" split 3-2-4, while eight there decline. Words around
// a plain number, such as "call" or "please", are dropped from the result, but "my" before "SSN"
// is kept. GoogleTest numbers the cases by position, so a row added in the middle renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(English, SpokenTelephoneTable, ::testing::Values(
    SpanCase{"five five five one two three four", "555-1234"},
    SpanCase{"eight hundred five five five one two one two", DECLINED},
    SpanCase{"one two three", "123"}, SpanCase{"one two", DECLINED}, SpanCase{"plus one two", DECLINED},
    SpanCase{"call five five five one two three four", "555-1234"},
    SpanCase{"double oh seven", "007"}, SpanCase{"triple five", "555"},
    SpanCase{"plus one five five five one two three four five six seven", "+1 555-123-4567"},
    SpanCase{"plus seven four nine five one two three four five six seven", "+7 495-123-4567"},
    SpanCase{"plus three three one two three four five six seven eight", "+33 123-45678"},
    SpanCase{"plus forty four two zero seven nine four six zero nine five eight", "+44 207-946-0958"},
    SpanCase{"one two dot three four dot five dot six", "12.34.5.6"}, SpanCase{"alpha dot beta", DECLINED},
    SpanCase{"two fifty five dot two five five dot zero", "255.255.0"},
    SpanCase{"ssn one two three four five six seven eight", DECLINED},
    SpanCase{"SSN one two three four five six seven eight nine", "SSN is 123-45-6789"},
    SpanCase{"my SSN is one two three four five six seven eight nine", "my SSN is 123-45-6789"},
    SpanCase{"g t x ten eighty", "GTX 1080"}, SpanCase{"u s b three", "USB 3"},
    SpanCase{"r t x forty ninety", "RTX 4090"}, SpanCase{"a b c one two three", "abc 123"},
    SpanCase{"one two a b", "12ab"}, SpanCase{"model x one", "model x1"},
    SpanCase{"five five five, one two three four", DECLINED}, SpanCase{"one point five", DECLINED},
    // Layouts by the number of digits.
    SpanCase{"one two three four", "123-4"}, SpanCase{"one two three four five six seven eight nine zero", "123-456-7890"},
    SpanCase{"one eight hundred", DECLINED},
    SpanCase{"one two three four five six seven eight nine zero one", "1 234-567-8901"},
    SpanCase{"one two three four five six seven eight nine zero one two", "123 4567 8 9012"},
    SpanCase{"double ten five five", "101-055"}, SpanCase{"twenty one five five", "215-5"},
    // A word that is no number between two digits declines; words before the first are skipped.
    SpanCase{"we have two cats and three dogs", DECLINED}, SpanCase{"I have two cats", DECLINED},
    SpanCase{"five five five then one two three four", DECLINED},
    SpanCase{"five five five one two three four please", "555-1234"},
    // Outside compact mode a spelled code's number follows a letter or another number.
    SpanCase{"a dog two three", DECLINED}, SpanCase{"hello", DECLINED}, SpanCase{"", DECLINED}));

TEST(EnglishSpokenTelephone, ReadsDigitSequencesAndWordClasses) {
    // "double" repeats the whole spoken value, not each digit: ten twice is 1010, not 1100. The
    // "double ten five five" row above depends on the same reading, 101055 written as 101-055.
    EXPECT_EQ(telephone::parse_digit_sequence_with_double("double ten"), "1010");
    EXPECT_EQ(telephone::parse_digit_sequence_with_double("triple oh"), "000");
    // Text without digits must give no value, which is distinct from an empty string.
    EXPECT_EQ(telephone::parse_digit_sequence_with_double("hello"), std::nullopt);
    // "forty four" becomes the country code, and the three digits left stay one group.
    EXPECT_EQ(telephone::parse_phone_number("plus forty four two zero seven"), "+44 207");
    // The result is the character '0', not the integer zero.
    EXPECT_EQ(telephone::word_to_digit("o"), '0');
    EXPECT_TRUE(telephone::is_teen_word("nineteen"));
    // Twenty marks the boundary: nineteen is the last teen.
    EXPECT_FALSE(telephone::is_teen_word("twenty"));
    EXPECT_TRUE(telephone::is_tens_word("ninety"));
    EXPECT_TRUE(telephone::should_uppercase_abbrev("hdmi"));
    // Matches the table, where "a b c" stays lower case in "abc 123" while "u s b" becomes "USB
    // 3".
    EXPECT_FALSE(telephone::should_uppercase_abbrev("abc"));
}

}  // namespace
}  // namespace veve::itn::en
