// German sentences through both directions' sentence search, and whole spans by language.

#include "normalize.h"
#include "sentence.h"

#include <gtest/gtest.h>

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
    GermanSentenceCase{"Am 5. Mai kommt er", "Am fuenfter mai kommt er"},
    GermanSentenceCase{"es kostet 1,50 €", "es kostet ein euro und fuenfzig cent"},
    GermanSentenceCase{"um 14:30 beginnt es", "um vierzehn uhr dreissig beginnt es"},
    GermanSentenceCase{"ruf +49 30 1234567 an", "ruf plus vier neun, drei null, eins zwei drei vier fuenf sechs sieben an"},
    GermanSentenceCase{"es sind 1.000.000 Leute", "es sind eine million Leute"},
    // A mark after a number is the sentence's, unless it makes an ordinal.
    GermanSentenceCase{"es fiel auf -5.", "es fiel auf minus fuenf."},
    GermanSentenceCase{"er zahlte €2,50.", "er zahlte zwei euro und fuenfzig cent."},
    GermanSentenceCase{"ruf +49 30 1234567.", "ruf plus vier neun, drei null, eins zwei drei vier fuenf sechs sieben."},
    GermanSentenceCase{"am 24.12.2024.", "am vierundzwanzigster dezember zweitausendvierundzwanzig."},
    GermanSentenceCase{"sie wurde 3.", "sie wurde dritte"},
    GermanSentenceCase{"in der Hauptstr. 5 wohnt er", "in der Hauptstr. fuenf wohnt er"}));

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

TEST(GermanOneSpan, BothDirectionsByLanguage) {
    EXPECT_EQ(tn_normalize_lang("5 km", "de"), "fuenf kilometer");
    EXPECT_EQ(tn_normalize_lang("2.024", "de"), "zweitausendvierundzwanzig");
    EXPECT_EQ(normalize_with_lang("zweitausendvierundzwanzig", "de"), "2024");
    EXPECT_EQ(normalize_with_lang("das ist zum beispiel gut", "de"), "das ist z.B. gut");
    EXPECT_EQ(normalize_with_lang("eins zwei drei vier fünf sechs sieben", "de"), "123-4567");
}

}  // namespace
}  // namespace veve
