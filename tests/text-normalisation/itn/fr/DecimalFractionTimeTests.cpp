// French spoken decimals, fractions and clock times.

#include "../../en/SpanCase.h"

#include "itn/fr/decimal.h"
#include "itn/fr/fraction.h"
#include "itn/fr/time.h"

namespace veve::itn::fr {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// Three suites share this file, each with its own fixture, so that a failing row names the reader
// it belongs to.
class FrenchSpokenDecimalTable : public veve::testing::SpanTable {};

// The integer part, comma and decimals are checked as one string, which makes the grouping blanks
// part of the expected result.
TEST_P(FrenchSpokenDecimalTable, ReadsTheSpan) { EXPECT_EQ(decimal::parse(GetParam().span), GetParam().spoken); }

// Digits group in threes away from the comma on both sides, hence "1 234,567 8". A scale word
// after the decimals stays a word, as in "2,5 millions", but one before the comma is written out:
// "1 000 000,5". The scale word keeps its capital. A plain "cinq" has neither comma nor scale and
// is declined.
INSTANTIATE_TEST_SUITE_P(French, FrenchSpokenDecimalTable, ::testing::Values(
    SpanCase{"trois virgule quatorze", "3,14"}, SpanCase{"z\u00e9ro virgule cinq", "0,5"},
    SpanCase{"moins un virgule cinq", "-1,5"}, SpanCase{"moins z\u00e9ro virgule cinq", "-0,5"},
    SpanCase{"mille deux cent trente-quatre virgule cinq six sept huit", "1 234,567 8"},
    SpanCase{"un million virgule cinq", "1 000 000,5"}, SpanCase{"deux virgule cinq six sept huit neuf", "2,567 89"},
    // A tens word and a digit word are one two-digit group.
    SpanCase{"deux virgule vingt cinq", "2,25"}, SpanCase{"deux virgule vingt-cinq", "2,25"},
    SpanCase{"un virgule z\u00e9ro z\u00e9ro sept", "1,007"}, SpanCase{"virgule cinq", ",5"},
    SpanCase{"moins virgule cinq", "-,5"}, SpanCase{"deux virgule cinq millions", "2,5 millions"},
    SpanCase{"trois millions", "3 millions"}, SpanCase{"Trois Millions", "3 Millions"},
    SpanCase{"un milliard", "1 milliard"}, SpanCase{"million", DECLINED}, SpanCase{"cinq", DECLINED},
    SpanCase{"deux virgule", DECLINED}, SpanCase{"moins deux millions", DECLINED},
    SpanCase{"deux virgule pomme", DECLINED},
    // Words holding a scale word before the last are one number, for the cardinal class.
    SpanCase{"trois millions deux cent mille", DECLINED}, SpanCase{"deux mille millions", DECLINED}));

// Keeps fraction rows separate from decimals, as the two readers treat "et" and number words
// differently.
class FrenchSpokenFractionTable : public veve::testing::SpanTable {};

// A mixed number comes back as whole part, blank and fraction in a single string.
TEST_P(FrenchSpokenFractionTable, ReadsTheSpan) { EXPECT_EQ(fraction::parse(GetParam().span), GetParam().spoken); }

// Fractions are not reduced, so two sixths stay "2/6". In "vingt et un et demi" the last "et"
// separates 21 from 1/2, while the first remains inside the number. "Demi" may stand without a
// numerator; "quart" may not, and a zero numerator is declined.
INSTANTIATE_TEST_SUITE_P(French, FrenchSpokenFractionTable, ::testing::Values(
    SpanCase{"demi", "1/2"}, SpanCase{"un demi", "1/2"}, SpanCase{"une demie", DECLINED},
    SpanCase{"trois quarts", "3/4"}, SpanCase{"deux tiers", "2/3"}, SpanCase{"un tier", DECLINED},
    SpanCase{"cinq huiti\u00e8mes", "5/8"}, SpanCase{"un centi\u00e8me", "1/100"},
    SpanCase{"sept quatre-vingt-dixi\u00e8mes", "7/90"}, SpanCase{"deux sixi\u00e8mes", "2/6"},
    SpanCase{"deux deuxi\u00e8mes", DECLINED},
    // " et " inside "vingt et un" belongs to the number.
    SpanCase{"vingt et un centi\u00e8mes", "21/100"}, SpanCase{"vingt et un et demi", "21 1/2"},
    SpanCase{"deux et demi", "2 1/2"}, SpanCase{"trois et trois quarts", "3 3/4"}, SpanCase{"Un Et Demi", "1 1/2"},
    SpanCase{"quart", DECLINED}, SpanCase{"z\u00e9ro quart", DECLINED}, SpanCase{"pomme quart", DECLINED}));

// Binds the clock rows, which cover counted hours as well as the named hours midi and minuit.
class FrenchSpokenTimeTable : public veve::testing::SpanTable {};

// The written form has blanks round the "h", and leaves out the minutes when none were spoken.
TEST_P(FrenchSpokenTimeTable, ReadsTheSpan) { EXPECT_EQ(time::parse(GetParam().span), GetParam().spoken); }

// Evening and afternoon add 12 to hours below 12: 2 becomes 14, while 12 and 22 stay. "Moins"
// takes one hour and counts back from 60, so three less twenty is 2 h 40. Minutes are padded to
// two digits, and sixty is declined. Midi starts at 12 and may go back to 11 h 45, but minuit,
// which is 0, accepts no "moins".
INSTANTIATE_TEST_SUITE_P(French, FrenchSpokenTimeTable, ::testing::Values(
    SpanCase{"quatorze heures trente", "14 h 30"}, SpanCase{"deux heures cinq", "2 h 05"},
    SpanCase{"deux heures vingt du soir", "14 h 20"}, SpanCase{"dix heures du matin", "10 h"},
    SpanCase{"sept heures et demie du soir", "19 h 30"}, SpanCase{"onze heures et trois quarts", "11 h 45"},
    SpanCase{"douze heures du soir", "12 h"}, SpanCase{"neuf heures de l'apr\u00e8s-midi", "21 h"},
    SpanCase{"une heure", "1 h"}, SpanCase{"une heure du soir", "13 h"}, SpanCase{"vingt-quatre heures", DECLINED},
    SpanCase{"vingt-deux heures du soir", "22 h"}, SpanCase{"trois heures moins le quart", "2 h 45"},
    SpanCase{"une heures moins le quart", "0 h 45"}, SpanCase{"trois heures moins dix", "2 h 50"},
    SpanCase{"deux heures moins cinq", "1 h 55"}, SpanCase{"trois heures moins vingt", "2 h 40"},
    SpanCase{"trois heures moins soixante", DECLINED}, SpanCase{"midi", "12 h"},
    SpanCase{"midi moins le quart", "11 h 45"}, SpanCase{"midi moins cinq", "11 h 55"},
    SpanCase{"midi et demie", DECLINED}, SpanCase{"minuit", "0 h"}, SpanCase{"minuit cinq", "0 h 05"},
    SpanCase{"minuit dix", "0 h 10"}, SpanCase{"minuit soixante", DECLINED},
    SpanCase{"minuit moins le quart", DECLINED}, SpanCase{"dix heures et quart", DECLINED},
    SpanCase{"une heure trente", DECLINED}, SpanCase{"une heure et demie", DECLINED},
    SpanCase{"deux heures moins le quart du soir", DECLINED}, SpanCase{"quatorze heures soixante", DECLINED},
    SpanCase{"heures", DECLINED}));

}  // namespace
}  // namespace veve::itn::fr
