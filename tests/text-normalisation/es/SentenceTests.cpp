// Spanish sentences through both directions' sentence search, and whole spans by language.

#include "normalize.h"
#include "sentence.h"

#include <gtest/gtest.h>

#include <string>

namespace veve {
namespace {

struct SentenceCase {
    std::string text;
    std::string normalised;
};

class SpanishSpeechSentences : public ::testing::TestWithParam<SentenceCase> {};

TEST_P(SpanishSpeechSentences, SpeaksTheNumbers) {
    EXPECT_EQ(tn_normalize_sentence_lang(GetParam().text, "es"), GetParam().normalised);
}

INSTANTIATE_TEST_SUITE_P(Spanish, SpanishSpeechSentences, ::testing::Values(
    SentenceCase{"corrí 5 km", "corrí cinco kilometros"}, SentenceCase{"pagó 12 €", "pagó doce euros"},
    SentenceCase{"el 5 de mayo del 2024", "el cinco de mayo del dos mil veinticuatro"},
    SentenceCase{"escribe a ana@correo.ejm", "escribe a a n a arroba c o r r e o punto e j m"},
    SentenceCase{"cuesta $1,50 hoy", "cuesta un dolar con cincuenta centavos hoy"},
    SentenceCase{"pesa 1,5 kg", "pesa uno coma cinco kilogramos"}, SentenceCase{"tengo 21 años", "tengo veintiuno años"},
    // A mark after a number is the sentence's.
    SentenceCase{"cuesta $5.", "cuesta cinco dolares."}, SentenceCase{"bajó a -5.", "bajó a menos cinco."},
    SentenceCase{"llama al 555-1234.", "llama al cinco cinco cinco, uno dos tres cuatro."}));

// A date answers only for its own words, in every shape.
INSTANTIATE_TEST_SUITE_P(DatesReadOnlyTheirWords, SpanishSpeechSentences, ::testing::Values(
    SentenceCase{"On March 3, 2024 the team spent $1,250.50 on 3 km of cable and met at 10:30 am in room 12.",
                 "On tres de marzo de dos mil veinticuatro the team spent mil doscientos cincuenta dolares con "
                 "cincuenta centavos on tres kilometros of cable and met at diez treinta am in room doce."},
    SentenceCase{"Nació January 5, 2024 en Madrid.", "Nació cinco de enero de dos mil veinticuatro en Madrid."},
    SentenceCase{"Llegó el 5 de mayo de 2024 a casa.", "Llegó el cinco de mayo de dos mil veinticuatro a casa."},
    SentenceCase{"Salió el 05/03/2024 con prisa.", "Salió el cinco de marzo de dos mil veinticuatro con prisa."}));

// "uno" is "un" before "mil", "millon(es)" and "billon(es)" inside a number; a thousand millions
// are "mil millones".
INSTANTIATE_TEST_SUITE_P(UnBeforeTheScales, SpanishSpeechSentences, ::testing::Values(
    SentenceCase{"Vinieron 41000 personas.", "Vinieron cuarenta y un mil personas."},
    SentenceCase{"Gastó 21000000 de euros.", "Gastó veintiun millones de euros."},
    SentenceCase{"Hay 1000000000 de estrellas.", "Hay mil millones de estrellas."},
    SentenceCase{"Hay 2500000000 de estrellas.", "Hay dos mil quinientos millones de estrellas."},
    SentenceCase{"Son 101000 votos.", "Son ciento un mil votos."},
    // A number that ends in one, before a noun, keeps "uno".
    SentenceCase{"Viajaron 41 pasajeros.", "Viajaron cuarenta y uno pasajeros."}));

// A full stop before exactly three digits groups thousands in every class.
INSTANTIATE_TEST_SUITE_P(FullStopsGroupThousands, SpanishSpeechSentences, ::testing::Values(
    SentenceCase{"Cuesta 1.500 euros.", "Cuesta mil quinientos euros."},
    SentenceCase{"Pesa 1.500 kg.", "Pesa mil quinientos kilogramos."},
    SentenceCase{"Mide 1.500,5 m de largo.", "Mide mil quinientos coma cinco metros de largo."},
    SentenceCase{"Cuesta 1.500,50 € hoy.", "Cuesta mil quinientos euros con cincuenta centimos hoy."},
    SentenceCase{"Son 1.234.567 votos.", "Son un millon doscientos treinta y cuatro mil quinientos sesenta y siete votos."},
    SentenceCase{"Mide 1.5 m.", "Mide uno coma cinco metros."}));

// One before a feminine unit is "una".
INSTANTIATE_TEST_SUITE_P(OneBeforeAFeminineUnit, SpanishSpeechSentences, ::testing::Values(
    SentenceCase{"Corrió 1 mi hoy.", "Corrió una milla hoy."},
    SentenceCase{"Corrió 1 milla hoy.", "Corrió una milla hoy."},
    SentenceCase{"Tardó 1 h y cargó 1 t.", "Tardó una hora y cargó una tonelada."},
    SentenceCase{"Corrió 1 km hoy.", "Corrió un kilometro hoy."}));

// "in" after a number is never the inch.
INSTANTIATE_TEST_SUITE_P(InIsNoUnit, SpanishSpeechSentences, ::testing::Values(
    SentenceCase{"Lo vio 12 in situ.", "Lo vio doce in situ."},
    SentenceCase{"el 30/06/2025 in Berlin", "el treinta de junio de dos mil veinticinco in Berlin"}));

class SpanishWrittenSentences : public ::testing::TestWithParam<SentenceCase> {};

TEST_P(SpanishWrittenSentences, WritesTheNumbers) {
    EXPECT_EQ(normalize_sentence_lang(GetParam().text, "es"), GetParam().normalised);
}

INSTANTIATE_TEST_SUITE_P(Spanish, SpanishWrittenSentences, ::testing::Values(
    SentenceCase{"entre treinta y dos y cuarenta", "entre 32 y 40"},
    SentenceCase{"tengo veinticinco años", "tengo 25 años"},
    SentenceCase{"cuesta cinco dólares", "cuesta $5"},
    SentenceCase{"la doctora tiene dos mil veinticuatro libros", "la Dra. tiene 2024 libros"}));

TEST(SpanishOneSpan, BothDirectionsByLanguage) {
    EXPECT_EQ(tn_normalize_lang("5 km", "es"), "cinco kilometros");
    EXPECT_EQ(tn_normalize_lang("3,14", "es"), "tres coma uno cuatro");
    EXPECT_EQ(normalize_with_lang("dos mil veinticuatro", "es"), "2024");
    EXPECT_EQ(normalize_with_lang("gracias a usted", "es"), "gracias a Ud.");
    EXPECT_EQ(normalize_with_lang("cinco cinco cinco uno dos tres cuatro", "es"), "555-1234");
}

}  // namespace
}  // namespace veve
