// German sentences through both directions' sentence search, and whole spans by language.

#include "../SentenceProperties.h"

#include "normalize.h"
#include "sentence.h"
#include "tn/de/mod.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace veve {
namespace {

struct GermanSentenceCase {
    std::string text;
    std::string normalised;
};

class GermanSpeechSentences : public ::testing::TestWithParam<GermanSentenceCase> {};

TEST_P(GermanSpeechSentences, SpeaksTheNumbers) {
    EXPECT_EQ(tn_normalize_sentence_lang(GetParam().text, "de"), GetParam().normalised);
}

INSTANTIATE_TEST_SUITE_P(German, GermanSpeechSentences, ::testing::Values(
    GermanSentenceCase{"ich lief 5 km", "ich lief fuenf kilometer"},
    GermanSentenceCase{"Am 5. Mai kommt er", "Am fuenften Mai kommt er"},
    GermanSentenceCase{"es kostet 1,50 €", "es kostet ein euro und fuenfzig cent"},
    GermanSentenceCase{"um 14:30 beginnt es", "um vierzehn uhr dreissig beginnt es"},
    GermanSentenceCase{"ruf +49 30 1234567 an", "ruf plus vier neun, drei null, eins zwei drei vier fuenf sechs sieben an"},
    GermanSentenceCase{"es sind 1.000.000 Leute", "es sind eine million Leute"},
    // A mark after a number is the sentence's, unless it makes an ordinal.
    GermanSentenceCase{"es fiel auf -5.", "es fiel auf minus fuenf."},
    GermanSentenceCase{"er zahlte €2,50.", "er zahlte zwei euro und fuenfzig cent."},
    GermanSentenceCase{"ruf +49 30 1234567.", "ruf plus vier neun, drei null, eins zwei drei vier fuenf sechs sieben."},
    GermanSentenceCase{"am 24.12.2024.", "am vierundzwanzigsten dezember zweitausendvierundzwanzig."},
    GermanSentenceCase{"sie wurde 3. im Rennen", "sie wurde dritte im Rennen"},
    GermanSentenceCase{"in der Hauptstr. 5 wohnt er", "in der Hauptstrasse fuenf wohnt er"}));

// A date answers only for its own words, in every shape.
INSTANTIATE_TEST_SUITE_P(DatesReadOnlyTheirWords, GermanSpeechSentences, ::testing::Values(
    GermanSentenceCase{"On March 3, 2024 the team spent $1,250.50 on 3 km of cable and met at 10:30 am in room 12.",
                 "On dritter maerz zweitausendvierundzwanzig the team spent eintausend zweihundertfuenfzig dollar und "
                 "fuenfzig cent on drei kilometer of cable and met at zehn uhr dreissig am in room zwoelf."},
    GermanSentenceCase{"Die Frist endet January 5, 2024 und nicht später.",
                 "Die Frist endet fuenfter januar zweitausendvierundzwanzig und nicht später."},
    GermanSentenceCase{"Die Frist endet January 5, danach nicht.", "Die Frist endet fuenfter januar, danach nicht."},
    GermanSentenceCase{"Am 5. Mai 2024 kam er um 14:30 an.",
                 "Am fuenften Mai zweitausendvierundzwanzig kam er um vierzehn uhr dreissig an."},
    GermanSentenceCase{"am 30.06.2025 in Berlin", "am dreissigsten juni zweitausendfuenfundzwanzig in Berlin"}));

// A number before the full stop that ends the text or its line is a cardinal and the stop stays.
INSTANTIATE_TEST_SUITE_P(SentenceFinalNumbers, GermanSpeechSentences, ::testing::Values(
    GermanSentenceCase{"Wir sind in Raum 12.", "Wir sind in Raum zwoelf."},
    GermanSentenceCase{"sie wurde 3.", "sie wurde drei."},
    GermanSentenceCase{"Wir sind in Raum 12.\nDann gehen wir.", "Wir sind in Raum zwoelf. Dann gehen wir."},
    GermanSentenceCase{"Heute ist der 21.\r\nMorgen nicht.", "Heute ist der einundzwanzig. Morgen nicht."},
    GermanSentenceCase{"Der 3. Platz ging an sie.", "Der dritte Platz ging an sie."},
    GermanSentenceCase{"am 24.12.2024.", "am vierundzwanzigsten dezember zweitausendvierundzwanzig."}));

// The ordinal ending follows the number's last word.
INSTANTIATE_TEST_SUITE_P(OrdinalEndings, GermanSpeechSentences, ::testing::Values(
    GermanSentenceCase{"Der 101. Gast kam.", "Der einhunderterste Gast kam."},
    GermanSentenceCase{"Der 102. Gast kam.", "Der einhundertzweite Gast kam."},
    GermanSentenceCase{"Der 103. Gast kam.", "Der einhundertdritte Gast kam."},
    GermanSentenceCase{"Der 107. Gast kam.", "Der einhundertsiebte Gast kam."},
    GermanSentenceCase{"Der 108. Gast kam.", "Der einhundertachte Gast kam."},
    GermanSentenceCase{"Der 110. Gast kam.", "Der einhundertzehnte Gast kam."},
    GermanSentenceCase{"Der 100. Gast kam.", "Der einhundertste Gast kam."}));

// A month with its umlaut is the month.
INSTANTIATE_TEST_SUITE_P(MonthsWithUmlauts, GermanSpeechSentences, ::testing::Values(
    GermanSentenceCase{"Am 3. März 2024 war es kalt.", "Am dritten Maerz zweitausendvierundzwanzig war es kalt."},
    GermanSentenceCase{"am 3. maerz 2024 war es kalt", "am dritten maerz zweitausendvierundzwanzig war es kalt"},
    GermanSentenceCase{"Bis zum 1. März bleibt es.", "Bis zum ersten Maerz bleibt es."}));

// Years from 1100 to 1999 are said in hundreds.
INSTANTIATE_TEST_SUITE_P(YearsInHundreds, GermanSpeechSentences, ::testing::Values(
    GermanSentenceCase{"Am 9. November 1989 fiel die Mauer.", "Am neunten November neunzehnhundertneunundachtzig fiel die Mauer."},
    GermanSentenceCase{"Es war der 5.3.1998 damals.", "Es war der fuenfte maerz neunzehnhundertachtundneunzig damals."},
    GermanSentenceCase{"Die 1990s waren laut.", "Die neunzehnhundertneunziger jahre waren laut."},
    GermanSentenceCase{"Am 1.1.2000 begann es.", "Am ersten januar zweitausend begann es."}));

// One agrees with the unit's or the currency's gender.
INSTANTIATE_TEST_SUITE_P(OneAgreesWithTheUnit, GermanSpeechSentences, ::testing::Values(
    GermanSentenceCase{"Es waren 1 mi bis zum Ziel.", "Es waren eine meile bis zum Ziel."},
    GermanSentenceCase{"Das kostet £0,01 pro Stück.", "Das kostet ein penny pro Stück."},
    GermanSentenceCase{"Es wog 1 t und lief 1 h lang.", "Es wog eine tonne und lief eine stunde lang."},
    GermanSentenceCase{"Er lief 1 km mit 1 kg.", "Er lief ein kilometer mit ein kilogramm."},
    GermanSentenceCase{"Es kostet $1,01 hier.", "Es kostet ein dollar und ein cent hier."}));

// "in" after a number is the preposition.
INSTANTIATE_TEST_SUITE_P(InIsThePreposition, GermanSpeechSentences, ::testing::Values(
    GermanSentenceCase{"Es kostet 12 in Berlin.", "Es kostet zwoelf in Berlin."},
    GermanSentenceCase{"Das Brett ist 12 in breit.", "Das Brett ist zwoelf in breit."}));

// A blank between the digits of an amount groups thousands, or the numbers stand apart.
INSTANTIATE_TEST_SUITE_P(AmountsTakeOnlyTheirDigits, GermanSpeechSentences, ::testing::Values(
    GermanSentenceCase{"Es kostet 3,14 5 € im Laden.", "Es kostet drei komma eins vier fuenf euro im Laden."},
    GermanSentenceCase{"Es kostet 1 000 € im Laden.", "Es kostet eintausend euro im Laden."}));

TEST(GermanOneSpan, TheOrdinalKeepsItsFullStop) { EXPECT_EQ(tn_normalize_lang("21.", "de"), "einundzwanzigste"); }

class GermanWrittenSentences : public ::testing::TestWithParam<GermanSentenceCase> {};

TEST_P(GermanWrittenSentences, WritesTheNumbers) {
    EXPECT_EQ(normalize_sentence_lang(GetParam().text, "de"), GetParam().normalised);
}

INSTANTIATE_TEST_SUITE_P(German, GermanWrittenSentences, ::testing::Values(
    GermanSentenceCase{"Anruf von Doktor Müller um vierzehn uhr dreißig", "Anruf von Dr. Müller um 14:30 Uhr"},
    GermanSentenceCase{"ich habe einundzwanzig bücher", "ich habe 21 bücher"},
    GermanSentenceCase{"es kostet zwei euro fünfzig", "es kostet €2,50"}));

TEST(GermanWrittenSentences, HundredsAfterTheEuroAreNoCents) {
    const std::string written = normalize_sentence_lang("zwei euro hundertfünfzig", "de");
    EXPECT_EQ(written.find("€2,150"), std::string::npos) << written;
}

// Single digit words stay words; larger numbers are written in digits.
INSTANTIATE_TEST_SUITE_P(GermanDigitWords, GermanWrittenSentences, ::testing::Values(
    GermanSentenceCase{"ich habe drei Katzen", "ich habe drei Katzen"}, GermanSentenceCase{"null Fehler", "null Fehler"},
    GermanSentenceCase{"das kostet eins", "das kostet eins"}, GermanSentenceCase{"zwei oder drei Tage", "zwei oder drei Tage"},
    GermanSentenceCase{"wir sind zwanzig Leute", "wir sind 20 Leute"},
    GermanSentenceCase{"es kamen einundzwanzig Leute", "es kamen 21 Leute"},
    GermanSentenceCase{"eine million Leute", "1 million Leute"}));

// "und" between two numbers is the sentence's.
INSTANTIATE_TEST_SUITE_P(GermanUnd, GermanWrittenSentences, ::testing::Values(
    GermanSentenceCase{"zwischen zwanzig und dreißig Gästen", "zwischen 20 und 30 Gästen"},
    GermanSentenceCase{"Kapitel eins und zwei", "Kapitel eins und zwei"}, GermanSentenceCase{"eins und eins", "eins und eins"},
    GermanSentenceCase{"es kamen einundzwanzig und zweiundzwanzig", "es kamen 21 und 22"},
    GermanSentenceCase{"es waren zwei und fünfzig Leute", "es waren 52 Leute"},
    GermanSentenceCase{"tausendundeine Nacht", "1001 Nacht"},
    GermanSentenceCase{"zwischen einhundert und zweihundert Gästen", "zwischen 100 und 200 Gästen"},
    GermanSentenceCase{"eintausend und zweitausend Leute", "1000 und 2000 Leute"},
    GermanSentenceCase{"zweihundert und fünf Leute", "205 Leute"}));

// The German speller writes umlauts as two letters; the spoken words carry them.
std::string germanUmlauts(std::string words) {
    for (const auto& [plain, umlaut] : {std::pair<std::string_view, std::string_view>{"ue", "\u00fc"}, {"oe", "\u00f6"}}) {
        for (size_t at = words.find(plain); at != std::string::npos; at = words.find(plain, at + umlaut.size()))
            words.replace(at, plain.size(), umlaut);
    }
    return words;
}

// What the sentence search writes for the number: its digits, but a digit word stays a word and a
// whole number of millions or a milliarde keeps its scale word ("2 millionen").
std::string germanWritten(int64_t value, const std::string& spoken) {
    if (value <= 9) return spoken;
    if (value == 1'000'000'000) return "1 milliarde";
    if (value % 1'000'000 == 0) {
        const int64_t millions = value / 1'000'000;
        return std::to_string(millions) + (millions == 1 ? " million" : " millionen");
    }
    return std::to_string(value);
}

const std::vector<testing::SentenceFrame> GERMAN_FRAMES{
    {"wir zählten ", " Artikel"}, {"", " Leute kamen gestern"}, {"am Ende waren es ", ""}, {"sie sah ", " Katzen und Hunde"}};

// Numbers up to 10^9 as the German speller says them, in a sentence, come back in digits and the
// words around them stay as they were.
TEST(GermanSentenceProperty, SpelledNumbersComeBackInDigits) {
    std::mt19937_64 random(115);
    for (int i = 0; i < 400; ++i) {
        const int64_t value = testing::draw_number(random, 1'000'000'000);
        const std::string spoken = germanUmlauts(tn::de::number_to_words(value));
        const testing::SentenceFrame& frame = GERMAN_FRAMES[static_cast<size_t>(i) % GERMAN_FRAMES.size()];
        EXPECT_EQ(normalize_sentence_lang(frame.before + spoken + frame.after, "de"),
                  frame.before + germanWritten(value, spoken) + frame.after)
            << spoken;
    }
}

// Plain words with which the sentences are built. The articles and joining words never stand right
// before or after a number, where they could belong to it ("zwanzig und drei", "ein hundert").
const std::vector<std::string> GERMAN_PLAIN{"wir", "haben", "gesehen", "Katzen", "Leute", "heute",
                                            "sehr", "gute", "Häuser", "Bücher", "alle", "gestern"};
const std::vector<std::string> GERMAN_JOINING{"und", "ein", "eine", "die", "der", "mit", "oder"};

// Sentences of plain words and numbers: no plain word is ever dropped, they keep their order, and
// every number is written in digits.
TEST(GermanSentenceProperty, PlainWordsAroundNumbersStay) {
    std::mt19937_64 random(1150);
    for (int i = 0; i < 300; ++i) {
        const testing::MixedSentence sentence = testing::random_mixed_sentence(random, GERMAN_PLAIN, GERMAN_JOINING, [&random] {
            const int64_t value = testing::draw_number(random, 1'000'000'000);
            const std::string spoken = germanUmlauts(tn::de::number_to_words(value));
            return testing::SentencePiece{spoken, germanWritten(value, spoken), true};
        });
        const std::string written = normalize_sentence_lang(sentence.spoken, "de");
        EXPECT_TRUE(testing::holds_in_order(written, sentence.plain_words)) << sentence.spoken << " => " << written;
        EXPECT_EQ(written, sentence.written) << sentence.spoken;
    }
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
