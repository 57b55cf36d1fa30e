// Spanish sentences through both directions' sentence search, and whole spans by language.

#include "../SentenceProperties.h"

#include "normalize.h"
#include "sentence.h"
#include "tn/es/mod.h"

#include <gtest/gtest.h>

#include <random>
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
    SpanishSentenceCase{"pesa 1,5 kg", "pesa uno coma cinco kilogramos"}, SpanishSentenceCase{"tengo 21 años", "tengo veintiun años"},
    // A mark after a number is the sentence's.
    SpanishSentenceCase{"cuesta $5.", "cuesta cinco dolares."}, SpanishSentenceCase{"bajó a -5.", "bajó a menos cinco."},
    SpanishSentenceCase{"llama al 555-1234.", "llama al cinco cinco cinco, uno dos tres cuatro."}));

// A date answers only for its own words, in every shape.
INSTANTIATE_TEST_SUITE_P(DatesReadOnlyTheirWords, SpanishSpeechSentences, ::testing::Values(
    SpanishSentenceCase{"On March 3, 2024 the team spent $1,250.50 on 3 km of cable and met at 10:30 am in room 12.",
                 "On tres de marzo de dos mil veinticuatro the team spent mil doscientos cincuenta dolares con "
                 "cincuenta centavos on tres kilometros of cable and met at diez treinta am in room doce."},
    SpanishSentenceCase{"Nació January 5, 2024 en Madrid.", "Nació cinco de enero de dos mil veinticuatro en Madrid."},
    SpanishSentenceCase{"Llegó el 5 de mayo de 2024 a casa.", "Llegó el cinco de mayo de dos mil veinticuatro a casa."},
    SpanishSentenceCase{"Salió el 05/03/2024 con prisa.", "Salió el cinco de marzo de dos mil veinticuatro con prisa."}));

// "uno" is "un" before "mil", "millon(es)" and "billon(es)" inside a number; a thousand millions
// are "mil millones".
INSTANTIATE_TEST_SUITE_P(UnBeforeTheScales, SpanishSpeechSentences, ::testing::Values(
    SpanishSentenceCase{"Vinieron 41000 personas.", "Vinieron cuarenta y una mil personas."},
    SpanishSentenceCase{"Gastó 21000000 de euros.", "Gastó veintiun millones de euros."},
    SpanishSentenceCase{"Hay 1000000000 de estrellas.", "Hay mil millones de estrellas."},
    SpanishSentenceCase{"Hay 2500000000 de estrellas.", "Hay dos mil quinientos millones de estrellas."},
    SpanishSentenceCase{"Son 101000 votos.", "Son ciento un mil votos."},
    // A number that ends in one, before a noun, keeps "uno".
    SpanishSentenceCase{"Viajaron 41 pasajeros.", "Viajaron cuarenta y un pasajeros."}));

// A full stop before exactly three digits groups thousands in every class.
INSTANTIATE_TEST_SUITE_P(FullStopsGroupThousands, SpanishSpeechSentences, ::testing::Values(
    SpanishSentenceCase{"Cuesta 1.500 euros.", "Cuesta mil quinientos euros."},
    SpanishSentenceCase{"Pesa 1.500 kg.", "Pesa mil quinientos kilogramos."},
    SpanishSentenceCase{"Mide 1.500,5 m de largo.", "Mide mil quinientos coma cinco metros de largo."},
    SpanishSentenceCase{"Cuesta 1.500,50 € hoy.", "Cuesta mil quinientos euros con cincuenta centimos hoy."},
    SpanishSentenceCase{"Son 1.234.567 votos.", "Son un millon doscientos treinta y cuatro mil quinientos sesenta y siete votos."},
    SpanishSentenceCase{"Mide 1.5 m.", "Mide uno coma cinco metros."}));

// One before a feminine unit is "una".
INSTANTIATE_TEST_SUITE_P(OneBeforeAFeminineUnit, SpanishSpeechSentences, ::testing::Values(
    SpanishSentenceCase{"Corrió 1 mi hoy.", "Corrió una milla hoy."},
    SpanishSentenceCase{"Corrió 1 milla hoy.", "Corrió una milla hoy."},
    SpanishSentenceCase{"Tardó 1 h y cargó 1 t.", "Tardó una hora y cargó una tonelada."},
    SpanishSentenceCase{"Corrió 1 km hoy.", "Corrió un kilometro hoy."}));

// "in" after a number is never the inch.
INSTANTIATE_TEST_SUITE_P(InIsNoUnit, SpanishSpeechSentences, ::testing::Values(
    SpanishSentenceCase{"Lo vio 12 in situ.", "Lo vio doce in situ."},
    SpanishSentenceCase{"el 30/06/2025 in Berlin", "el treinta de junio de dos mil veinticinco in Berlin"}));

