// Spoken measures: the unit table in its order, squares, cubes and rates.

#include "../../en/SpanCase.h"

#include "itn/en/measure.h"

#include <algorithm>
#include <set>
#include <string>
#include <string_view>

namespace veve::itn::en {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// Checks how a spoken quantity becomes a number, a space and a unit symbol, at two levels. The
// table sends whole spans through measure::parse and compares the written text or the refusal. The
// plain tests go below that, to the unit rows, to get_unit_symbol, which looks up a unit phrase,
// and to parse_number_and_unit, which splits a span into its two parts. Row order matters, because
// the first row with a matching spelling decides the symbol.
class SpokenMeasureTable : public veve::testing::SpanTable {};

TEST_P(SpokenMeasureTable, WritesTheSpan) { EXPECT_EQ(measure::parse(GetParam().span), GetParam().spoken); }

// A span needs both a number and a unit, so "kilometers" alone declines. "five seconds" declines
// as well, although get_unit_symbol knows "seconds" as "s": a known unit word does not by itself
// make a span a measure.
INSTANTIATE_TEST_SUITE_P(English, SpokenMeasureTable, ::testing::Values(
    SpanCase{"five kilometers", "5 km"}, SpanCase{"one kilometer", "1 km"}, SpanCase{"five kilo watt hours", "5 kWh"},
    SpanCase{"two point five kilograms", "2.5 kg"}, SpanCase{"negative two point five meters", "-2.5 m"},
    SpanCase{"minus ten degrees celsius", "-10 °C"}, SpanCase{"sixty miles per hour", "60 mph"},
    SpanCase{"thirty kilograms force per square centimeter", "30 kgf/cm²"},
    SpanCase{"five square kilometers", "5 km²"}, SpanCase{"five square feet", "5 sq ft"},
    SpanCase{"three cubic meters", "3 m³"}, SpanCase{"ten kilometers per hour", "10 km/h"},
    SpanCase{"five meters per second", "5 m/s"}, SpanCase{"five seconds", DECLINED},
    SpanCase{"fifty percent", "50 %"}, SpanCase{"five apples", DECLINED},
    SpanCase{"five per square meter", "5 /m²"}, SpanCase{"five per cubic meter", "5 /m³"},
    SpanCase{"two square miles", "2 sq mi"}, SpanCase{"minus sixty miles per hour", "-60 mph"},
    SpanCase{"five cubic deci meters", "5 dm³"}, SpanCase{"five cubic decimeters", "5 dm³"},
    SpanCase{"Five Kilometers", "5 km"}, SpanCase{"five miles per fortnight", DECLINED},
    SpanCase{"one point five million watts", "1.5 million W"}, SpanCase{"five c c", "5 cc"},
    // The capitals of the large power and energy units.
    SpanCase{"five megawatts", "5 MW"}, SpanCase{"one megawatt", "1 MW"}, SpanCase{"two gigawatts", "2 GW"},
    SpanCase{"three giga watt hours", "3 GWh"}, SpanCase{"four mega siemens", "4 MS"},
    SpanCase{"five mega watt hours", "5 MWh"}, SpanCase{"kilometers", DECLINED}, SpanCase{"", DECLINED}));

TEST(EnglishSpokenMeasure, HasNinetyRowsWithOneLeadingSpaceEach) {
    const auto rows = measure::get_unit_mappings();
    // A fatal check, because the indexed and front/back reads below need the rows to be there.
    ASSERT_EQ(rows.size(), 90u);
    EXPECT_EQ(rows.front().spoken, " kilo watt hours");
    EXPECT_EQ(rows[30].symbol, "MW");
    EXPECT_EQ(rows.back().spoken, " percent");
    // Collects the distinct spellings; a set size equal to the row count proves that no spelling
    // is listed twice, where the later row could not be reached.
    std::set<std::string_view> spoken;
    for (const auto& row : rows) {
        EXPECT_EQ(row.spoken.front(), ' ');
        EXPECT_NE(row.spoken[1], ' ');
        spoken.insert(row.spoken);
    }
    EXPECT_EQ(spoken.size(), 90u);
}

TEST(EnglishSpokenMeasure, UnitWordsTakeTheSymbolOfTheFirstRowSpellingThem) {
    const auto rows = measure::get_unit_mappings();
    // Strips every trailing s, not just one, and has no notion of a plural: "celsius" becomes
    // "celsiu".
    const auto without_s = [](std::string_view words) {
        while (words.ends_with('s')) words.remove_suffix(1);
        return words;
    };
    for (const measure::UnitMapping& row : rows) {
        const std::string_view spoken = row.spoken.substr(1);
        for (const std::string_view spelling : {spoken, without_s(spoken)}) {
            // Mirrors the lookup rule: a row matches by its full spelling or by that spelling
            // without its final s, leaving out the leading space.
            const auto spells = [&without_s, spelling](const measure::UnitMapping& other) {
                return other.spoken.substr(1) == spelling || without_s(other.spoken.substr(1)) == spelling;
            };
            // The search result needs no check against end(), since the row under test matches
            // both of its own spellings. An earlier row may match first, and then its symbol is
            // the expected one.
            const std::string symbol(std::find_if(rows.begin(), rows.end(), spells)->symbol);
            EXPECT_EQ(measure::get_unit_symbol(spelling), symbol) << spelling;
            // Blanks and tabs around the phrase must not change the result.
            EXPECT_EQ(measure::get_unit_symbol(" " + std::string(spelling) + "\t"), symbol) << spelling;
        }
    }
    EXPECT_EQ(measure::get_unit_symbol("kilo"), std::nullopt);
    // The s is dropped from the row's spelling, not from the argument; stripping the argument
    // would turn this into "kilometer" and find "km".
    EXPECT_EQ(measure::get_unit_symbol("kilometerss"), std::nullopt);
    // The lookup is case-sensitive, while measure::parse accepts "Five Kilometers".
    EXPECT_EQ(measure::get_unit_symbol("Kilometers"), std::nullopt);
    EXPECT_EQ(measure::get_unit_symbol(""), std::nullopt);
    EXPECT_EQ(measure::get_unit_symbol("  "), std::nullopt);
}

TEST(EnglishSpokenMeasure, KnowsUnitWordsOutsideTheTable) {
    EXPECT_EQ(measure::get_unit_symbol(" kilometer "), "km");
    EXPECT_EQ(measure::get_unit_symbol("hours"), "h");
    EXPECT_EQ(measure::get_unit_symbol("seconds"), "s");
    EXPECT_EQ(measure::get_unit_symbol("minute"), "min");
    EXPECT_EQ(measure::get_unit_symbol("litres"), "l");
    EXPECT_EQ(measure::get_unit_symbol("deci meter"), "dm");
    EXPECT_EQ(measure::get_unit_symbol("apples"), std::nullopt);
    // The sign travels with the number as text, and the symbol comes without the space that parse
    // puts between them.
    EXPECT_EQ(measure::parse_number_and_unit("minus five kilometers"), (std::pair<std::string, std::string>{"-5", "km"}));
}

}  // namespace
}  // namespace veve::itn::en
