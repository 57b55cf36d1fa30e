// French sentences through both directions' sentence search, and whole spans by language.

#include "normalize.h"
#include "sentence.h"

#include <gtest/gtest.h>

#include <string>

namespace veve {
namespace {

struct FrenchSentenceCase {
    std::string text;
    std::string normalised;
};

class FrenchSpeechSentences : public ::testing::TestWithParam<FrenchSentenceCase> {};

TEST_P(FrenchSpeechSentences, SpeaksTheNumbers) {
    EXPECT_EQ(tn_normalize_sentence_lang(GetParam().text, "fr"), GetParam().normalised);
}

INSTANTIATE_TEST_SUITE_P(French, FrenchSpeechSentences, ::testing::Values(
    FrenchSentenceCase{"j'ai couru 5 km", "j'ai couru cinq kilometres"},
    FrenchSentenceCase{"il pèse 1,5 kg", "il pèse un virgule cinq kilogrammes"},
    FrenchSentenceCase{"né le 14/07/1789 à Paris", "né le quatorze juillet mille sept cent quatre-vingt-neuf à Paris"},
    FrenchSentenceCase{"le 1er mai il pleut", "le premier mai il pleut"},
    FrenchSentenceCase{"appelle le 06 12 34 56 78 demain", "appelle le zero six, un deux, trois quatre, cinq six, sept huit demain"},
    FrenchSentenceCase{"écris à jean@exemple.fr", "écris à j e a n arobase e x e m p l e point f r"},
    // A mark after a number is the sentence's.
    FrenchSentenceCase{"il coûte $5.", "il coûte cinq dollars."},
    FrenchSentenceCase{"il fait -5, puis 3.", "il fait moins cinq, puis trois."}));

class FrenchWrittenSentences : public ::testing::TestWithParam<FrenchSentenceCase> {};

TEST_P(FrenchWrittenSentences, WritesTheNumbers) {
    EXPECT_EQ(normalize_sentence_lang(GetParam().text, "fr"), GetParam().normalised);
}

INSTANTIATE_TEST_SUITE_P(French, FrenchWrittenSentences, ::testing::Values(
    FrenchSentenceCase{"écris à jean point dupont arobase exemple point fr", "écris à jean.dupont@exemple.fr"},
    FrenchSentenceCase{"rendez-vous at noon", "rendez-vous at noon"},
    FrenchSentenceCase{"il a couru cinquante kilomètres hier", "il a couru 50 km hier"},
    FrenchSentenceCase{"le train part à quatorze heures trente", "le train part à 14 h 30"},
    FrenchSentenceCase{"il y a trois mille quatre cents personnes", "il y a 3400 personnes"},
    FrenchSentenceCase{"vingt pommes", "20 pommes"}, FrenchSentenceCase{"deux pommes", "deux pommes"},
    FrenchSentenceCase{"le vingt et unième siècle", "le XXI\u1d49 si\u00e8cle"}));

TEST(FrenchOneSpan, BothDirectionsByLanguage) {
    EXPECT_EQ(tn_normalize_lang("5 km", "fr"), "cinq kilometres");
    EXPECT_EQ(tn_normalize_lang("3,14", "fr"), "trois virgule un quatre");
    EXPECT_EQ(normalize_with_lang("deux mille vingt-quatre", "fr"), "2024");
    EXPECT_EQ(normalize_with_lang("vingt et un centièmes", "fr"), "21/100");
    // The two-word fallback: a number of ten or more and the word after it.
    EXPECT_EQ(normalize_with_lang("vingt pommes", "fr"), "20 pommes");
    EXPECT_EQ(normalize_with_lang("deux pommes", "fr"), "deux pommes");
}

}  // namespace
}  // namespace veve
