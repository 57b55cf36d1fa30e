// Spanish sentences through both directions' sentence search, and whole spans by language.

#include "normalize.h"
#include "sentence.h"

#include <gtest/gtest.h>

#include <string>

namespace veve {
namespace {

struct SpanishSentenceCase {
    std::string text;
    std::string normalised;
};

class SpanishSpeechSentences : public ::testing::TestWithParam<SpanishSentenceCase> {};

TEST_P(SpanishSpeechSentences, SpeaksTheNumbers) {
    EXPECT_EQ(tn_normalize_sentence_lang(GetParam().text, "es"), GetParam().normalised);
}

INSTANTIATE_TEST_SUITE_P(Spanish, SpanishSpeechSentences, ::testing::Values(
    SpanishSentenceCase{"corrí 5 km", "corrí cinco kilometros"}, SpanishSentenceCase{"pagó 12 €", "pagó doce euros"},
    SpanishSentenceCase{"el 5 de mayo del 2024", "el cinco de mayo del dos mil veinticuatro"},
    SpanishSentenceCase{"escribe a ana@correo.ejm", "escribe a a n a arroba c o r r e o punto e j m"},
    SpanishSentenceCase{"cuesta $1,50 hoy", "cuesta un dolar con cincuenta centavos hoy"},
    SpanishSentenceCase{"pesa 1,5 kg", "pesa uno coma cinco kilogramos"}, SpanishSentenceCase{"tengo 21 años", "tengo veintiuno años"},
    // A mark after a number is the sentence's.
    SpanishSentenceCase{"cuesta $5.", "cuesta cinco dolares."}, SpanishSentenceCase{"bajó a -5.", "bajó a menos cinco."},
    SpanishSentenceCase{"llama al 555-1234.", "llama al cinco cinco cinco, uno dos tres cuatro."}));

class SpanishWrittenSentences : public ::testing::TestWithParam<SpanishSentenceCase> {};

TEST_P(SpanishWrittenSentences, WritesTheNumbers) {
    EXPECT_EQ(normalize_sentence_lang(GetParam().text, "es"), GetParam().normalised);
}

INSTANTIATE_TEST_SUITE_P(Spanish, SpanishWrittenSentences, ::testing::Values(
    SpanishSentenceCase{"entre treinta y dos y cuarenta", "entre 32 y 40"},
    SpanishSentenceCase{"tengo veinticinco años", "tengo 25 años"},
    SpanishSentenceCase{"cuesta cinco dólares", "cuesta $5"},
    SpanishSentenceCase{"la doctora tiene dos mil veinticuatro libros", "la Dra. tiene 2024 libros"}));

TEST(SpanishOneSpan, BothDirectionsByLanguage) {
    EXPECT_EQ(tn_normalize_lang("5 km", "es"), "cinco kilometros");
    EXPECT_EQ(tn_normalize_lang("3,14", "es"), "tres coma uno cuatro");
    EXPECT_EQ(normalize_with_lang("dos mil veinticuatro", "es"), "2024");
    EXPECT_EQ(normalize_with_lang("gracias a usted", "es"), "gracias a Ud.");
    EXPECT_EQ(normalize_with_lang("cinco cinco cinco uno dos tres cuatro", "es"), "555-1234");
}

}  // namespace
}  // namespace veve
