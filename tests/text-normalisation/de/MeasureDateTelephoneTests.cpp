// German written measures, dates and telephone numbers for speech.

#include "../en/SpanCase.h"

#include "tn/de/date.h"
#include "tn/de/measure.h"
#include "tn/de/telephone.h"

namespace veve::tn::de {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

class GermanWrittenMeasureTable : public veve::testing::SpanTable {};

TEST_P(GermanWrittenMeasureTable, ReadsTheSpan) { EXPECT_EQ(measure::parse(GetParam().span), GetParam().spoken); }

INSTANTIATE_TEST_SUITE_P(German, GermanWrittenMeasureTable, ::testing::Values(
    SpanCase{"5 km", "fuenf kilometer"}, SpanCase{"1 km", "ein kilometer"}, SpanCase{"21 km", "einundzwanzig kilometer"},
    // One agrees with the unit: "eine" before a feminine name, "ein" before the others.
    SpanCase{"1 t", "eine tonne"}, SpanCase{"2 t", "zwei tonnen"}, SpanCase{"1 h", "eine stunde"},
    SpanCase{"1 mi", "eine meile"}, SpanCase{"1 kg", "ein kilogramm"}, SpanCase{"-1 min", "minus eine minute"},
    SpanCase{"5 in", DECLINED},
    SpanCase{"-1 °C", "minus ein grad celsius"}, SpanCase{"1,5 kg", "eins komma fuenf kilogramm"},
    SpanCase{"1.5 kg", "eins komma fuenf kilogramm"}, SpanCase{"0,5 h", "null komma fuenf stunden"},
    SpanCase{"100 km/h", "einhundert kilometer pro stunde"}, SpanCase{"50%", "fuenfzig prozent"},
    SpanCase{"5 m", "fuenf meter"}, SpanCase{"5m", DECLINED}, SpanCase{"5mm", "fuenf millimeter"},
    SpanCase{"10 kHz", "zehn kilohertz"}, SpanCase{"3 min", "drei minuten"}, SpanCase{"5 KM", DECLINED},
    SpanCase{"km", DECLINED}, SpanCase{"5, km", DECLINED}, SpanCase{"1000000000000000 km", DECLINED},
    SpanCase{"1 000 m", "eintausend meter"},
    // A letter or a stray blank in the number part declines: no word is dropped or glued.
    SpanCase{"abc 5 km", DECLINED}, SpanCase{"lief 5 km", DECLINED}, SpanCase{"2020 5 km", DECLINED}));

class GermanWrittenDateTable : public veve::testing::SpanTable {};

TEST_P(GermanWrittenDateTable, ReadsTheSpan) { EXPECT_EQ(date::parse(GetParam().span), GetParam().spoken); }

INSTANTIATE_TEST_SUITE_P(German, GermanWrittenDateTable, ::testing::Values(
    SpanCase{"1990s", "die neunzehnhundertneunziger jahre"}, SpanCase{"2000s", "die zweitausender jahre"},
    SpanCase{"1995s", DECLINED}, SpanCase{"1990S", DECLINED},
    SpanCase{"5. Mai 2024", "fuenfter mai zweitausendvierundzwanzig"}, SpanCase{"1. Januar", "erster januar"},
    // A month is read with its umlaut as without; years from 1100 to 1999 are said in hundreds.
    SpanCase{"3. März 2024", "dritter maerz zweitausendvierundzwanzig"},
    SpanCase{"3. MÄRZ", "dritter maerz"}, SpanCase{"3. maerz 2024", "dritter maerz zweitausendvierundzwanzig"},
    SpanCase{"5. Mai 1998", "fuenfter mai neunzehnhundertachtundneunzig"},
    SpanCase{"1.1.1100", "erster januar elfhundert"}, SpanCase{"1.1.1901", "erster januar neunzehnhunderteins"},
    SpanCase{"1.1.1099", "erster januar eintausendneunundneunzig"},
    SpanCase{"1.1.2000", "erster januar zweitausend"},
    SpanCase{"5 Mai 2024", DECLINED}, SpanCase{"32. Mai", DECLINED},
    // The day-and-month phrase answers only for its own words.
    SpanCase{"5. mai 24", DECLINED}, SpanCase{"Am 5. Mai kommt er", DECLINED}, SpanCase{"5. Mai kommt", DECLINED},
    SpanCase{"January 5, 2024", "fuenfter januar zweitausendvierundzwanzig"},
    SpanCase{"march 21st", "einundzwanzigster maerz"}, SpanCase{"March 3, 2024 the team", DECLINED},
    SpanCase{"March 3, the team", DECLINED}, SpanCase{"may 1st 2024", "erster mai zweitausendvierundzwanzig"},
    SpanCase{"05.03.2024", "fuenfter maerz zweitausendvierundzwanzig"},
    // A day or a month has at most two digits: this is a number grouped by thousands.
    SpanCase{"1.001.000", DECLINED}, SpanCase{"010.03.2024", DECLINED},
    SpanCase{"5/3/2024", "fuenfter maerz zweitausendvierundzwanzig"},
    SpanCase{"5-3-2024", "fuenfter maerz zweitausendvierundzwanzig"}, SpanCase{"2024-03-05", DECLINED},
    SpanCase{"5.3.", "fuenfter maerz"}, SpanCase{"20.10.2000", "zwanzigster oktober zweitausend"},
    SpanCase{"9.9.99", "neunter september neunundneunzig"}, SpanCase{"31.02.2024", "einunddreissigster februar zweitausendvierundzwanzig"}));

class GermanWrittenTelephoneTable : public veve::testing::SpanTable {};

TEST_P(GermanWrittenTelephoneTable, ReadsTheSpan) { EXPECT_EQ(telephone::parse(GetParam().span), GetParam().spoken); }

INSTANTIATE_TEST_SUITE_P(German, GermanWrittenTelephoneTable, ::testing::Values(
    SpanCase{"+49 30 1234567", "plus vier neun, drei null, eins zwei drei vier fuenf sechs sieben"},
    SpanCase{"(030) 123-4567", "null drei null, eins zwei drei, vier fuenf sechs sieben"},
    SpanCase{"030.1234.567", "null drei null, eins zwei drei vier, fuenf sechs sieben"},
    SpanCase{"1234567", DECLINED}, SpanCase{"123 456", DECLINED}, SpanCase{"030/123456", DECLINED},
    SpanCase{"+49 (0) 30 12345", "plus vier neun, null, drei null, eins zwei drei vier fuenf"},
    SpanCase{"+ 49 30 12345", "plus vier neun, drei null, eins zwei drei vier fuenf"},
    // Thousands grouped with full stops are a number for the cardinal class.
    SpanCase{"1.000.000", DECLINED}, SpanCase{"12.345.678", DECLINED}, SpanCase{"-1.000.000", DECLINED}));

TEST(GermanTelephoneGroups, SeparatorsCloseGroupsOtherCharactersAreSkipped) {
    EXPECT_EQ(telephone::split_phone_groups("(030) 12+3--4"), (std::vector<std::string>{"030", "123", "4"}));
    EXPECT_TRUE(telephone::split_phone_groups("--").empty());
}

}  // namespace
}  // namespace veve::tn::de