class SpanishWrittenSentences : public ::testing::TestWithParam<SpanishSentenceCase> {};

TEST_P(SpanishWrittenSentences, WritesTheNumbers) {
    EXPECT_EQ(normalize_sentence_lang(GetParam().text, "es"), GetParam().normalised);
}

INSTANTIATE_TEST_SUITE_P(Spanish, SpanishWrittenSentences, ::testing::Values(
    SpanishSentenceCase{"entre treinta y dos y cuarenta", "entre 32 y 40"},
    SpanishSentenceCase{"tengo veinticinco años", "tengo 25 años"},
    SpanishSentenceCase{"cuesta cinco dólares", "cuesta $5"},
    SpanishSentenceCase{"la doctora tiene dos mil veinticuatro libros", "la Dra. tiene 2024 libros"}));

// The article "un", "una" stays a word; inside a number and before a unit or a currency it is one.
INSTANTIATE_TEST_SUITE_P(SpanishArticle, SpanishWrittenSentences, ::testing::Values(
    SpanishSentenceCase{"compré un coche nuevo", "compré un coche nuevo"}, SpanishSentenceCase{"es un buen día", "es un buen día"},
    SpanishSentenceCase{"necesito un minuto", "necesito un minuto"}, SpanishSentenceCase{"espera un segundo", "espera un segundo"},
    SpanishSentenceCase{"dentro de una hora", "dentro de una hora"}, SpanishSentenceCase{"sí, un café", "sí, un café"},
    SpanishSentenceCase{"tengo un perro y una gata", "tengo un perro y una gata"},
    SpanishSentenceCase{"un millón de personas", "1 millón de personas"}, SpanishSentenceCase{"ciento un perros", "101 perros"},
    SpanishSentenceCase{"veintiún mil votos", "21000 votos"}, SpanishSentenceCase{"pagué un euro", "pagué €1"},
    SpanishSentenceCase{"corrí un kilómetro", "corrí 1 km"}, SpanishSentenceCase{"compré un kilo de pan", "compré 1 kg de pan"},
    SpanishSentenceCase{"tardó una hora y media", "tardó 1 1/2 h"}));

// A number word that cannot follow the one before it starts a new number.
INSTANTIATE_TEST_SUITE_P(SpanishNewNumber, SpanishWrittenSentences, ::testing::Values(
    SpanishSentenceCase{"un doce por ciento", "un 12 %"}, SpanishSentenceCase{"subió un doce por ciento", "subió un 12 %"},
    SpanishSentenceCase{"tenemos doscientos trescientos invitados", "tenemos 200 300 invitados"},
    SpanishSentenceCase{"los números doce quince y veinte", "los números 12 15 y 20"},
    SpanishSentenceCase{"entre treinta y dos y cuarenta", "entre 32 y 40"},
    SpanishSentenceCase{"llama al nueve uno uno", "llama al 911"},
    SpanishSentenceCase{"llama al seis uno dos tres cuatro cinco seis siete ocho", "llama al 612-345-678"},
    SpanishSentenceCase{"llama al seis cero treinta y dos cuarenta y cinco cero", "llama al 603-2450"}));

// Words written without their accents read as the accented ones.
INSTANTIATE_TEST_SUITE_P(SpanishWithoutAccents, SpanishWrittenSentences, ::testing::Values(
    SpanishSentenceCase{"vinieron dieciseis personas", "vinieron 16 personas"},
    SpanishSentenceCase{"cuesta veintidos dolares", "cuesta $22"}, SpanishSentenceCase{"hace veintitres grados", "hace 23 °"},
    SpanishSentenceCase{"ganamos un millon de euros", "ganamos €1 millón"}, SpanishSentenceCase{"tres kilometros", "3 km"},
    SpanishSentenceCase{"doce centimos", "€0,12"}, SpanishSentenceCase{"el miercoles veintiseis de mayo", "el miércoles 26 de mayo"},
    SpanishSentenceCase{"mas cincuenta y dos cinco cinco uno dos tres cuatro cinco seis siete ocho", "+52-551-234-5678"},
    SpanishSentenceCase{"compramos leche etcetera", "compramos leche etc."},
    // A word that stays a word keeps its spelling; "colon" and "guion" are words of their own.
    SpanishSentenceCase{"es la septima vez", "es la septima vez"}, SpanishSentenceCase{"es un colon irritable", "es un colon irritable"},
    SpanishSentenceCase{"el guion de la película", "el guion de la película"}));

// Single digit words stay words.
INSTANTIATE_TEST_SUITE_P(SpanishDigitWords, SpanishWrittenSentences, ::testing::Values(
    SpanishSentenceCase{"tengo tres gatos", "tengo tres gatos"}, SpanishSentenceCase{"cero errores", "cero errores"},
    SpanishSentenceCase{"uno de ellos", "uno de ellos"}));

