// French sentences through both directions' sentence search, and whole spans by language.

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

class FrenchSpeechSentences : public ::testing::TestWithParam<SentenceCase> {};

TEST_P(FrenchSpeechSentences, SpeaksTheNumbers) {
    EXPECT_EQ(tn_normalize_sentence_lang(GetParam().text, "fr"), GetParam().normalised);
}

INSTANTIATE_TEST_SUITE_P(French, FrenchSpeechSentences, ::testing::Values(
    SentenceCase{"j'ai couru 5 km", "j'ai couru cinq kilometres"},
    SentenceCase{"il pèse 1,5 kg", "il pèse un virgule cinq kilogrammes"},
    SentenceCase{"né le 14/07/1789 à Paris", "né le quatorze juillet mille sept cent quatre-vingt-neuf à Paris"},
    SentenceCase{"le 1er mai il pleut", "le premier mai il pleut"},
    SentenceCase{"appelle le 06 12 34 56 78 demain", "appelle le zero six, un deux, trois quatre, cinq six, sept huit demain"},
    SentenceCase{"écris à jean@exemple.fr", "écris à j e a n arobase e x e m p l e point f r"},
    // A mark after a number is the sentence's.
    SentenceCase{"il coûte $5.", "il coûte cinq dollars."},
    SentenceCase{"il fait -5, puis 3.", "il fait moins cinq, puis trois."}));

// A date answers only for its own words, in every shape.
INSTANTIATE_TEST_SUITE_P(DatesReadOnlyTheirWords, FrenchSpeechSentences, ::testing::Values(
    SentenceCase{"On March 3, 2024 the team spent $1,250.50 on 3 km of cable and met at 10:30 am in room 12.",
                 "On trois mars deux mille vingt-quatre the team spent mille deux cent cinquante dollars et cinquante "
                 "cents on trois kilometres of cable and met at dix heures trente am in room douze."},
    SentenceCase{"Il part le 1er mai 2024 avec nous.", "Il part le premier mai deux mille vingt-quatre avec nous."},
    SentenceCase{"Il part March 3, 2024 avec nous.", "Il part trois mars deux mille vingt-quatre avec nous."}));

// "cent" and "vingt" take their "s" when multiplied and last, and before "millions" and
// "milliards"; not before another number word nor before "mille".
INSTANTIATE_TEST_SUITE_P(PluralCentsAndVingts, FrenchSpeechSentences, ::testing::Values(
    SentenceCase{"Il y avait 1 200 personnes.", "Il y avait mille deux cents personnes."},
    SentenceCase{"Le stade compte 80 000 places.", "Le stade compte quatre-vingt mille places."},
    SentenceCase{"Il y a 200 000 visiteurs.", "Il y a deux cent mille visiteurs."},
    SentenceCase{"Il y a 500 000 000 etoiles.", "Il y a cinq cents millions etoiles."},
    SentenceCase{"Il a 80 ans.", "Il a quatre-vingts ans."},
    SentenceCase{"Il a 201 ans.", "Il a deux cent un ans."}));

// Ordinals are made on the singular of the last word.
INSTANTIATE_TEST_SUITE_P(Ordinals, FrenchSpeechSentences, ::testing::Values(
    SentenceCase{"C'est le 200e anniversaire.", "C'est le deux centieme anniversaire."},
    SentenceCase{"C'est le 80e anniversaire.", "C'est le quatre-vingtieme anniversaire."},
    SentenceCase{"C'est le 21e siecle.", "C'est le vingt et unieme siecle."}));

// One before a feminine unit or currency is "une".
INSTANTIATE_TEST_SUITE_P(OneBeforeAFeminineName, FrenchSpeechSentences, ::testing::Values(
    SentenceCase{"Il pese 1 t et dure 1 h.", "Il pese une tonne et dure une heure."},
    SentenceCase{"Il coute £1 et 1 €.", "Il coute une livre et un euro."},
    SentenceCase{"Il court 1 km.", "Il court un kilometre."}));

// "in" after a number is never the inch.
INSTANTIATE_TEST_SUITE_P(InIsNoUnit, FrenchSpeechSentences, ::testing::Values(
    SentenceCase{"Il mesure 12 in la salle", "Il mesure douze in la salle"},
    SentenceCase{"le 30/06/2025 in Berlin", "le trente juin deux mille vingt-cinq in Berlin"}));

class FrenchWrittenSentences : public ::testing::TestWithParam<SentenceCase> {};

TEST_P(FrenchWrittenSentences, WritesTheNumbers) {
    EXPECT_EQ(normalize_sentence_lang(GetParam().text, "fr"), GetParam().normalised);
}

INSTANTIATE_TEST_SUITE_P(French, FrenchWrittenSentences, ::testing::Values(
    SentenceCase{"écris à jean point dupont arobase exemple point fr", "écris à jean.dupont@exemple.fr"},
    SentenceCase{"rendez-vous at noon", "rendez-vous at noon"},
    SentenceCase{"il a couru cinquante kilomètres hier", "il a couru 50 km hier"},
    SentenceCase{"le train part à quatorze heures trente", "le train part à 14 h 30"},
    SentenceCase{"il y a trois mille quatre cents personnes", "il y a 3400 personnes"},
    SentenceCase{"vingt pommes", "20 pommes"}, SentenceCase{"deux pommes", "deux pommes"},
    SentenceCase{"le vingt et unième siècle", "le XXI\u1d49 si\u00e8cle"}));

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
