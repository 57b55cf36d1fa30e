/*
 * Checks how one Spanish word becomes phonemes, in two stages that the tests run both together and
 * apart. phonemizeWord folds foreign letters, finds syllables and places stress; applyAllophones
 * then adjusts consonants to their neighbours, given the phone that came before. The middle tests
 * look at folding and syllables directly, and the last table drives the allophone stage with bare
 * phoneme strings.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "aurivox/tts/zezidudod/g2p/spanish/SpanishWordPhonology.h"

namespace aurivox {
namespace {

using Phonology = SpanishWordPhonology;
using Stress = Phonology::Stress;

struct WordCase {
    const char* word;
    const char* phonemes;
};

// Primary stress, then the allophones at the start of an utterance.
class SpanishWord : public testing::TestWithParam<WordCase> {};

TEST_P(SpanishWord, GivesItsPhonemes) {
    const auto& c = GetParam();
    // With no previous phone the word counts as the start of an utterance, and false lets the
    // rules reach past the first phone: ciudad gets ð inside while mundo keeps its d after n.
    EXPECT_EQ(Phonology::applyAllophones(Phonology::phonemizeWord(c.word, Stress::primary), std::nullopt, false),
              c.phonemes);
}

// Capital letters in results are single symbols for diphthongs, such as A for the ei of reina.
// Stressed e opens to ɛ in siento but stays e in bien.
INSTANTIATE_TEST_SUITE_P(
    WorkedResults, SpanishWord,
    testing::Values(WordCase{"mundo", "mˈundo"}, WordCase{"ciudad", "θjuðˈad"}, WordCase{"siento", "sjˈɛnto"},
                    WordCase{"bien", "bjˈen"}, WordCase{"cliente", "kliˈɛnte"}, WordCase{"prohibir", "pɾˌoiβˈiɾ"},
                    WordCase{"internacional", "ˌinteɾnˌaθjonˈal"}, WordCase{"reina", "rˈAna"},
                    WordCase{"muy", "mˈuj"}, WordCase{"guerra", "ɡˈera"}, WordCase{"cigüeña", "θiɣwˈeɲa"},
                    WordCase{"septiembre", "sepːtjˈembɾe"}, WordCase{"rápidamente", "rˈapiðamˈente"},
                    WordCase{"ping", "pˈiŋ"}));

// A word with no vowel gets no stress mark, and h alone gives an empty string. In straße3 both ß
// and the digit are dropped, leaving "strae".
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, SpanishWord,
    testing::Values(WordCase{"psst", "psst"}, WordCase{"h", ""}, WordCase{"un", "ˈun"}, WordCase{"huy", "ˈuj"},
                    WordCase{"hoy", "ˈoɪ"}, WordCase{"ley", "lˈA"}, WordCase{"rey", "rˈA"},
                    WordCase{"mente", "mˈɛnte"}, WordCase{"qua", "kˈa"}, WordCase{"pingüino", "piŋɡwˈino"},
                    WordCase{"MUNDO", "mˈundo"}, WordCase{"çà", "kˈa"}, WordCase{"straße3", "stɾaˈe"},
                    WordCase{"chico", "ʧˈiko"}, WordCase{"llave", "ʎˈaβe"}, WordCase{"yate", "ʝˈate"},
                    WordCase{"xilófono", "ksilˈofono"}, WordCase{"alrededor", "ˌalreðeðˈoɾ"},
                    WordCase{"jamón", "xamˈon"}, WordCase{"niño", "nˈiɲo"}, WordCase{"zapato", "θapˈato"},
                    WordCase{"aia", "ˈIa"}, WordCase{"causa", "kˈWsa"}, WordCase{"europa", "eʊɾˈopa"}));

TEST(SpanishWordStress, SecondaryAndNoneMarkOnlyWhatTheyMay) {
    // One mark remains here, where primary stress also adds secondary marks earlier in the word:
    // ˌinteɾnˌaθjonˈal.
    EXPECT_EQ(Phonology::phonemizeWord("internacional", Stress::secondary), "inteɾnaθjonˌal");
    // The open ɛ comes with stress, so the unstressed form has a plain e.
    EXPECT_EQ(Phonology::phonemizeWord("siento", Stress::none), "sjento");
    // The adverb rule needs primary stress.
    EXPECT_EQ(Phonology::phonemizeWord("rápidamente", Stress::none), "rapidamente");
}

TEST(SpanishWordFolding, KeepsSpanishLettersAndStripsOtherDiacritics) {
    // ç and à lose their marks, ñ is kept as a letter of its own, and ß and 1 have no base letter
    // and vanish.
    EXPECT_EQ(Phonology::foldForeign(U"ñuçàß1"), U"ñuca");
    EXPECT_EQ(Phonology::stripAccent(U'ü'), U'u');
    EXPECT_EQ(Phonology::stripAccent(U'ñ'), U'ñ');
}

TEST(SpanishWordSyllables, LiquidHiatusAndOnsetClusters) {
    // After the cluster cl the i and e fall into separate syllables, cli-en-te. In bien, with a
    // single consonant before it, the i becomes the glide j.
    auto segments = Phonology::segment(U"cliente");
    const auto syllables = Phonology::syllabify(segments);
    ASSERT_EQ(syllables.size(), 3u);
    EXPECT_EQ(syllables[0].onset.size(), 2u);  // k l
    EXPECT_TRUE(syllables[1].onset.empty());
    EXPECT_EQ(syllables[1].coda.size(), 1u);  // n
    auto noVowel = Phonology::segment(U"psst");
    EXPECT_TRUE(Phonology::syllabify(noVowel).empty());
}

// previous is the last phone of the word before, or nullopt at the start of an utterance.
// firstPhoneOnly limits the change to the word's first phone.
struct AllophoneCase {
    const char* phonemes;
    std::optional<char32_t> previous;
    bool firstPhoneOnly;
    const char* result;
};

class SpanishAllophones : public testing::TestWithParam<AllophoneCase> {};

TEST_P(SpanishAllophones, FollowTheirContext) {
    const auto& c = GetParam();
    EXPECT_EQ(Phonology::applyAllophones(c.phonemes, c.previous, c.firstPhoneOnly), c.result);
}

// b, d and ɡ soften after a vowel, looking past a stress mark, but not after n or before the
// consonants in "bt" and "ɡs". A final b softens in "abab" while a final d in "ad" does not. With
// firstPhoneOnly set, "baba" after a becomes "βaba", its second b untouched.
INSTANTIATE_TEST_SUITE_P(
    Table, SpanishAllophones,
    testing::Values(AllophoneCase{"bala", U'a', true, "βala"}, AllophoneCase{"baba", U'a', false, "βaβa"}, AllophoneCase{"baba", U'a', true, "βaba"},
                    AllophoneCase{"abab", std::nullopt, false, "aβaβ"}, AllophoneCase{"bˈeso", U'n', false, "bˈeso"},
                    AllophoneCase{"bt", U'a', false, "bt"}, AllophoneCase{"dˈa", U'e', false, "ðˈa"},
                    AllophoneCase{"ad", std::nullopt, false, "ad"}, AllophoneCase{"ɡwa", U'o', false, "ɣwa"},
                    AllophoneCase{"ɡs", U'o', false, "ɡs"}, AllophoneCase{"nbnpnfnɡnx", std::nullopt, false, "mbmpmfŋɡŋx"},
                    AllophoneCase{"apto", std::nullopt, false, "apːto"}, AllophoneCase{"ndo", U'a', false, "ndo"},
                    AllophoneCase{"dado", U'o', true, "ðado"}));

}  // namespace
}  // namespace aurivox
