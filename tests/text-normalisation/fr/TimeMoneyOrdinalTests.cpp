// French written clock times, amounts of money and ordinals for speech.

#include "../en/SpanCase.h"

#include "sentence.h"
#include "tn/fr/money.h"
#include "tn/fr/ordinal.h"
#include "tn/fr/time.h"

#include <string>

namespace veve::tn::fr {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

class FrenchWrittenTimeTable : public veve::testing::SpanTable {};

TEST_P(FrenchWrittenTimeTable, ReadsTheSpan) { EXPECT_EQ(time::parse(GetParam().span), GetParam().spoken); }

// Hours run from 0 to 23 and minutes from 0 to 59, so "24h00" and "14h60" are declined. Hours 0
// and 12 become "minuit" and "midi" and lose the word "heures", also when minutes follow. Zero
// minutes are not spoken: "9:00 h" is "neuf heures". A single minute digit counts as units, so
// "9h5" is five past and not fifty. Seconds are not accepted.
INSTANTIATE_TEST_SUITE_P(French, FrenchWrittenTimeTable, ::testing::Values(
    SpanCase{"14h30", "quatorze heures trente"}, SpanCase{"14H", "quatorze heures"},
    SpanCase{"14h 05", "quatorze heures cinq"}, SpanCase{"8:15", "huit heures quinze"}, SpanCase{"12h00", "midi"},
    SpanCase{"12:30", "midi trente"}, SpanCase{"12h15", "midi quinze"}, SpanCase{"0h00", "minuit"},
    SpanCase{"0h05", "minuit cinq"}, SpanCase{"00:45", "minuit quarante-cinq"}, SpanCase{"9h5", "neuf heures cinq"},
    // The hour is feminine.
    SpanCase{"1h", "une heure"}, SpanCase{"1h30", "une heure trente"}, SpanCase{"21h", "vingt et une heures"},
    SpanCase{"21:10", "vingt et une heures dix"}, SpanCase{"23h59", "vingt-trois heures cinquante-neuf"},
    SpanCase{"14 h 30", "quatorze heures trente"}, SpanCase{"14:30 heures", "quatorze heures trente"},
    SpanCase{"9:00 h", "neuf heures"}, SpanCase{"24h00", DECLINED}, SpanCase{"14h60", DECLINED},
    SpanCase{"14h30m", DECLINED}, SpanCase{"14h:30", DECLINED}, SpanCase{"h30", DECLINED},
    SpanCase{"14:30:15", DECLINED}, SpanCase{"", DECLINED}, SpanCase{"1430", DECLINED}));

class FrenchWrittenMoneyTable : public veve::testing::SpanTable {};

TEST_P(FrenchWrittenMoneyTable, ReadsTheSpan) { EXPECT_EQ(money::parse(GetParam().span), GetParam().spoken); }

// Decimals are hundredths, filled up on the right and cut without rounding: "5,5" gives 50 and
// "5,999" gives 99. A lone point before three digits groups thousands ("1.500 €" is 1500), while a
// lone comma there stays decimal. Zero units are left out when there are hundredths, but "0 €"
// still says "zero euros". A scale word links to the currency with "de", or "d'" before a vowel.
// The dollar sign is read only in front of the amount.
INSTANTIATE_TEST_SUITE_P(French, FrenchWrittenMoneyTable, ::testing::Values(
    SpanCase{"5 \u20AC", "cinq euros"}, SpanCase{"5,50 \u20AC", "cinq euros et cinquante centimes"},
    SpanCase{"1 \u20AC", "un euro"}, SpanCase{"0,50 EUR", "cinquante centimes"},
    SpanCase{"1,01 \u20AC", "un euro et un centime"}, SpanCase{"5,5 \u20AC", "cinq euros et cinquante centimes"},
    SpanCase{"1 234,56 \u20AC", "mille deux cent trente-quatre euros et cinquante-six centimes"},
    SpanCase{"0 \u20AC", "zero euros"}, SpanCase{"5\u20AC", "cinq euros"}, SpanCase{"$5", "cinq dollars"},
    SpanCase{"$1,23", "un dollar et vingt-trois cents"}, SpanCase{"$1.5 millions", "un virgule cinq millions de dollars"},
    SpanCase{"\u20AC2 milliards", "deux milliards d'euros"}, SpanCase{"\u00A31", "une livre"},
    SpanCase{"\u00A31,01", "une livre et un penny"}, SpanCase{"\u00A32,50", "deux livres et cinquante pence"},
    SpanCase{"\u00A5100", "cent yens"}, SpanCase{"\u20AC 5", "cinq euros"},
    SpanCase{"5,999 \u20AC", "cinq euros et quatre-vingt-dix-neuf centimes"},
    SpanCase{"5,+5 \u20AC", DECLINED}, SpanCase{"5,-5 \u20AC", DECLINED}, SpanCase{"5 $", DECLINED},
    SpanCase{"$5 billions", DECLINED}, SpanCase{"$", DECLINED},
    SpanCase{"$.", DECLINED}, SpanCase{"£,", DECLINED}, SpanCase{"", DECLINED}, SpanCase{"EUR", DECLINED},
    SpanCase{"$1 2,5 millions", DECLINED}, SpanCase{"$9223372036854775808", DECLINED},
    // The amount before a sign after it is digits and separators only.
    SpanCase{"5 millions \u20AC", DECLINED}, SpanCase{"abc 5 \u20AC", DECLINED}, SpanCase{"-5 \u20AC", DECLINED},
    SpanCase{"\u20AC5 \u20AC", DECLINED},
    // With both separators the last is the decimal one.
    SpanCase{"$1,234.56", "mille deux cent trente-quatre dollars et cinquante-six cents"},
    SpanCase{"$1.000", "mille dollars"}, SpanCase{"1.500 €", "mille cinq cents euros"}, SpanCase{"3,14 5 €", DECLINED},
    SpanCase{"1.234,56 \u20AC", "mille deux cent trente-quatre euros et cinquante-six centimes"},
    SpanCase{"$1,234.5 millions", "mille deux cent trente-quatre virgule cinq millions de dollars"}));

// The first argument is whole units and the second hundredths; each takes its singular or plural
// name separately, so (1, 1) with YEN gives "un yen et un sen".
TEST(FrenchWrittenMoney, FormatsUnitsAndHundredths) {
    EXPECT_EQ(money::format_currency(0, 1, money::EURO), "un centime");
    EXPECT_EQ(money::format_currency(2, 0, money::YEN), "deux yens");
    EXPECT_EQ(money::format_currency(1, 1, money::YEN), "un yen et un sen");
    EXPECT_EQ(money::parse_amount("", money::EURO), std::nullopt);
    // A missing whole part counts as zero, and the lone 5 becomes 50 hundredths. With nothing at
    // all, as in the line above, there is no amount.
    EXPECT_EQ(money::parse_amount(",5", money::EURO), "cinquante centimes");
}

class FrenchWrittenOrdinalTable : public veve::testing::SpanTable {};

TEST_P(FrenchWrittenOrdinalTable, ReadsTheSpan) { EXPECT_EQ(ordinal::parse(GetParam().span), GetParam().spoken); }

// The suffix is not checked against the number: "3nd" is "troisieme" and "1nde" is "premiere". It
// does choose the gender for 1, and between "second" and "deuxieme" for 2. Only 1 itself is
// "premier"; 21 ends in "unieme". The stem may change before the ending: "cinq" gains a u, "neuf"
// turns its f into v, and "quatre" drops its e. Zero, negative numbers, a capital E and values
// beyond int64_t are declined.
INSTANTIATE_TEST_SUITE_P(French, FrenchWrittenOrdinalTable, ::testing::Values(
    SpanCase{"1er", "premier"}, SpanCase{"1re", "premiere"}, SpanCase{"1ere", "premiere"}, SpanCase{"1e", "premier"},
    SpanCase{"2nd", "second"}, SpanCase{"2nde", "seconde"}, SpanCase{"1nde", "premiere"}, SpanCase{"2e", "deuxieme"},
    SpanCase{"2eme", "deuxieme"}, SpanCase{"3ieme", "troisieme"}, SpanCase{"4e", "quatrieme"},
    SpanCase{"5e", "cinquieme"}, SpanCase{"9e", "neuvieme"}, SpanCase{"11e", "onzieme"},
    SpanCase{"21e", "vingt et unieme"}, SpanCase{"25e", "vingt-cinquieme"}, SpanCase{"80e", "quatre-vingtieme"},
    // The ordinal is made on the singular of the last word.
    SpanCase{"200e", "deux centieme"}, SpanCase{"1200e", "mille deux centieme"}, SpanCase{"83e", "quatre-vingt-troisieme"},
    SpanCase{"2000000e", "deux millionieme"}, SpanCase{"3e", "troisieme"}, SpanCase{"103e", "cent troisieme"},
    SpanCase{"100e", "centieme"}, SpanCase{"1000e", "millieme"}, SpanCase{"3nd", "troisieme"},
    SpanCase{"0e", DECLINED}, SpanCase{"2\u00E8me", "deuxieme"}, SpanCase{"1\u00E8re", "premiere"}, SpanCase{"e", DECLINED}, SpanCase{"-2e", DECLINED},
    SpanCase{"2E", DECLINED}, SpanCase{"", DECLINED}, SpanCase{"9223372036854775808e", DECLINED}));

// A whole sentence and its spoken form, unlike SpanCase, which holds one isolated span and may
// expect a refusal.
struct TimeMoneyOrdinalSentenceCase {
    std::string text;
    std::string spoken;
};

class FrenchTimeMoneyOrdinalSentences : public ::testing::TestWithParam<TimeMoneyOrdinalSentenceCase> {};

// Goes through the sentence search instead of calling a parser directly, so it also checks that
// the span is found and that the right reader answers for it.
TEST_P(FrenchTimeMoneyOrdinalSentences, SpeaksTheSpans) {
    EXPECT_EQ(tn_normalize_sentence_lang(GetParam().text, "fr"), GetParam().spoken);
}

// One sentence for each of the three readers, in the order time, money, ordinal. Words on both
// sides of the span must come back unchanged, and "5,50 €" shows that a span may contain a blank.
INSTANTIATE_TEST_SUITE_P(French, FrenchTimeMoneyOrdinalSentences, ::testing::Values(
    TimeMoneyOrdinalSentenceCase{"rendez-vous a 14h30 demain", "rendez-vous a quatorze heures trente demain"},
    TimeMoneyOrdinalSentenceCase{"il paie 5,50 \u20AC ici", "il paie cinq euros et cinquante centimes ici"},
    TimeMoneyOrdinalSentenceCase{"le 2e jour", "le deuxieme jour"}));

}  // namespace
}  // namespace veve::tn::fr
