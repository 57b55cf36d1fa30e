// German sentences through both directions' sentence search, and whole spans by language.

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

class GermanSpeechSentences : public ::testing::TestWithParam<SentenceCase> {};

TEST_P(GermanSpeechSentences, SpeaksTheNumbers) {
    EXPECT_EQ(tn_normalize_sentence_lang(GetParam().text, "de"), GetParam().normalised);
}

INSTANTIATE_TEST_SUITE_P(German, GermanSpeechSentences, ::testing::Values(
    SentenceCase{"ich lief 5 km", "ich lief fuenf kilometer"},
    SentenceCase{"Am 5. Mai kommt er", "Am fuenfter mai kommt er"},
    SentenceCase{"es kostet 1,50 €", "es kostet ein euro und fuenfzig cent"},
    SentenceCase{"um 14:30 beginnt es", "um vierzehn uhr dreissig beginnt es"},
    SentenceCase{"ruf +49 30 1234567 an", "ruf plus vier neun, drei null, eins zwei drei vier fuenf sechs sieben an"},
    SentenceCase{"es sind 1.000.000 Leute", "es sind eine million Leute"},
    // A mark after a number is the sentence's, unless it makes an ordinal.
    SentenceCase{"es fiel auf -5.", "es fiel auf minus fuenf."},
    SentenceCase{"er zahlte €2,50.", "er zahlte zwei euro und fuenfzig cent."},
    SentenceCase{"ruf +49 30 1234567.", "ruf plus vier neun, drei null, eins zwei drei vier fuenf sechs sieben."},
    SentenceCase{"am 24.12.2024.", "am vierundzwanzigster dezember zweitausendvierundzwanzig."},
    SentenceCase{"sie wurde 3. im Rennen", "sie wurde dritte im Rennen"},
    SentenceCase{"in der Hauptstr. 5 wohnt er", "in der Hauptstr. fuenf wohnt er"}));

// A date answers only for its own words, in every shape.
INSTANTIATE_TEST_SUITE_P(DatesReadOnlyTheirWords, GermanSpeechSentences, ::testing::Values(
    SentenceCase{"On March 3, 2024 the team spent $1,250.50 on 3 km of cable and met at 10:30 am in room 12.",
                 "On dritter maerz zweitausendvierundzwanzig the team spent eintausend zweihundertfuenfzig dollar und "
                 "fuenfzig cent on drei kilometer of cable and met at zehn uhr dreissig am in room zwoelf."},
    SentenceCase{"Die Frist endet January 5, 2024 und nicht später.",
                 "Die Frist endet fuenfter januar zweitausendvierundzwanzig und nicht später."},
    SentenceCase{"Die Frist endet January 5, danach nicht.", "Die Frist endet fuenfter januar, danach nicht."},
    SentenceCase{"Am 5. Mai 2024 kam er um 14:30 an.",
                 "Am fuenfter mai zweitausendvierundzwanzig kam er um vierzehn uhr dreissig an."},
    SentenceCase{"am 30.06.2025 in Berlin", "am dreissigster juni zweitausendfuenfundzwanzig in Berlin"}));

// A number before the full stop that ends the text or its line is a cardinal and the stop stays.
INSTANTIATE_TEST_SUITE_P(SentenceFinalNumbers, GermanSpeechSentences, ::testing::Values(
    SentenceCase{"Wir sind in Raum 12.", "Wir sind in Raum zwoelf."},
    SentenceCase{"sie wurde 3.", "sie wurde drei."},
    SentenceCase{"Wir sind in Raum 12.\nDann gehen wir.", "Wir sind in Raum zwoelf. Dann gehen wir."},
    SentenceCase{"Heute ist der 21.\r\nMorgen nicht.", "Heute ist der einundzwanzig. Morgen nicht."},
    SentenceCase{"Der 3. Platz ging an sie.", "Der dritte Platz ging an sie."},
    SentenceCase{"am 24.12.2024.", "am vierundzwanzigster dezember zweitausendvierundzwanzig."}));

// The ordinal ending follows the number's last word.
INSTANTIATE_TEST_SUITE_P(OrdinalEndings, GermanSpeechSentences, ::testing::Values(
    SentenceCase{"Der 101. Gast kam.", "Der einhunderterste Gast kam."},
    SentenceCase{"Der 102. Gast kam.", "Der einhundertzweite Gast kam."},
    SentenceCase{"Der 103. Gast kam.", "Der einhundertdritte Gast kam."},
    SentenceCase{"Der 107. Gast kam.", "Der einhundertsiebte Gast kam."},
    SentenceCase{"Der 108. Gast kam.", "Der einhundertachte Gast kam."},
    SentenceCase{"Der 110. Gast kam.", "Der einhundertzehnte Gast kam."},
    SentenceCase{"Der 100. Gast kam.", "Der einhundertste Gast kam."}));

