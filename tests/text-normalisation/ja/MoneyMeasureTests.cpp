// Japanese money and measures for speech.

#include "../en/SpanCase.h"

#include "tn/ja/measure.h"
#include "tn/ja/money.h"

namespace veve::tn::ja {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;
using veve::testing::SpanTable;

// The empty subclass gives these rows a suite name of their own: GoogleTest ties TEST_P and
// INSTANTIATE_TEST_SUITE_P together by the fixture's name, so the money and measure rows can share
// SpanTable without running against each other's parser.
class JapaneseMoneyTable : public SpanTable {};
TEST_P(JapaneseMoneyTable, Speaks) { EXPECT_EQ(money::parse(GetParam().span), GetParam().spoken); }
// Without a scale word the fraction becomes two digits of cents: "$.5" is padded to 50, and
// "$1.999" is cut to 99, not rounded up to two dollars. Yen drops its fraction, so "1.5円" is "ichi
// en". Before "man" or "oku" the number is read as a decimal instead: "$1.5man" is "ichi ten go
// man doru".
INSTANTIATE_TEST_SUITE_P(Japanese, JapaneseMoneyTable, ::testing::Values(
    SpanCase{"$5", "go doru"}, SpanCase{"$5.25", "go doru ni juu go sento"}, SpanCase{"$0.99", "kyuu juu kyuu sento"},
    SpanCase{"$.5", "go juu sento"}, SpanCase{"$5.", "go doru"}, SpanCase{"$0", "zero doru"},
    SpanCase{"€10", "juu yuuro"}, SpanCase{"£3.20", "san pondo ni juu pensu"},
    SpanCase{"$1,000.50", "sen doru go juu sento"}, SpanCase{"¥1500", "sen go hyaku en"}, SpanCase{"100円", "hyaku en"},
    SpanCase{"100 円", "hyaku en"}, SpanCase{"1.5円", "ichi en"}, SpanCase{"$5man", "go man doru"},
    SpanCase{"¥3 oku", "san oku en"}, SpanCase{"$1.5man", "ichi ten go man doru"},
    SpanCase{"¥2.5 oku", "ni ten go oku en"}, SpanCase{"$.", "zero doru"}, SpanCase{"¥100円", "hyaku en"},
    SpanCase{"$5,5", "go doru go juu sento"}, SpanCase{"$1.999", "ichi doru kyuu juu kyuu sento"},
    // Commas in groups of three group digits.
    SpanCase{"$1,000", "sen doru"}, SpanCase{"¥1,000", "sen en"}, SpanCase{"$1,000,000", "hyaku man doru"},
    SpanCase{"$", DECLINED}, SpanCase{"USD 5", DECLINED}, SpanCase{"円", DECLINED}, SpanCase{"$5a", DECLINED},
    SpanCase{"値段は 100円", DECLINED}, SpanCase{"abc100円", DECLINED}, SpanCase{"$1.-5", DECLINED}, SpanCase{"$1 .5man", DECLINED}, SpanCase{"$10000000000000000", DECLINED}));

class JapaneseMeasureTable : public SpanTable {};
TEST_P(JapaneseMeasureTable, Speaks) { EXPECT_EQ(measure::parse(GetParam().span), GetParam().spoken); }
// Units of one letter need a space before them ("5 m" is read, "5m" declined), while "5kg" may be
// closed up. Case counts, so "5 KM" is declined. A comma before one digit is a decimal point ("1,5
// l"), before three it groups thousands ("1,000 m").
INSTANTIATE_TEST_SUITE_P(Japanese, JapaneseMeasureTable, ::testing::Values(
    SpanCase{"5 km", "go kiromeetoru"}, SpanCase{"5kg", "go kiroguramu"}, SpanCase{"2.5 kg", "ni ten go kiroguramu"},
    SpanCase{"1,5 l", "ichi ten go rittoru"}, SpanCase{"-3.5°C", "mainasu san ten go do"},
    SpanCase{"100%", "hyaku paasento"}, SpanCase{"100 %", "hyaku paasento"},
    SpanCase{"60 km/h", "roku juu kiromeetoru mai ji"}, SpanCase{"5 km/h", "go kiromeetoru mai ji"},
    SpanCase{"3 min", "san fun"}, SpanCase{"1.5 GHz", "ichi ten go gigaherutsu"}, SpanCase{"1 000 km", "sen kiromeetoru"},
    SpanCase{"5 m", "go meetoru"}, SpanCase{"5 g", "go guramu"}, SpanCase{"5 s", "go byou"}, SpanCase{"5 h", "go jikan"},
    SpanCase{"1,000 m", "sen meetoru"},
    SpanCase{"5m", DECLINED}, SpanCase{"5g", DECLINED}, SpanCase{"5s", DECLINED}, SpanCase{"5h", DECLINED},
    SpanCase{"5 KM", DECLINED}, SpanCase{"km", DECLINED}, SpanCase{"%", DECLINED}, SpanCase{"1.000,5 km", DECLINED},
    SpanCase{"10000000000000000 m", DECLINED},
    // Words before the number are no part of it.
    SpanCase{"about 5 km", DECLINED}, SpanCase{"距離は 5 km", DECLINED}));

// The size is pinned, so a unit added or removed must change the 51 here as well. The lookup of
// "L" shows that the capital letter is a key too.
TEST(JapaneseUnits, TheTableHasItsFiftyOneMarks) {
    EXPECT_EQ(measure::UNITS().size(), 51u);
    EXPECT_EQ(measure::UNITS().at("L").name, "rittoru");
}

}  // namespace
}  // namespace veve::tn::ja
