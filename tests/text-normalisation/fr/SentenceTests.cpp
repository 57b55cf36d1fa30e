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

struct FrenchFrame {
    std::string before;
    std::string after;
};

const std::vector<FrenchFrame> FRENCH_FRAMES{{"nous avons compté ", " articles"},
                                             {"", " personnes sont venues"},
                                             {"au total il y en a ", ""},
                                             {"elle a vu ", " chats et chiens"}};

// A spelling of more words than the span limit cannot be read as one number: "sept cent soixante et
// onze millions sept cent soixante et onze mille sept cent soixante et onze" has 17. Such numbers
// are read with a span limit as long as they are.
size_t frenchSpanLimit(const std::string& spoken) {
    return std::max(DEFAULT_MAX_SPAN_TOKENS, testing::words_of(spoken).size());
}

// Numbers up to 10^9 as the French speller says them, in a sentence, come back in digits and the
// words around them stay as they were.
TEST(FrenchSentenceProperty, SpelledNumbersComeBackInDigits) {
    std::mt19937_64 random(115);
    for (int i = 0; i < 400; ++i) {
        const int64_t value = testing::draw_number(random, 1'000'000'000);
        const std::string spoken = tn::fr::number_to_words(value);
        const FrenchFrame& frame = FRENCH_FRAMES[static_cast<size_t>(i) % FRENCH_FRAMES.size()];
        EXPECT_EQ(normalize_sentence_with_max_span_lang(frame.before + spoken + frame.after, "fr", frenchSpanLimit(spoken)),
                  frame.before + frenchWritten(value, spoken) + frame.after)
            << spoken;
    }
}

TEST(FrenchSentenceProperty, ANumberLongerThanTheSpanLimitNeedsAWiderOne) {
    const std::string spoken =
        "sept cent soixante et onze millions sept cent soixante et onze mille sept cent soixante et onze";
    ASSERT_GT(testing::words_of(spoken).size(), DEFAULT_MAX_SPAN_TOKENS);
    EXPECT_EQ(normalize_sentence_with_max_span_lang("il y a " + spoken + " articles", "fr", 17), "il y a 771771771 articles");
    EXPECT_NE(normalize_sentence_lang("il y a " + spoken + " articles", "fr"), "il y a 771771771 articles");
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
    const auto pick = [&random](const std::vector<std::string>& words) {
        return words[std::uniform_int_distribution<size_t>(0, words.size() - 1)(random)];
    };
    for (int i = 0; i < 300; ++i) {
        std::vector<testing::SentencePiece> pieces;
        const int length = std::uniform_int_distribution<int>(3, 12)(random);
        bool after_number = false;
        bool after_joining = false;
        for (int p = 0; p < length; ++p) {
            const bool number = !after_number && !after_joining && std::bernoulli_distribution(0.4)(random);
            if (number) {
                int64_t value = testing::draw_number(random, 1'000'000'000);
                // A spelling longer than the span limit is read with a wider one (above).
                while (testing::words_of(tn::fr::number_to_words(value)).size() > DEFAULT_MAX_SPAN_TOKENS)
                    value = testing::draw_number(random, 1'000'000'000);
                const std::string spoken = tn::fr::number_to_words(value);
                pieces.push_back({spoken, frenchWritten(value, spoken), true});
            } else {
                const bool joining = !after_number && std::bernoulli_distribution(0.3)(random);
                const std::string word = pick(joining ? FRENCH_JOINING : FRENCH_PLAIN);
                pieces.push_back({word, word, false});
                after_joining = joining;
            }
            after_number = number;
        }
        const testing::MixedSentence sentence = testing::join_pieces(pieces);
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