const std::vector<std::pair<std::string, std::string>> SPANISH_ACCENTS{
    {"dieciseis", "dieciséis"}, {"veintidos", "veintidós"}, {"veintitres", "veintitrés"},
    {"veintiseis", "veintiséis"}, {"millon", "millón"}, {"billon", "billón"}};

// What the sentence search writes for the number: its digits, but a digit word stays a word and a
// whole number of millions keeps its scale word ("2 millones").
std::string spanishWritten(int64_t value, const std::string& spoken) {
    if (value <= 9) return spoken;
    if (value % 1'000'000 == 0) {
        const int64_t millions = value / 1'000'000;
        return std::to_string(millions) + (millions == 1 ? " millón" : " millones");
    }
    return std::to_string(value);
}

const std::vector<testing::SentenceFrame> SPANISH_FRAMES{
    {"contamos ", " artículos"}, {"", " personas vinieron ayer"}, {"al final fueron ", ""}, {"hoy vimos ", " gatos y perros"}};

// Numbers up to 999999999 as the Spanish speller says them, in a sentence, come back in digits and
// the words around them stay as they were: with the accents restored and as the speller writes
// them. The speller has no words for 10^9 ("mil millones") and reads it digit by digit.
TEST(SpanishSentenceProperty, SpelledNumbersComeBackInDigits) {
    std::mt19937_64 random(115);
    for (int i = 0; i < 400; ++i) {
        const int64_t value = testing::draw_number(random, 999'999'999);
        const std::string plain = tn::es::number_to_words(value);
        const testing::SentenceFrame& frame = SPANISH_FRAMES[static_cast<size_t>(i) % SPANISH_FRAMES.size()];
        for (const std::string& spoken : {testing::replace_words(plain, SPANISH_ACCENTS), plain}) {
            const std::string written =
                frame.before + spanishWritten(value, testing::replace_words(spoken, SPANISH_ACCENTS)) + frame.after;
            EXPECT_EQ(normalize_sentence_lang(frame.before + spoken + frame.after, "es"), written) << spoken;
        }
    }
}

// Plain words with which the sentences are built. The articles and joining words never stand right
// before or after a number, where they would belong to it ("veinte un" is 21, "treinta y cinco" 35).
const std::vector<std::string> SPANISH_PLAIN{"hoy", "compramos", "casas", "vimos", "gatos", "personas",
                                             "muy", "grandes", "ayer", "todos", "nuevas", "libros"};
const std::vector<std::string> SPANISH_JOINING{"un", "una", "y", "de", "la", "el", "con"};

// Sentences of plain words and numbers: no plain word is ever dropped, they keep their order, and
// every number is written in digits.
TEST(SpanishSentenceProperty, PlainWordsAroundNumbersStay) {
    std::mt19937_64 random(1150);
    for (int i = 0; i < 300; ++i) {
        const testing::MixedSentence sentence = testing::random_mixed_sentence(random, SPANISH_PLAIN, SPANISH_JOINING, [&random] {
            const int64_t value = testing::draw_number(random, 999'999'999);
            const std::string spoken = testing::replace_words(tn::es::number_to_words(value), SPANISH_ACCENTS);
            return testing::SentencePiece{spoken, spanishWritten(value, spoken), true};
        });
        const std::string written = normalize_sentence_lang(sentence.spoken, "es");
        EXPECT_TRUE(testing::holds_in_order(written, sentence.plain_words)) << sentence.spoken << " => " << written;
        EXPECT_EQ(written, sentence.written) << sentence.spoken;
    }
}

TEST(SpanishOneSpan, KeepsTheWholeInputReadings) {
    // The article rules are the sentence search's; a whole input "un" is still the number.
    EXPECT_EQ(normalize_with_lang("un", "es"), "1");
    EXPECT_EQ(normalize_with_lang("un minuto", "es"), "1 min");
    // Words without their accents read in both.
    EXPECT_EQ(normalize_with_lang("dieciseis", "es"), "16");
    EXPECT_EQ(normalize_with_lang("veintidos dolares", "es"), "$22");
}

TEST(SpanishOneSpan, BothDirectionsByLanguage) {
    EXPECT_EQ(tn_normalize_lang("5 km", "es"), "cinco kilometros");
    EXPECT_EQ(tn_normalize_lang("3,14", "es"), "tres coma uno cuatro");
    EXPECT_EQ(normalize_with_lang("dos mil veinticuatro", "es"), "2024");
    EXPECT_EQ(normalize_with_lang("gracias a usted", "es"), "gracias a Ud.");
    EXPECT_EQ(normalize_with_lang("cinco cinco cinco uno dos tres cuatro", "es"), "555-1234");
}

}  // namespace
}  // namespace veve
