// Dates, years and clock times, one table each, with the year reader and the date helpers.

#include "SpanCase.h"

#include "tn/en/date.h"
#include "tn/en/time.h"

namespace veve::tn::en {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// A type of its own keeps these rows apart: googletest joins an instantiation to its TEST_P by the
// suite name, so a row listed for DateTable reaches date::parse and no other reader.
class DateTable : public veve::testing::SpanTable {};

// Runs once for each row and compares the whole result, so a span that must be declined is checked
// as strictly as one that is read. Each row is a test by itself, and a failing one does not hide
// the rest.
TEST_P(DateTable, ReadsTheSpan) { EXPECT_EQ(date::parse(GetParam().span), GetParam().spoken); }

// Slash dates put the month first, and the day comes first only when the first number cannot be a
// month: 12/25/2024 reads "december twenty fifth", 25/12/2024 reads "the twenty fifth of
// december", and 13/13/2024 fits neither order. With the year in front there is no such swap, so
// 2024-13-01 is declined. Decades must end in zero, which rules out 1985s. A bare number counts as
// a year only in part: 1984 and 2099 are read, but 1900, 2000 and 2100 are left for other
// readings.
INSTANTIATE_TEST_SUITE_P(English, DateTable, ::testing::Values(
    // Decades.
    SpanCase{"1980s", "nineteen eighties"}, SpanCase{"1900s", "nineteen hundreds"},
    SpanCase{"2000s", "two thousands"}, SpanCase{"2010s", "twenty tens"}, SpanCase{"80s", "eighties"},
    SpanCase{"'80s", "eighties"}, SpanCase{"10s", "tens"}, SpanCase{"1980 s", "nineteen eighties"},
    SpanCase{"00s", DECLINED}, SpanCase{"1985s", DECLINED}, SpanCase{"'s", DECLINED}, SpanCase{"s", DECLINED},
    SpanCase{"0990s", DECLINED}, SpanCase{"85s", DECLINED},
    // Word dates.
    SpanCase{"January 5, 2024", "january fifth, twenty twenty four"},
    SpanCase{"January 5 2024", "january fifth twenty twenty four"}, SpanCase{"Jan. 5th", "january fifth"},
    SpanCase{"5 January 2024", "the fifth of january twenty twenty four"},
    SpanCase{"5 Jan. 2024", "the fifth of january twenty twenty four"},
    SpanCase{"the 5th January", "the fifth of january"},
    SpanCase{"15-Jan-2024", "the fifteenth of january twenty twenty four"},
    SpanCase{"Sept. 3", "september third"}, SpanCase{"3 sept", "the third of september"},
    SpanCase{"May 5th, 1999", "may fifth, nineteen ninety nine"}, SpanCase{"DEC 1st", "december first"},
    SpanCase{"January 2024", DECLINED}, SpanCase{"the 5th of January", DECLINED}, SpanCase{"Jan 32", DECLINED},
    SpanCase{"January 5, 24", DECLINED}, SpanCase{"the January 5", DECLINED},
    // Numeric dates.
    SpanCase{"12/25/2024", "december twenty fifth twenty twenty four"},
    SpanCase{"25/12/2024", "the twenty fifth of december twenty twenty four"},
    SpanCase{"2024-01-15", "january fifteenth twenty twenty four"},
    SpanCase{"01.02.24", "january second twenty four"},
    SpanCase{"Jan/15/2024", "january fifteenth twenty twenty four"},
    SpanCase{"12/31/99", "december thirty first ninety nine"},
    SpanCase{"31/12/05", "the thirty first of december zero five"},
    SpanCase{"1/2/2024", "january second twenty twenty four"},
    SpanCase{"2024/1/5th", "january fifth twenty twenty four"},
    SpanCase{"+1/2/00", "january second zero zero"}, SpanCase{"13/13/2024", DECLINED},
    SpanCase{"2024-13-01", DECLINED}, SpanCase{"1/2", DECLINED}, SpanCase{"1-2", DECLINED},
    SpanCase{"0/5/2024", DECLINED}, SpanCase{"5/0/2024", DECLINED}, SpanCase{"32/1/2024", DECLINED},
    SpanCase{"1/2/202", DECLINED}, SpanCase{"1/2/3/4", DECLINED},
    // Quarters.
    SpanCase{"3Q2024", "the third quarter of twenty twenty four"},
    SpanCase{"1q 24", "the first quarter of twenty four"},
    SpanCase{"2Q 2024", "the second quarter of twenty twenty four"}, SpanCase{"0Q2024", DECLINED},
    SpanCase{"5Q2024", DECLINED}, SpanCase{"Q3 2024", DECLINED}, SpanCase{"3Q202", DECLINED},
    // Eras.
    SpanCase{"500 BC", "five hundred BC"}, SpanCase{"1066 a.d.", "ten sixty six AD"},
    SpanCase{"1066 A.D.", "ten sixty six AD"}, SpanCase{"44 b.c.", "forty four BC"},
    SpanCase{"2024 AD", "twenty twenty four AD"}, SpanCase{"AD 2024", DECLINED}, SpanCase{"5000000000 BC", DECLINED},
    // Bare years.
    SpanCase{"1984", "nineteen eighty four"}, SpanCase{"2009", "two thousand nine"},
    SpanCase{"2001", "two thousand one"}, SpanCase{"2099", "twenty ninety nine"}, SpanCase{"2000", DECLINED},
    SpanCase{"1900", DECLINED}, SpanCase{"0999", DECLINED}, SpanCase{"2100", DECLINED}, SpanCase{"", DECLINED},
    SpanCase{"  1984 ", "nineteen eighty four"}));

// The reader says the hundreds and the last two digits as separate numbers: 1984 gives 19 and 84,
// and 1905 gives 19 and "oh five". Round thousands such as 1000 and the years just after 2000 are
// said as plain numbers, so 2005 is "two thousand five", while 2010 is back to pairs as "twenty
// ten". It also accepts years that date::parse declines when they stand alone, such as 1900 and
// 2000.
TEST(EnglishDate, YearReader) {
    // The key is uint32_t so that the last row can hold the largest value of that type. It splits
    // like the others: 4294967295 / 100 is 42949672, with 95 left over.
    const std::pair<uint32_t, const char*> cases[] = {
        {0, "zero"},
        {5, "five"},
        {44, "forty four"},
        {476, "four seventy six"},
        {900, "nine hundred"},
        {905, "nine oh five"},
        {1000, "one thousand"},
        {1066, "ten sixty six"},
        {1805, "eighteen oh five"},
        {1900, "nineteen hundred"},
        {1905, "nineteen oh five"},
        {1984, "nineteen eighty four"},
        {2000, "two thousand"},
        {2005, "two thousand five"},
        {2010, "twenty ten"},
        {2024, "twenty twenty four"},
        {2100, "twenty one hundred"},
        {2105, "twenty one oh five"},
        {4294967295, "forty two million nine hundred forty nine thousand six hundred seventy two ninety five"},
    };
    // The year is streamed into the message because all rows share this one line, and without it a
    // failure would not say which row was wrong.
    for (const auto& [year, words] : cases) EXPECT_EQ(date::verbalize_year(year), words) << year;
}

TEST(EnglishDate, Helpers) {
    // Outer spaces and more than one trailing dot are removed before the lookup, and the short
    // form comes back as the full name in lower case.
    EXPECT_EQ(date::parse_month(" Sept.. "), "september");
    EXPECT_EQ(date::parse_month("MAY"), "may");
    // Neither a known short form nor a full name, so a mere beginning of a month is not enough to
    // match.
    EXPECT_EQ(date::parse_month("Janu"), std::nullopt);
    // The ending is not checked against the number, so "1th" still gives 1.
    EXPECT_EQ(date::parse_day("1th"), 1u);
    EXPECT_EQ(date::parse_day("21st"), 21u);
    EXPECT_EQ(date::parse_day("3stst"), 3u);
    // Zero and 32 mark the two ends just outside the range of days. The month plays no part here,
    // since the helper is given the day alone.
    EXPECT_EQ(date::parse_day("0"), std::nullopt);
    EXPECT_EQ(date::parse_day("32"), std::nullopt);
    // An ending with no digits before it leaves no number to read.
    EXPECT_EQ(date::parse_day("st"), std::nullopt);
    // A two-digit field keeps its leading zero as a spoken word, unlike verbalize_year(5), which
    // gives just "five". The table relies on this for 31/12/05.
    EXPECT_EQ(date::parse_year_field("05"), "zero five");
    EXPECT_EQ(date::parse_year_field("00"), "zero zero");
    EXPECT_EQ(date::parse_year_field("84"), "eighty four");
    EXPECT_EQ(date::parse_year_field("1999"), "nineteen ninety nine");
    // Fields of two and four digits are read, but three digits are refused, which fits the
    // declined row 1/2/202.
    EXPECT_EQ(date::parse_year_field("123"), std::nullopt);
    // The second character is the letter O, so a field of the right length still fails when it is
    // not all digits.
    EXPECT_EQ(date::parse_year_field("2O24"), std::nullopt);
    // Only the last word turns into an ordinal: 23 is "twenty" plus "third".
    EXPECT_EQ(date::ordinal_word(23), "twenty third");
    EXPECT_EQ(date::ordinal_word(30), "thirtieth");
    EXPECT_EQ(date::ordinal_word(0), "zeroth");
    EXPECT_EQ(date::ordinal_word(32), "thirty twoth");
    // Months count from 1, so 12 is the last number that has a name.
    EXPECT_EQ(date::month_num_name(12), "december");
    EXPECT_EQ(date::month_num_name(13), std::nullopt);
    // The final "y" becomes "ies". A word that names no decade, such as "five", gives nothing
    // instead of a made-up plural.
    EXPECT_EQ(date::pluralize_decade_word("forty"), "forties");
    EXPECT_EQ(date::pluralize_decade_word("five"), std::nullopt);
    // The comma belongs to the year: with no year the flag has no effect and the date comes back
    // unchanged. The table shows the same difference between "January 5, 2024" and "January 5
    // 2024".
    EXPECT_EQ(date::with_year("may fifth", std::nullopt, true), "may fifth");
    EXPECT_EQ(date::with_year("may fifth", std::string("two"), true), "may fifth, two");
    EXPECT_EQ(date::with_year("may fifth", std::string("two"), false), "may fifth two");
}

// Kept apart from DateTable so that its rows are run against time::parse; both suites can then use
// the prefix English without a clash.
class TimeTable : public veve::testing::SpanTable {};

TEST_P(TimeTable, ReadsTheSpan) { EXPECT_EQ(time::parse(GetParam().span), GetParam().spoken); }

// A full hour has several readings: 0:00 is "midnight", 10:00 and 12:00 take "o'clock", and 13:00
// and 16:00 take "hundred". With am or pm all of that is dropped, so 10:00 am is "ten AM". Hour 24
// is accepted only as 24:00, and 24:01 is declined. A bare number needs am or pm to be a time: "5
// pm" is read, but "5" and "5 est" are not. Three fields are read as a length of time, with
// singular and plural chosen for each part, as in 1:01:01.
INSTANTIATE_TEST_SUITE_P(English, TimeTable, ::testing::Values(
    SpanCase{"10:30", "ten thirty"}, SpanCase{"10:05", "ten oh five"}, SpanCase{"0:00", "midnight"}, SpanCase{"00:00", "midnight"}, SpanCase{"00:05", "twelve oh five AM"},
    SpanCase{"16:00", "sixteen hundred"}, SpanCase{"12:00", "twelve o'clock"}, SpanCase{"13:00", "thirteen hundred"},
    SpanCase{"10:00", "ten o'clock"}, SpanCase{"23:59", "twenty three fifty nine"},
    SpanCase{"15:45", "fifteen forty five"}, SpanCase{"10:00 am", "ten AM"},
    SpanCase{"10:05 p.m.", "ten oh five PM"}, SpanCase{"3pm EST", "three PM EST"},
    SpanCase{"10:30am", "ten thirty AM"}, SpanCase{"10:30 AM", "ten thirty AM"},
    SpanCase{"10:30 a.m.", "ten thirty AM"}, SpanCase{"10:30 A.M", "ten thirty AM"},
    SpanCase{"10:30 pm est", "ten thirty PM EST"}, SpanCase{"10:30 P.M. E.S.T", "ten thirty PM EST"},
    SpanCase{"15:45 UTC", "fifteen forty five UTC"}, SpanCase{"15:45 gmt", "fifteen forty five GMT"},
    SpanCase{"10:30est", "ten thirty EST"}, SpanCase{"9:15 pst", "nine fifteen PST"},
    SpanCase{"9:15 CST", "nine fifteen CST"}, SpanCase{"9:15 m.s.t", "nine fifteen MST"},
    SpanCase{"1:02:03", "one hour two minutes and three seconds"},
    SpanCase{"10:01:30", "ten hours one minute and thirty seconds"},
    SpanCase{"0:00:05", "zero hours zero minutes and five seconds"},
    SpanCase{"1:01:01", "one hour one minute and one second"},
    SpanCase{"1:01:01 pm", "one hour one minute and one second PM"},
    SpanCase{"7.45 pm", "seven forty five PM"}, SpanCase{"7.00 pm", "seven PM"}, SpanCase{"7.05 am", "seven oh five AM"},
    SpanCase{"3pm", "three PM"}, SpanCase{"5 pm", "five PM"}, SpanCase{"13:00 pm", "thirteen PM"},
    SpanCase{"0:30 am", "twelve thirty AM"}, SpanCase{"0 am", "twelve AM"}, SpanCase{" 10 : 30 ", "ten thirty"},
    SpanCase{"24:00", "twenty four hundred"}, SpanCase{"24:00 pm", DECLINED}, SpanCase{"24:01", DECLINED}, SpanCase{"12:60", DECLINED}, SpanCase{"10:", DECLINED},
    SpanCase{"10:3a", DECLINED}, SpanCase{"1:2:3:4", DECLINED}, SpanCase{"5", DECLINED},
    SpanCase{"5 est", DECLINED}, SpanCase{"25 pm", DECLINED}, SpanCase{"7.60 pm", DECLINED},
    SpanCase{"am", DECLINED}, SpanCase{"spam", DECLINED}, SpanCase{"latest", DECLINED}, SpanCase{"", DECLINED},
    SpanCase{"noon", DECLINED}));

// The third argument of spell_hour_minute asks for "o'clock", which matters only when the minute
// is 0: at 10:10 the flag is set and the reading is still "ten ten". Minutes 1 to 9 take "oh", as
// in "ten oh nine".
TEST(EnglishTime, HourAndMinute) {
    EXPECT_EQ(time::spell_hour_minute(10, 0, true), "ten o'clock");
    EXPECT_EQ(time::spell_hour_minute(10, 0, false), "ten");
    EXPECT_EQ(time::spell_hour_minute(10, 9, false), "ten oh nine");
    EXPECT_EQ(time::spell_hour_minute(10, 10, true), "ten ten");
    // This flag works the other way round from the one above: true leaves "o'clock" out, as a time
    // with AM or PM needs.
    EXPECT_EQ(time::spell_colon_time("10:00", true), "ten");
    // Without a colon there is no minute to split off, so the helper gives nothing and does not
    // guess a full hour.
    EXPECT_EQ(time::spell_colon_time("10", false), std::nullopt);
    EXPECT_EQ(time::parse_u32(" 42 "), 42u);
    // One more than the largest uint32_t. It has to be refused, because wrapping round would turn
    // it into 0.
    EXPECT_EQ(time::parse_u32("4294967296"), std::nullopt);
    // Only digits count here, so even a plus sign is refused.
    EXPECT_EQ(time::parse_u32("+4"), std::nullopt);
    EXPECT_EQ(time::parse_u32(""), std::nullopt);
}

}  // namespace
}  // namespace veve::tn::en
