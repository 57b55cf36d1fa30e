// Equations, roman numerals, mixed tokens and ranges, one table each.

#include "SpanCase.h"

#include "tn/en/math.h"
#include "tn/en/range.h"
#include "tn/en/roman.h"
#include "tn/en/word.h"

namespace veve::tn::en {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// Holds the rows for equations, apart from the range rows, where "5+3" is read without an equals
// sign.
class MathTable : public veve::testing::SpanTable {};

TEST_P(MathTable, ReadsTheSpan) { EXPECT_EQ(math::parse(GetParam().span), GetParam().spoken); }

// An equals sign is required, so 2+2 is declined and 2+2=4 is read. Operands are whole numbers or
// single letters: "mc2" and 1.5 are neither. A leading minus belongs to the number, which makes
// -5=x "minus five equals x". A number too long to convert declines the whole span.
INSTANTIATE_TEST_SUITE_P(English, MathTable, ::testing::Values(
    SpanCase{"2+2=4", "two plus two equals four"}, SpanCase{"x = y", "x equals y"}, SpanCase{"=", "equals"},
    SpanCase{"-5=x", "minus five equals x"}, SpanCase{"6/3=2", "six divided by three equals two"},
    SpanCase{"3*4 = 12", "three times four equals twelve"},
    SpanCase{"100+25=125", "one hundred plus twenty five equals one hundred twenty five"},
    SpanCase{"2+2", DECLINED}, SpanCase{"1.5+1.5=3", DECLINED}, SpanCase{"E=mc2", DECLINED},
    SpanCase{"\u00E9=1", DECLINED}, SpanCase{"99999999999999999999=x", DECLINED}, SpanCase{"", DECLINED}));

// Rows here have two parts, a leading word and a numeral, and the leading word decides which kind
// of number is spoken.
class RomanTable : public veve::testing::SpanTable {};

TEST_P(RomanTable, ReadsTheSpan) { EXPECT_EQ(roman::parse(GetParam().span), GetParam().spoken); }

INSTANTIATE_TEST_SUITE_P(English, RomanTable, ::testing::Values(
    SpanCase{"Chapter IV", "Chapter four"}, SpanCase{"Chapter IIII", DECLINED},
    SpanCase{"Chapter IC", DECLINED}, SpanCase{"Chapter XCIX", "Chapter ninety nine"}, SpanCase{"Chapter CXV", "Chapter one hundred fifteen"},
    SpanCase{"Part I", "Part one"}, SpanCase{"chapter IX", "chapter nine"}, SpanCase{"SECTION XX", "SECTION twenty"},
    SpanCase{"Article VX", DECLINED}, SpanCase{"Volume IL", DECLINED}, SpanCase{"paragraph MCMXCIV", "paragraph one thousand nine hundred ninety four"},
    SpanCase{"Gamma VIII", "Gamma eighth"}, SpanCase{"Apollo XI", "Apollo eleventh"}, SpanCase{"War II", "War second"},
    SpanCase{"Louis XIV", "Louis fourteenth"}, SpanCase{"Chapter  V ", "Chapter five"},
    // A numeral is written in capitals: words that happen to be made of its letters stay words.
    SpanCase{"chapter iv", DECLINED}, SpanCase{"Tom did", DECLINED}, SpanCase{"Tom Did", DECLINED},
    SpanCase{"part mix", DECLINED}, SpanCase{"Gamma I", DECLINED}, SpanCase{"GAMMA VIII", DECLINED},
    SpanCase{"the IV", DECLINED}, SpanCase{"World War II", DECLINED}, SpanCase{"Chapter", DECLINED},
    SpanCase{"Chapter 4", DECLINED}, SpanCase{"Chapter ", DECLINED}, SpanCase{"G VIII", DECLINED},
    SpanCase{"", DECLINED}));

// Covers tokens that mix letters, digits and signs, where the pieces are read in the order in
// which they stand.
class WordTable : public veve::testing::SpanTable {};

TEST_P(WordTable, ReadsTheSpan) { EXPECT_EQ(word::parse(GetParam().span), GetParam().spoken); }

INSTANTIATE_TEST_SUITE_P(English, WordTable, ::testing::Values(
    SpanCase{"AT&T", "AT and T"}, SpanCase{"C#", "C hash"}, SpanCase{"R&D", "R and D"}, SpanCase{"mp3", "mp three"},
    SpanCase{"abc123def", "abc one two three def"}, SpanCase{"50%", "five zero percent"},
    SpanCase{"100\u00B0", "one zero zero degree"}, SpanCase{"\u2122", "trademark"}, SpanCase{"#", "hash"},
    SpanCase{"a/b", "a slash b"}, SpanCase{"x^2", "x circumflex two"}, SpanCase{"snake_case", "snake underscore case"},
    SpanCase{"\u00A9 2024", DECLINED}, SpanCase{"\u00A92024", "copyright two zero two four"},
    SpanCase{"Brand\u00AE", "Brand registered trademark"}, SpanCase{"5\u00BA", "five degree"},
    SpanCase{"\u00A712", "section one two"}, SpanCase{"a|b", "a vertical bar b"}, SpanCase{"=", "equal sign"},
    SpanCase{"~user", "tilde user"}, SpanCase{"@home", "at home"}, SpanCase{"\u20AC\u00A3\u00A5\u20A9$", "euro pound yen won dollar"},
    SpanCase{"a*", "a asterisk"}, SpanCase{"1+1", "one plus one"},
    SpanCase{"MP3", DECLINED}, SpanCase{"hello", DECLINED}, SpanCase{"e-mail", DECLINED}, SpanCase{"and/or", DECLINED},
    SpanCase{"AND/OR", DECLINED}, SpanCase{"a b", DECLINED}, SpanCase{"3.5", DECLINED}, SpanCase{"caf\u00E9", DECLINED},
    SpanCase{"", DECLINED}, SpanCase{"42", DECLINED}));

// Its spans reuse forms from the other tables, such as decades, clock times, money and measures,
// on one or both sides of a joining sign.
class RangeTable : public veve::testing::SpanTable {};

// The sides are expected in the same words as when they stand alone, such as "nine o'clock" for
// 9:00, so a change of wording there has to be matched in these rows.
TEST_P(RangeTable, ReadsTheSpan) { EXPECT_EQ(range::parse(GetParam().span), GetParam().spoken); }

// What stands on the two sides decides the joining word: years, times, money and measures take
// "to", while plain numbers keep the hyphen, as in "five - ten". A unit on the right serves both
// sides, so "5-10 km" is "five to ten kilometers", but a currency sign must be on both, and $5-10
// is declined. A short second year is read as two digits: 1990-05 ends in "zero five". Both sides
// must be readable, or the whole span is declined.
INSTANTIATE_TEST_SUITE_P(English, RangeTable, ::testing::Values(
    SpanCase{"mid-1990s", "mid nineteen nineties"}, SpanCase{"mid-80s", "mid eighties"},
    SpanCase{"mid-2024", "mid twenty twenty four"}, SpanCase{"mid-", DECLINED}, SpanCase{"mid-air", DECLINED},
    SpanCase{"5+3", "five plus three"}, SpanCase{"a+b", DECLINED}, SpanCase{"5+", DECLINED},
    SpanCase{"5x10", "five x ten"}, SpanCase{"box", DECLINED}, SpanCase{"2x3x4", DECLINED},
    SpanCase{"$5-$10", "five dollars to ten dollars"}, SpanCase{"\u00A35-\u20AC10", "five pounds to ten euros"},
    SpanCase{"$5-10", DECLINED}, SpanCase{"$5-$x", DECLINED},
    SpanCase{"9:00-17:30", "nine o'clock to seventeen thirty"}, SpanCase{"9am-5pm", "nine AM to five PM"},
    SpanCase{"5-10 km", "five to ten kilometers"}, SpanCase{"5-10%", "five to ten percent"},
    SpanCase{"x-10 km", DECLINED},
    SpanCase{"1980s-1990s", "nineteen eighties to nineteen nineties"}, SpanCase{"'80s-'90s", "eighties to nineties"},
    SpanCase{"1985s-1990s", DECLINED},
    SpanCase{"1990-1995", "nineteen ninety to nineteen ninety five"}, SpanCase{"1990-95", "nineteen ninety to ninety five"},
    SpanCase{"2000-2010", "two thousand to twenty ten"}, SpanCase{"1990-05", "nineteen ninety to zero five"},
    SpanCase{"5-10", "five - ten"}, SpanCase{"1,000-2,000", "one thousand - two thousand"},
    SpanCase{"1990-abc", DECLINED}, SpanCase{"-5", DECLINED}, SpanCase{"5-", DECLINED}, SpanCase{"a-b", DECLINED},
    SpanCase{"", DECLINED}));

}  // namespace
}  // namespace veve::tn::en