// A month with its umlaut is the month.
INSTANTIATE_TEST_SUITE_P(MonthsWithUmlauts, GermanSpeechSentences, ::testing::Values(
    SentenceCase{"Am 3. März 2024 war es kalt.", "Am dritter maerz zweitausendvierundzwanzig war es kalt."},
    SentenceCase{"am 3. maerz 2024 war es kalt", "am dritter maerz zweitausendvierundzwanzig war es kalt"},
    SentenceCase{"Bis zum 1. März bleibt es.", "Bis zum erster maerz bleibt es."}));

// Years from 1100 to 1999 are said in hundreds.
INSTANTIATE_TEST_SUITE_P(YearsInHundreds, GermanSpeechSentences, ::testing::Values(
    SentenceCase{"Am 9. November 1989 fiel die Mauer.", "Am neunter november neunzehnhundertneunundachtzig fiel die Mauer."},
    SentenceCase{"Es war der 5.3.1998 damals.", "Es war der fuenfter maerz neunzehnhundertachtundneunzig damals."},
    SentenceCase{"Die 1990s waren laut.", "Die die neunzehnhundertneunziger jahre waren laut."},
    SentenceCase{"Am 1.1.2000 begann es.", "Am erster januar zweitausend begann es."}));

// One agrees with the unit's or the currency's gender.
INSTANTIATE_TEST_SUITE_P(OneAgreesWithTheUnit, GermanSpeechSentences, ::testing::Values(
    SentenceCase{"Es waren 1 mi bis zum Ziel.", "Es waren eine meile bis zum Ziel."},
    SentenceCase{"Das kostet £0,01 pro Stück.", "Das kostet ein penny pro Stück."},
    SentenceCase{"Es wog 1 t und lief 1 h lang.", "Es wog eine tonne und lief eine stunde lang."},
    SentenceCase{"Er lief 1 km mit 1 kg.", "Er lief ein kilometer mit ein kilogramm."},
    SentenceCase{"Es kostet $1,01 hier.", "Es kostet ein dollar und ein cent hier."}));

// "in" after a number is the preposition.
INSTANTIATE_TEST_SUITE_P(InIsThePreposition, GermanSpeechSentences, ::testing::Values(
    SentenceCase{"Es kostet 12 in Berlin.", "Es kostet zwoelf in Berlin."},
    SentenceCase{"Das Brett ist 12 in breit.", "Das Brett ist zwoelf in breit."}));

// A blank between the digits of an amount groups thousands, or the numbers stand apart.
INSTANTIATE_TEST_SUITE_P(AmountsTakeOnlyTheirDigits, GermanSpeechSentences, ::testing::Values(
    SentenceCase{"Es kostet 3,14 5 € im Laden.", "Es kostet drei komma eins vier fuenf euro im Laden."},
    SentenceCase{"Es kostet 1 000 € im Laden.", "Es kostet eintausend euro im Laden."}));

TEST(GermanOneSpan, TheOrdinalKeepsItsFullStop) { EXPECT_EQ(tn_normalize_lang("21.", "de"), "einundzwanzigste"); }

class GermanWrittenSentences : public ::testing::TestWithParam<SentenceCase> {};

TEST_P(GermanWrittenSentences, WritesTheNumbers) {
    EXPECT_EQ(normalize_sentence_lang(GetParam().text, "de"), GetParam().normalised);
}

INSTANTIATE_TEST_SUITE_P(German, GermanWrittenSentences, ::testing::Values(
    SentenceCase{"Anruf von Doktor Müller um vierzehn uhr dreißig", "Anruf von Dr. Müller um 14:30 Uhr"},
    SentenceCase{"ich habe einundzwanzig bücher", "ich habe 21 bücher"},
    SentenceCase{"es kostet zwei euro fünfzig", "es kostet €2,50"}));

TEST(GermanWrittenSentences, HundredsAfterTheEuroAreNoCents) {
    const std::string written = normalize_sentence_lang("zwei euro hundertfünfzig", "de");
    EXPECT_EQ(written.find("€2,150"), std::string::npos) << written;
}

TEST(GermanOneSpan, BothDirectionsByLanguage) {
    EXPECT_EQ(tn_normalize_lang("5 km", "de"), "fuenf kilometer");
    EXPECT_EQ(tn_normalize_lang("2.024", "de"), "zweitausendvierundzwanzig");
    EXPECT_EQ(normalize_with_lang("zweitausendvierundzwanzig", "de"), "2024");
    EXPECT_EQ(normalize_with_lang("das ist zum beispiel gut", "de"), "das ist z.B. gut");
    EXPECT_EQ(normalize_with_lang("eins zwei drei vier fünf sechs sieben", "de"), "123-4567");
}

}  // namespace
}  // namespace veve
