// French sentences through both directions' sentence search, and whole spans by language.

#include "../SentenceProperties.h"

#include "normalize.h"
#include "sentence.h"
#include "tn/fr/mod.h"

#include <gtest/gtest.h>

#include <random>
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

// A date answers only for its own words, in every shape.
INSTANTIATE_TEST_SUITE_P(DatesReadOnlyTheirWords, FrenchSpeechSentences, ::testing::Values(
    FrenchSentenceCase{"On March 3, 2024 the team spent $1,250.50 on 3 km of cable and met at 10:30 am in room 12.",
                 "On trois mars deux mille vingt-quatre the team spent mille deux cent cinquante dollars et cinquante "
                 "cents on trois kilometres of cable and met at dix heures trente am in room douze."},
    FrenchSentenceCase{"Il part le 1er mai 2024 avec nous.", "Il part le premier mai deux mille vingt-quatre avec nous."},
    FrenchSentenceCase{"Il part March 3, 2024 avec nous.", "Il part trois mars deux mille vingt-quatre avec nous."}));

// "cent" and "vingt" take their "s" when multiplied and last, and before "millions" and
// "milliards"; not before another number word nor before "mille".
INSTANTIATE_TEST_SUITE_P(PluralCentsAndVingts, FrenchSpeechSentences, ::testing::Values(
    FrenchSentenceCase{"Il y avait 1 200 personnes.", "Il y avait mille deux cents personnes."},
    FrenchSentenceCase{"Le stade compte 80 000 places.", "Le stade compte quatre-vingt mille places."},
    FrenchSentenceCase{"Il y a 200 000 visiteurs.", "Il y a deux cent mille visiteurs."},
    FrenchSentenceCase{"Il y a 500 000 000 etoiles.", "Il y a cinq cents millions etoiles."},
    FrenchSentenceCase{"Il a 80 ans.", "Il a quatre-vingts ans."},
    FrenchSentenceCase{"Il a 201 ans.", "Il a deux cent un ans."}));

// Ordinals are made on the singular of the last word.
INSTANTIATE_TEST_SUITE_P(Ordinals, FrenchSpeechSentences, ::testing::Values(
    FrenchSentenceCase{"C'est le 200e anniversaire.", "C'est le deux centieme anniversaire."},
    FrenchSentenceCase{"C'est le 80e anniversaire.", "C'est le quatre-vingtieme anniversaire."},
    FrenchSentenceCase{"C'est le 21e siecle.", "C'est le vingt et unieme siecle."}));

// One before a feminine unit or currency is "une".
INSTANTIATE_TEST_SUITE_P(OneBeforeAFeminineName, FrenchSpeechSentences, ::testing::Values(
    FrenchSentenceCase{"Il pese 1 t et dure 1 h.", "Il pese une tonne et dure une heure."},
    FrenchSentenceCase{"Il coute £1 et 1 €.", "Il coute une livre et un euro."},
    FrenchSentenceCase{"Il court 1 km.", "Il court un kilometre."}));

// "in" after a number is never the inch.
INSTANTIATE_TEST_SUITE_P(InIsNoUnit, FrenchSpeechSentences, ::testing::Values(
    FrenchSentenceCase{"Il mesure 12 in la salle", "Il mesure douze in la salle"},
    FrenchSentenceCase{"le 30/06/2025 in Berlin", "le trente juin deux mille vingt-cinq in Berlin"}));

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

// "mille" after a number is part of it; "pour cent" is "%".
INSTANTIATE_TEST_SUITE_P(FrenchThousands, FrenchWrittenSentences, ::testing::Values(
    FrenchSentenceCase{"nous avons deux mille clients", "nous avons 2000 clients"},
    FrenchSentenceCase{"il y a cent mille habitants", "il y a 100000 habitants"},
    FrenchSentenceCase{"la ville compte deux virgule cinq mille habitants", "la ville compte 2,5 mille habitants"},
    FrenchSentenceCase{"ils ont roulé cinq mille kilomètres", "ils ont roulé 5 000 km"},
    FrenchSentenceCase{"trois millions deux cent mille", "3200000"},
    FrenchSentenceCase{"un million de personnes", "1 million de personnes"},
    FrenchSentenceCase{"une hausse de douze pour cent", "une hausse de 12 %"},
    FrenchSentenceCase{"une hausse de douze pourcent", "une hausse de 12 %"},
    FrenchSentenceCase{"deux virgule cinq pour cent", "2,5 %"}));

// "et" joins only vingt to soixante and un, une or onze.
INSTANTIATE_TEST_SUITE_P(FrenchEt, FrenchWrittenSentences, ::testing::Values(
    FrenchSentenceCase{"entre vingt et trente invités", "entre 20 et 30 invités"},
    FrenchSentenceCase{"il a vingt et un ans", "il a 21 ans"}, FrenchSentenceCase{"soixante et onze personnes", "71 personnes"},
    FrenchSentenceCase{"trente et une pages", "31 pages"}, FrenchSentenceCase{"deux mille et un", "2000 et un"},
    FrenchSentenceCase{"cinq et six", "cinq et six"}, FrenchSentenceCase{"le pain et le vin", "le pain et le vin"}));

