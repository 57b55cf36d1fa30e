// German spoken amounts of money and clock times.

#include "../../en/SpanCase.h"

#include "itn/de/money.h"
#include "itn/de/time.h"

namespace veve::itn::de {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// Checks the German readers for money and clock times on whole spans, then the helpers of the time
// reader. The money rows show how a major and a minor amount merge into one figure behind the
// currency sign. The time rows show how hour, minutes, seconds, period of day and time zone are
// put in order, and which combinations decline. The helpers at the end peel the zone or the period
// off the end of a span and read the numbers that remain.
class GermanSpokenMoneyTable : public veve::testing::SpanTable {};

TEST_P(GermanSpokenMoneyTable, ReadsTheSpan) { EXPECT_EQ(money::parse(GetParam().span), GetParam().spoken); }

// The minor amount fills two places, so "fünf cent" after two euros is 2,05 and "fünfzig" is 2,50.
// From 100 upwards it cannot be hundredths: 150 cents alone stay "150 cent", and after "und" both
// amounts are written separately. "zwei und fünfzig cent" is the single number 52, not 2 and 50.
INSTANTIATE_TEST_SUITE_P(German, GermanSpokenMoneyTable, ::testing::Values(
    SpanCase{"zwei euro", "€2"}, SpanCase{"zwei euro fünfzig", "€2,50"}, SpanCase{"zwei euro fünfzig cent", "€2,50"},
    SpanCase{"zwei euro und fünf cent", "€2,05"}, SpanCase{"zwei euro und fünfzig cent", "€2,50"},
    SpanCase{"zwei dollar und hundertfünfzig cents", "$2 und 150 cents"}, SpanCase{"drei pfund und zwanzig pence", "£3,20"},
    SpanCase{"ein penny", "£0,01"}, SpanCase{"fünfzig cent", "€0,50"}, SpanCase{"hundertfünfzig cent", "150 cent"},
    SpanCase{"eins komma fünf millionen dollar", "$1,5 millionen"}, SpanCase{"zwei millionen euro", "€2 millionen"},
    SpanCase{"null komma fünf millionen euro", DECLINED}, SpanCase{"zwei tausend euro", "€2000"},
    SpanCase{"fünfeuro", DECLINED}, SpanCase{"euro", DECLINED}, SpanCase{"drei komma fünfundzwanzig euro", DECLINED},
    SpanCase{"drei komma neun neun dollar", "$3,99"}, SpanCase{"fünf pfund", "£5"},
    SpanCase{"zwei und fünfzig cent", "€0,52"},
    // A minor amount of 100 or more is no hundredths.
    SpanCase{"zwei euro hundertfünfzig", DECLINED}, SpanCase{"zwei euro hundertfünfzig cent", DECLINED}));

class GermanSpokenTimeTable : public veve::testing::SpanTable {};

TEST_P(GermanSpokenTimeTable, ReadsTheSpan) { EXPECT_EQ(time::parse(GetParam().span), GetParam().spoken); }

// "halb" names the half hour before the hour spoken: "halb drei" is 02:30 and "halb eins" is
// 00:30. "vor" also goes back an hour, so 59 before three is 60 - 59 = 1 minute past two. An hour
// alone is written without padding or minutes, "3 Uhr", but spoken minutes, even "null", give two
// digits on both sides. A zone follows the period of day, not the reverse.
INSTANTIATE_TEST_SUITE_P(German, GermanSpokenTimeTable, ::testing::Values(
    SpanCase{"vierzehn uhr dreißig", "14:30 Uhr"}, SpanCase{"halb drei", "02:30 Uhr"}, SpanCase{"halb eins", "00:30 Uhr"},
    SpanCase{"viertel vor drei", "02:45 Uhr"}, SpanCase{"zehn nach drei", "03:10 Uhr"}, SpanCase{"drei uhr", "3 Uhr"},
    SpanCase{"drei uhr zehn abends", "03:10 Uhr abends"}, SpanCase{"drei uhr null", "03:00 Uhr"},
    SpanCase{"drei uhr fünfundsechzig", DECLINED}, SpanCase{"drei uhr nachmittags", DECLINED},
    SpanCase{"drei uhr abends m e z", "3 Uhr abends mez"}, SpanCase{"drei uhr m e z abends", DECLINED},
    SpanCase{"viertel nach drei abends", "03:15 Uhr abends"}, SpanCase{"viertel vor drei m e z", DECLINED},
    SpanCase{"halb drei uhr", DECLINED}, SpanCase{"fünf vor halb drei", DECLINED}, SpanCase{"null uhr", "0 Uhr"},
    SpanCase{"zwölf uhr dreißig", "12:30 Uhr"}, SpanCase{"ein uhr eine minute eine sekunde", "01:01:01 Uhr"},
    SpanCase{"fünfundzwanzig uhr", "25 Uhr"}, SpanCase{"zehn nach drei u t c", "03:10 Uhr utc"},
    SpanCase{"dreiuhr", "3 Uhr"}, SpanCase{"dreiuhrzehn", "03:10 Uhr"}, SpanCase{"dreiuhrzehnutc", "03:10 Uhr utc"},
    SpanCase{"viertel nach drei m e z", "03:15 Uhr mez"},
    SpanCase{"vierzehn uhr dreißig minuten zehn sekunden", "14:30:10 Uhr"},
    SpanCase{"vierzehn uhr dreißig minuten zehn sekunden m e z", "14:30:10 Uhr mez"},
    SpanCase{"vierzehn uhr dreißig minuten", DECLINED},
    // Sixty minutes or more before the hour are no time.
    SpanCase{"fünfundsechzig vor drei", DECLINED}, SpanCase{"sechzig vor drei", DECLINED},
    SpanCase{"neunundfünfzig vor drei", "02:01 Uhr"}));

TEST(GermanTimeParts, ZonesPeriodsAndNumbers) {
    // The zone is spoken letter by letter at the end; the letters are joined and the text before
    // them is returned without them.
    EXPECT_EQ(time::extract_timezone("drei uhr m e z"), (std::pair<std::string_view, std::optional<std::string>>{"drei uhr", "mez"}));
    EXPECT_EQ(time::extract_timezone("zwei m").second, std::nullopt);
    // When the whole text is letters, the remainder is empty, so a caller must be ready for a zone
    // with no time before it.
    EXPECT_EQ(time::extract_timezone("a b c"), (std::pair<std::string_view, std::optional<std::string>>{"", "abc"}));
    // One trailing letter is too little for a zone.
    EXPECT_EQ(time::extract_timezone("drei uhr z").second, std::nullopt);
    EXPECT_EQ(time::extract_time_modifier("drei abends").second, "abends");
    EXPECT_EQ(time::extract_time_modifier("drei abends").first, "drei");
    EXPECT_EQ(time::extract_time_modifier("nachts").second, "nachts");
    // Only the adverb with its final s is a period of day; the noun "abend" is left in place.
    EXPECT_EQ(time::extract_time_modifier("abend").second, std::nullopt);
    EXPECT_EQ(time::parse_time_number("einer"), 1);
    // Zero is a proper value here, as "null uhr" and "drei uhr null" need it.
    EXPECT_EQ(time::parse_time_number("null"), 0);
    EXPECT_EQ(time::parse_time_number("dreiundzwanzig"), 23);
    EXPECT_EQ(time::parse_time_number("hallo"), std::nullopt);
}

}  // namespace
}  // namespace veve::itn::de
