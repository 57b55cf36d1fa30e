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

// "mille" after a number is part of it; "pour cent" is "%".
INSTANTIATE_TEST_SUITE_P(FrenchThousands, FrenchWrittenSentences, ::testing::Values(
    SentenceCase{"nous avons deux mille clients", "nous avons 2000 clients"},
    SentenceCase{"il y a cent mille habitants", "il y a 100000 habitants"},
    SentenceCase{"la ville compte deux virgule cinq mille habitants", "la ville compte 2,5 mille habitants"},
    SentenceCase{"ils ont roulé cinq mille kilomètres", "ils ont roulé 5 000 km"},
    SentenceCase{"trois millions deux cent mille", "3200000"},
    SentenceCase{"un million de personnes", "1 million de personnes"},
    SentenceCase{"une hausse de douze pour cent", "une hausse de 12 %"},
    SentenceCase{"une hausse de douze pourcent", "une hausse de 12 %"},
    SentenceCase{"deux virgule cinq pour cent", "2,5 %"}));

// "et" joins only vingt to soixante and un, une or onze.
INSTANTIATE_TEST_SUITE_P(FrenchEt, FrenchWrittenSentences, ::testing::Values(
    SentenceCase{"entre vingt et trente invités", "entre 20 et 30 invités"},
    SentenceCase{"il a vingt et un ans", "il a 21 ans"}, SentenceCase{"soixante et onze personnes", "71 personnes"},
    SentenceCase{"trente et une pages", "31 pages"}, SentenceCase{"deux mille et un", "2000 et un"},
    SentenceCase{"cinq et six", "cinq et six"}, SentenceCase{"le pain et le vin", "le pain et le vin"}));

// Letters and punctuation words answer only where they are spoken as such.
INSTANTIATE_TEST_SUITE_P(FrenchLettersAndMarks, FrenchWrittenSentences, ::testing::Values(
    SentenceCase{"elle a deux chats", "elle a deux chats"}, SentenceCase{"elle a trois enfants", "elle a trois enfants"},
    SentenceCase{"épelez a bé cé", "épelez ABC"}, SentenceCase{"il a dit hache ixe", "il a dit HX"},
    SentenceCase{"mon point de vue", "mon point de vue"}, SentenceCase{"il y a plus de gens", "il y a plus de gens"},
    SentenceCase{"ça m'est égal", "ça m'est égal"}, SentenceCase{"il a marqué deux points", "il a marqué deux points"},
    SentenceCase{"bonjour virgule comment ça va", "bonjour , comment ça va"},
    SentenceCase{"c'est fini point d'exclamation", "c'est fini !"}));

// Single digit words stay words.
INSTANTIATE_TEST_SUITE_P(FrenchDigitWords, FrenchWrittenSentences, ::testing::Values(
    SentenceCase{"j'ai trois chats", "j'ai trois chats"}, SentenceCase{"zero faute", "zero faute"},
    SentenceCase{"une pomme", "une pomme"}));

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