// Letters and punctuation words answer only where they are spoken as such.
INSTANTIATE_TEST_SUITE_P(FrenchLettersAndMarks, FrenchWrittenSentences, ::testing::Values(
    FrenchSentenceCase{"elle a deux chats", "elle a deux chats"}, FrenchSentenceCase{"elle a trois enfants", "elle a trois enfants"},
    FrenchSentenceCase{"épelez a bé cé", "épelez ABC"}, FrenchSentenceCase{"il a dit hache ixe", "il a dit HX"},
    FrenchSentenceCase{"mon point de vue", "mon point de vue"}, FrenchSentenceCase{"il y a plus de gens", "il y a plus de gens"},
    FrenchSentenceCase{"ça m'est égal", "ça m'est égal"}, FrenchSentenceCase{"il a marqué deux points", "il a marqué deux points"},
    FrenchSentenceCase{"bonjour virgule comment ça va", "bonjour , comment ça va"},
    FrenchSentenceCase{"c'est fini point d'exclamation", "c'est fini !"}));

// Single digit words stay words.
INSTANTIATE_TEST_SUITE_P(FrenchDigitWords, FrenchWrittenSentences, ::testing::Values(
    FrenchSentenceCase{"j'ai trois chats", "j'ai trois chats"}, FrenchSentenceCase{"zero faute", "zero faute"},
    FrenchSentenceCase{"une pomme", "une pomme"}));

// What the sentence search writes for the number: its digits, but a digit word stays a word and a
// whole number of millions or a milliard keeps its scale word ("2 millions").
std::string frenchWritten(int64_t value, const std::string& spoken) {
    if (value <= 9) return spoken;
    if (value == 1'000'000'000) return "1 milliard";
    if (value % 1'000'000 == 0) {
        const int64_t millions = value / 1'000'000;
        return std::to_string(millions) + (millions == 1 ? " million" : " millions");
    }
    return std::to_string(value);
}

const std::vector<testing::SentenceFrame> FRENCH_FRAMES{{"nous avons compté ", " articles"},
                                             {"", " personnes sont venues"},
                                             {"au total il y en a ", ""},
                                             {"elle a vu ", " chats et chiens"}};

// Numbers up to 10^9 as the French speller says them, in a sentence, come back in digits and the
// words around them stay as they were.
TEST(FrenchSentenceProperty, SpelledNumbersComeBackInDigits) {
    std::mt19937_64 random(115);
    for (int i = 0; i < 400; ++i) {
        const int64_t value = testing::draw_number(random, 1'000'000'000);
        const std::string spoken = tn::fr::number_to_words(value);
        const testing::SentenceFrame& frame = FRENCH_FRAMES[static_cast<size_t>(i) % FRENCH_FRAMES.size()];
        EXPECT_EQ(normalize_sentence_lang(frame.before + spoken + frame.after, "fr"),
                  frame.before + frenchWritten(value, spoken) + frame.after)
            << spoken;
    }
}

TEST(FrenchSentenceProperty, ANumberLongerThanTheSpanLimitIsReadWhole) {
    const std::string spoken =
        "sept cent soixante et onze millions sept cent soixante et onze mille sept cent soixante et onze";
    ASSERT_GT(testing::words_of(spoken).size(), DEFAULT_MAX_SPAN_TOKENS);
    EXPECT_EQ(normalize_sentence_with_max_span_lang("il y a " + spoken + " articles", "fr", 17), "il y a 771771771 articles");
    EXPECT_EQ(normalize_sentence_lang("il y a " + spoken + " articles", "fr"), "il y a 771771771 articles");
}

// Plain words with which the sentences are built. The articles, joining words and letter or
// punctuation names never stand right before or after a number, where they could belong to it
// ("vingt et un" is 21).
const std::vector<std::string> FRENCH_PLAIN{"nous", "avons", "vu", "pains", "chats", "gens",
                                            "hier", "très", "bien", "maisons", "romans", "tous"};
const std::vector<std::string> FRENCH_JOINING{"elle", "a", "et", "le", "la", "de", "plus", "point", "un", "une"};

// Sentences of plain words and numbers: no plain word is ever dropped, they keep their order, and
// every number is written in digits.
TEST(FrenchSentenceProperty, PlainWordsAroundNumbersStay) {
    std::mt19937_64 random(1150);
    for (int i = 0; i < 300; ++i) {
        const testing::MixedSentence sentence = testing::random_mixed_sentence(random, FRENCH_PLAIN, FRENCH_JOINING, [&random] {
            const int64_t value = testing::draw_number(random, 1'000'000'000);
            const std::string spoken = tn::fr::number_to_words(value);
            return testing::SentencePiece{spoken, frenchWritten(value, spoken), true};
        });
        const std::string written = normalize_sentence_lang(sentence.spoken, "fr");
        EXPECT_TRUE(testing::holds_in_order(written, sentence.plain_words)) << sentence.spoken << " => " << written;
        EXPECT_EQ(written, sentence.written) << sentence.spoken;
    }
}

TEST(FrenchOneSpan, KeepsTheWholeInputReadings) {
    // Letters and punctuation names are read where the whole input is one.
    EXPECT_EQ(normalize_with_lang("elle a", "fr"), "LA");
    EXPECT_EQ(normalize_with_lang("point", "fr"), ".");
    EXPECT_EQ(normalize_with_lang("deux mille", "fr"), "2000");
    EXPECT_EQ(normalize_with_lang("douze pour cent", "fr"), "12 %");
}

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
