// French written decimals, measures, dates, telephone numbers and addresses for speech.

#include "../en/SpanCase.h"

#include "tn/fr/date.h"
#include "tn/fr/decimal.h"
#include "tn/fr/electronic.h"
#include "tn/fr/measure.h"
#include "tn/fr/measure_units.h"
#include "tn/fr/telephone.h"

namespace veve::tn::fr {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// An empty fixture with a name of its own. GoogleTest ties rows to a test by suite name, so each
// class below needs a separate fixture, or its rows would also run through another parser. A row
// holds a written span and the exact text expected for it: "3,14" goes to decimal::parse and must
// come back as "trois virgule un quatre".
class FrenchWrittenDecimalTable : public veve::testing::SpanTable {};

// The comparison covers the whole result. A DECLINED row therefore fails on a partial reading too,
// not only on a full one.
TEST_P(FrenchWrittenDecimalTable, ReadsTheSpan) { EXPECT_EQ(decimal::parse(GetParam().span), GetParam().spoken); }

// Digits after the separator are read one by one, so zeros survive: "12,05" ends in "zero cinq",
// and "1.000" is a decimal with three zeros, not a thousand. A missing whole part is read as zero.
// The magnitude word is repeated as written, without agreement ("1,2 milliard"), but only in lower
// case. A plain integer, two separators or a whole part of twenty digits declines.
INSTANTIATE_TEST_SUITE_P(French, FrenchWrittenDecimalTable, ::testing::Values(
    SpanCase{"3,14", "trois virgule un quatre"}, SpanCase{"1.5", "un virgule cinq"},
    SpanCase{"12,05", "douze virgule zero cinq"}, SpanCase{"-2,5", "moins deux virgule cinq"},
    SpanCase{",5", "zero virgule cinq"}, SpanCase{"-,5", "moins zero virgule cinq"},
    SpanCase{"1.000", "un virgule zero zero zero"}, SpanCase{"2,5 millions", "deux virgule cinq millions"},
    SpanCase{"1,2 milliard", "un virgule deux milliard"}, SpanCase{"3,5mille", "trois virgule cinq mille"},
    SpanCase{"2,5 Millions", DECLINED}, SpanCase{"2,5 billions", DECLINED}, SpanCase{"1 000,5", DECLINED},
    SpanCase{"5,", DECLINED}, SpanCase{"42", DECLINED}, SpanCase{"1,2.3", DECLINED}, SpanCase{"", DECLINED},
    SpanCase{"99999999999999999999,5", DECLINED}));

class FrenchWrittenMeasureTable : public veve::testing::SpanTable {};

TEST_P(FrenchWrittenMeasureTable, ReadsTheSpan) { EXPECT_EQ(measure::parse(GetParam().span), GetParam().spoken); }

// The singular goes with a written 1 or -1 only; "1,0 kg" takes the plural although its value is
// one. Feminine units change the number ("une tonne", "moins une minute"). Case counts, so "5 KM"
// declines, and "m" needs a blank before it where "mm" and "°C" do not. Blanks and apostrophes may
// group thousands, but a dot group followed by a decimal comma declines.
INSTANTIATE_TEST_SUITE_P(French, FrenchWrittenMeasureTable, ::testing::Values(
    SpanCase{"5 km", "cinq kilometres"}, SpanCase{"1 km", "un kilometre"}, SpanCase{"0 km", "zero kilometres"},
    SpanCase{"21 km", "vingt et un kilometres"}, SpanCase{"-1 °C", "moins un degre celsius"},
    SpanCase{"20°C", "vingt degres celsius"}, SpanCase{"1,5 kg", "un virgule cinq kilogrammes"},
    SpanCase{"1.5 kg", "un virgule cinq kilogrammes"}, SpanCase{"1,0 kg", "un virgule zero kilogrammes"},
    SpanCase{"-2,25 m", "moins deux virgule deux cinq metres"}, SpanCase{"100 km/h", "cent kilometres par heure"},
    SpanCase{"50%", "cinquante pour cent"}, SpanCase{"1%", "un pour cent"}, SpanCase{"5 m", "cinq metres"},
    SpanCase{"5m", DECLINED}, SpanCase{"5mm", "cinq millimetres"}, SpanCase{"5 L", "cinq litres"},
    SpanCase{"2 h", "deux heures"}, SpanCase{"10 kHz", "dix kilohertz"}, SpanCase{"3 min", "trois minutes"},
    SpanCase{"1 t", "une tonne"}, SpanCase{"1 h", "une heure"}, SpanCase{"-1 min", "moins une minute"},
    SpanCase{"1 km", "un kilometre"}, SpanCase{"5 in", DECLINED}, SpanCase{"5 KM", DECLINED}, SpanCase{"5 kmh", DECLINED},
    SpanCase{"1 000 m", "mille metres"}, SpanCase{"1'000 m", "mille metres"},
    SpanCase{"1.234,5 m", DECLINED}, SpanCase{"km", DECLINED}, SpanCase{"- km", DECLINED},
    SpanCase{"5, km", DECLINED}, SpanCase{"99999999999999999999 m", DECLINED},
    // A letter or a stray blank in the number part declines: the words before a measure stay.
    SpanCase{"abc 5 km", DECLINED}, SpanCase{"couru 5 km", DECLINED}, SpanCase{"2020 5 km", DECLINED}));

TEST(FrenchMeasure, HasItsUnitKeysButNotIn) {
    // The count is exact, so adding or dropping a unit key means changing this number as well.
    EXPECT_EQ(measure::UNITS->size(), 50U);
    // Goes with the "5 in" row above, which declines because the table has no such key.
    EXPECT_FALSE(measure::UNITS->contains("in"));
    EXPECT_EQ(measure::UNITS->at("km/h").plural, "kilometres par heure");
}

class FrenchWrittenDateTable : public veve::testing::SpanTable {};

TEST_P(FrenchWrittenDateTable, ReadsTheSpan) { EXPECT_EQ(date::parse(GetParam().span), GetParam().spoken); }

// Ordinal endings are dropped except for the first: "2eme mai" gives "deux mai", "1er mai" gives
// "premier mai". Rows with accents ("3ème", "février") decline, while the bare spellings are read.
// Numeric dates are day first, so "05/01/24" is the fifth of January, and a two-digit year is said
// as written, with no century added. English month-first dates come out in French order. A decade
// must end in zero, which rules out "1985s".
INSTANTIATE_TEST_SUITE_P(French, FrenchWrittenDateTable, ::testing::Values(
    SpanCase{"1980s", "les annees mille neuf cent quatre-vingts"},
    SpanCase{"1990s", "les annees mille neuf cent quatre-vingt-dix"}, SpanCase{"1985s", DECLINED},
    SpanCase{"0980s", DECLINED}, SpanCase{"1er mai", "premier mai"}, SpanCase{"2eme mai", "deux mai"},
    SpanCase{"3e mai", "trois mai"}, SpanCase{"3ème mai", DECLINED},
    SpanCase{"2 fevrier 2024", "deux fevrier deux mille vingt-quatre"},
    SpanCase{"14 Juillet 1789.", "quatorze juillet mille sept cent quatre-vingt-neuf"},
    SpanCase{"2 février", DECLINED}, SpanCase{"32 mai", DECLINED}, SpanCase{"mai 14", DECLINED},
    // Only the date's own words: "14 juillet 89" and "5 mai il vient" are no dates as a whole.
    SpanCase{"14 juillet 89", DECLINED}, SpanCase{"5 mai il vient", DECLINED},
    SpanCase{"March 1st", "premier mars"}, SpanCase{"December 25th 2023", "vingt-cinq decembre deux mille vingt-trois"},
    SpanCase{"January 5, 2024", "cinq janvier deux mille vingt-quatre"}, SpanCase{"may", DECLINED},
    SpanCase{"january 5, abc", DECLINED}, SpanCase{"14/07/1789", "quatorze juillet mille sept cent quatre-vingt-neuf"},
    SpanCase{"14-07-1789", "quatorze juillet mille sept cent quatre-vingt-neuf"},
    SpanCase{"05/01/24", "cinq janvier vingt-quatre"}, SpanCase{"1/1/0", "premier janvier zero"},
    SpanCase{"2024-01-05", DECLINED}, SpanCase{"14-07", DECLINED}, SpanCase{"1-2-3-4", DECLINED},
    SpanCase{"31/13/2000", DECLINED}));

// Zero is the edge case here: it must give a word, not an empty string.
TEST(FrenchDate, SpeaksYearsAsCardinals) {
    EXPECT_EQ(date::verbalize_year(0), "zero");
    EXPECT_EQ(date::verbalize_year(2024), "deux mille vingt-quatre");
}

class FrenchWrittenTelephoneTable : public veve::testing::SpanTable {};

TEST_P(FrenchWrittenTelephoneTable, ReadsTheSpan) { EXPECT_EQ(telephone::parse(GetParam().span), GetParam().spoken); }

INSTANTIATE_TEST_SUITE_P(French, FrenchWrittenTelephoneTable, ::testing::Values(
    SpanCase{"06 12 34 56 78", "zero six, un deux, trois quatre, cinq six, sept huit"},
    SpanCase{"01.23.45.67.89", "zero un, deux trois, quatre cinq, six sept, huit neuf"},
    SpanCase{"(555) 123-4567", "cinq cinq cinq, un deux trois, quatre cinq six sept"},
    SpanCase{"06 - 12", DECLINED},
    SpanCase{"+33 6 12 34 56 78", "plus trois trois, six, un deux, trois quatre, cinq six, sept huit"},
    SpanCase{"+ 33 612 345 678", "plus trois trois, six un deux, trois quatre cinq, six sept huit"},
    SpanCase{"0612345678", DECLINED}, SpanCase{"+33612345678", DECLINED}, SpanCase{"06 12 34 56 78 x", DECLINED},
    SpanCase{"06/12/34/56/78", DECLINED}, SpanCase{"1 2 3 4 5 6 7", "un, deux, trois, quatre, cinq, six, sept"},
    // Thousands groups are a number, for the cardinal class.
    SpanCase{"2 000 000", DECLINED}, SpanCase{"12 345 678", DECLINED},
    // A negative number and a decimal are no telephone numbers either.
    SpanCase{"-27016692", DECLINED}, SpanCase{"(27016692", DECLINED}, SpanCase{"3.141592", DECLINED},
    SpanCase{"91.123.45.67", "neuf un, un deux trois, quatre cinq, six sept"}));

TEST(FrenchTelephone, SplitsAtSeparatorsOnly) {
    // The plus sign vanishes, and the closing bracket separates as well as a blank or hyphen does,
    // so "0" and "6" become two groups.
    EXPECT_EQ(telephone::split_phone_groups("+33 (0)6-12"), (std::vector<std::string>{"33", "0", "6", "12"}));
    // A group is spelled digit by digit, never as a number, which keeps its leading zero.
    EXPECT_EQ(telephone::spell_digit_group("07"), "zero sept");
}

class FrenchWrittenElectronicTable : public veve::testing::SpanTable {};

TEST_P(FrenchWrittenElectronicTable, ReadsTheSpan) {
    EXPECT_EQ(electronic::parse(GetParam().span), GetParam().spoken);
}

INSTANTIATE_TEST_SUITE_P(French, FrenchWrittenElectronicTable, ::testing::Values(
    SpanCase{"jean.dupont@exemple.ejm", "j e a n point d u p o n t arobase e x e m p l e point e j m"},
    SpanCase{"marie_claire-2@x.ejm", "m a r i e tiret bas c l a i r e tiret deux arobase x point e j m"},
    SpanCase{"www.exemple.ejm", "w w w point e x e m p l e point e j m"},
    SpanCase{"WWW.Exemple.EJM", "w w w point e x e m p l e point e j m"},
    SpanCase{"https://exemple.ejm/a",
             "h t t p s deux-points barre oblique barre oblique e x e m p l e point e j m barre oblique a"},
    SpanCase{"http://", "h t t p deux-points barre oblique barre oblique"},
    SpanCase{"www.a..b", "w w w point a point  point b"}, SpanCase{"exemple.ejm", DECLINED},
    SpanCase{"jean@", DECLINED}, SpanCase{"@exemple.ejm", DECLINED},
    // An address holds no white space.
    SpanCase{"écris à jean@exemple.ejm", DECLINED}, SpanCase{"www.a b.ejm", DECLINED}));

}  // namespace
}  // namespace veve::tn::fr
