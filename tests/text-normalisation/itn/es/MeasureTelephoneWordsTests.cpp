// Spanish spoken measures and sums, telephone numbers, whitelist and punctuation words.

#include "../../en/SpanCase.h"

#include "itn/es/measure.h"
#include "itn/es/punctuation.h"
#include "itn/es/telephone.h"
#include "itn/es/whitelist.h"

namespace veve::itn::es {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// Checks the Spanish readers for measures and sums, telephone numbers, fixed phrases and
// punctuation words against exact written text, with DECLINED where a reader refuses the span.
// Most tables hand each row to a single reader's parse. The in-sentence table instead chains the
// stricter forms of the measure and telephone readers, and one more test covers the whole-phrase
// form of the whitelist.
class SpanishMeasureTable : public veve::testing::SpanTable {};

TEST_P(SpanishMeasureTable, ReadsTheSpan) { EXPECT_EQ(measure::parse(GetParam().span), GetParam().spoken); }

// The half may stand before or after the unit: "dos kilómetros y medio" and "dos y medio
// kilómetros" both give "2 1/2 km". A decimal needs "coma" here, since the "punto" row declines.
// Sums are transcribed, not checked, so "dos más tres es igual a seis" is written "2 + 3 = 6".
INSTANTIATE_TEST_SUITE_P(Spanish, SpanishMeasureTable, ::testing::Values(
    SpanCase{"cinco kilómetros", "5 km"}, SpanCase{"dos kilómetros y medio", "2 1/2 km"},
    SpanCase{"dos y medio kilómetros", "2 1/2 km"}, SpanCase{"una hora y media", "1 1/2 h"},
    SpanCase{"tres cuartos de kilómetro", "3/4 km"}, SpanCase{"menos un medio de litro", "-1/2 l"},
    SpanCase{"dos coma cinco litros", "2,5 l"}, SpanCase{"menos cinco grados", "-5 °"},
    SpanCase{"y cinco litros", DECLINED},
    SpanCase{"cinco kilómetros por hora", "5 kph"}, SpanCase{"veinte por ciento", "20 %"},
    SpanCase{"cinco mililitros", "5 ml"}, SpanCase{"cinco litros", "5 l"}, SpanCase{"cinco metros por hora", "5 m/h"},
    SpanCase{"dos punto cinco kilómetros", DECLINED}, SpanCase{"medio kilómetro", DECLINED},
    SpanCase{"cinco grados celsius", "5 ° C"}, SpanCase{"un kilo", "1 kg"},
    SpanCase{"dos más tres es igual a cinco", "2 + 3 = 5"}, SpanCase{"dos más tres es igual a seis", "2 + 3 = 6"},
    SpanCase{"diez menos cuatro es igual a seis", "10 - 4 = 6"}, SpanCase{"kilómetros", DECLINED},
    SpanCase{"casa", DECLINED}));

// A suite of its own is needed because GoogleTest runs every row instantiated for a fixture
// through each TEST_P of that fixture; sharing one would feed these spans to the measure reader
// too.
class SpanishTelephoneTable : public veve::testing::SpanTable {};

TEST_P(SpanishTelephoneTable, ReadsTheSpan) { EXPECT_EQ(telephone::parse(GetParam().span), GetParam().spoken); }

// Words are first turned into a run of digits, and its length sets the grouping: seven digits
// split 3-4, eight 4-4, nine 3-3-3, and three stay together. Two-digit numbers add both their
// digits, so "seis cero treinta y dos cuarenta y cinco cero" is 6, 0, 32, 45, 0, written
// "603-2450". "triple cinco" adds 555.
INSTANTIATE_TEST_SUITE_P(Spanish, SpanishTelephoneTable, ::testing::Values(
    SpanCase{"cinco cinco cinco uno dos tres cuatro", "555-1234"},
    SpanCase{"más cincuenta y dos cinco cinco uno dos tres cuatro cinco seis siete ocho", "+52-551-234-5678"},
    SpanCase{"más uno dos cero dos cinco cinco cinco uno dos uno dos", "+1-202-555-1212"},
    SpanCase{"triple cinco uno dos tres cuatro", "555-1234"},
    SpanCase{"cinco cinco cinco uno dos tres cuatro extensión doce", "555-1234 ext. 12"},
    SpanCase{"seis cero treinta y dos cuarenta y cinco cero", "603-2450"},
    SpanCase{"cinco cinco uno dos tres cuatro cinco seis", "5512-3456"},
    SpanCase{"seis uno dos tres cuatro cinco seis siete ocho", "612-345-678"},
    SpanCase{"nueve uno uno", "911"}, SpanCase{"cinco cien", DECLINED}, SpanCase{"más casa", DECLINED},
    SpanCase{"cinco", DECLINED},
    // "cincuenta y" is no number, so no country code is cut out of "cincuenta y dos" (never +50-2).
    SpanCase{"más cincuenta y dos", DECLINED}));

// In running text a lone article before a unit of time stays a word, a telephone number holds no
// article, and two-digit groups make a number of telephone length only.
class SpanishInSentenceTable : public veve::testing::SpanTable {};

TEST_P(SpanishInSentenceTable, ReadsTheSpan) {
    // The measure reader is asked first and the telephone reader only if it declines, so a
    // DECLINED row proves that both refuse the span.
    const std::optional<std::string> quantity = measure::parse_in_sentence(GetParam().span);
    EXPECT_EQ(quantity ? quantity : telephone::parse_in_sentence(GetParam().span), GetParam().spoken);
}

// "un kilómetro" is still converted because its unit is not one of time, and "una hora y media"
// because the half makes it a quantity. Single digits may be short ("dos tres" is "23"), but "doce
// quince" makes only four digits out of pairs and declines.
INSTANTIATE_TEST_SUITE_P(Spanish, SpanishInSentenceTable, ::testing::Values(
    SpanCase{"un minuto", DECLINED}, SpanCase{"Una hora", DECLINED}, SpanCase{"un segundo", DECLINED},
    SpanCase{"dos minutos", "2 min"}, SpanCase{"un kilómetro", "1 km"}, SpanCase{"una hora y media", "1 1/2 h"},
    SpanCase{"un doce", DECLINED}, SpanCase{"un dos tres", DECLINED}, SpanCase{"doce quince", DECLINED},
    SpanCase{"treinta y dos cuarenta", DECLINED}, SpanCase{"nueve uno uno", "911"}, SpanCase{"dos tres", "23"},
    SpanCase{"seis cero treinta y dos cuarenta y cinco cero", "603-2450"},
    SpanCase{"triple cinco uno dos tres cuatro", "555-1234"},
    SpanCase{"más cincuenta y dos cinco cinco uno dos tres cuatro cinco seis siete ocho", "+52-551-234-5678"},
    SpanCase{"cinco cinco cinco uno dos tres cuatro extensión doce", "555-1234 ext. 12"}));

class SpanishWhitelistTable : public veve::testing::SpanTable {};

TEST_P(SpanishWhitelistTable, ReadsTheSpan) { EXPECT_EQ(whitelist::parse(GetParam().span), GetParam().spoken); }

// The abbreviation brings its own capital, so lower-case "señora" gives "Sra.". In "ustedes y
// usted" only the first phrase is replaced, and "doctorado" shows that a phrase inside a longer
// word does not match.
INSTANTIATE_TEST_SUITE_P(Spanish, SpanishWhitelistTable, ::testing::Values(
    SpanCase{"Usted", "Ud."}, SpanCase{"señora", "Sra."}, SpanCase{"estados unidos", "EE. UU."},
    SpanCase{"los estados unidos.", "los EE. UU.."}, SpanCase{"ustedes y usted", "Uds. y usted"},
    SpanCase{"gracias a usted", "gracias a Ud."}, SpanCase{"la señora garcía", "la Sra. garcía"},
    SpanCase{"doctorado", DECLINED}, SpanCase{"por ejemplo", "p.ej."}));

TEST(SpanishWhitelist, TheSentenceFormTakesOnlyAWholePhrase) {
    // Outer spaces and the capital do not hinder the match, but in the next check the words around
    // "doctora" do.
    EXPECT_EQ(whitelist::parse_whole_phrase(" Doctora "), "Dra.");
    EXPECT_EQ(whitelist::parse_whole_phrase("la doctora tiene dos"), std::nullopt);
}

class SpanishPunctuationTable : public veve::testing::SpanTable {};

TEST_P(SpanishPunctuationTable, ReadsTheSpan) { EXPECT_EQ(punctuation::parse(GetParam().span), GetParam().spoken); }

// The phrase has to fill the span: "punto final" declines although it begins with "punto". "punto
// y coma" is one mark, ";", not a "." and a ",".
INSTANTIATE_TEST_SUITE_P(Spanish, SpanishPunctuationTable, ::testing::Values(
    SpanCase{"signo de interrogación", "?"}, SpanCase{"signo de exclamación", "!"}, SpanCase{"dos puntos", ":"},
    SpanCase{"punto y coma", ";"}, SpanCase{"Punto", "."}, SpanCase{"coma", ","}, SpanCase{"guión", "-"},
    SpanCase{"punto final", DECLINED}));

}  // namespace
}  // namespace veve::itn::es
