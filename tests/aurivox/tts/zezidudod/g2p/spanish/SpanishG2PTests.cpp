/*
 * Checks Spanish text to phonemes, first end to end and then by stage: tokenizing, spelling
 * acronyms and joining the pieces. Results depend on neighbours, since a word's first and last
 * phones adapt to the words beside it and short function words lose their stress inside a phrase.
 * That is why many cases are phrases and not single words.
 */
#include <gtest/gtest.h>

#include <string>

#include "aurivox/tts/zezidudod/g2p/spanish/SpanishG2P.h"

namespace aurivox {
namespace {

struct TextCase {
    const char* text;
    const char* phonemes;
};

class SpanishText : public ::testing::TestWithParam<TextCase> {};

TEST_P(SpanishText, WithAnEmptyLexicon) {
    EXPECT_EQ(SpanishG2P::phonemize(GetParam().text, ZeziduDodLexicon::empty()), GetParam().phonemes);
}

// de is unstressed before Juan, and para before a full stop keeps its stress. The n of un becomes
// m before beso and ŋ before gato.
INSTANTIATE_TEST_SUITE_P(
    WorkedResults, SpanishText,
    ::testing::Values(TextCase{"Hola, mundo.", "ˈola, mˈundo."}, TextCase{"¿Qué tal?", "¿kˈe tˈal?"},
                    TextCase{"la casa de Juan", "la kˈasa ðe xwˈan"}, TextCase{"un beso", "ˈum bˈeso"},
                    TextCase{"un gato", "ˈuŋ ɡˈato"}, TextCase{"ciudad antigua", "θjuðˈað antˈiɣwa"},
                    TextCase{"Juan y María", "xwˈan i maɾˈia"}, TextCase{"el BBC", "el βˌeβˌeθˈe"},
                    TextCase{"«sí»", "“sˈi”"}, TextCase{"A-B", "a - βˈe"}, TextCase{"para.", "pˈaɾa."}));

// A mark between words blocks one effect and not the other: un/beso keeps its n, yet bien after
// "sol /" still starts with β. A lone h has no phonemes but keeps its place, which leaves two
// spaces after psst.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, SpanishText,
    ::testing::Values(TextCase{"de", "dˈe"}, TextCase{"para, no", "pˈaɾa, nˈo"}, TextCase{"Y", "i"},
                    TextCase{"E", "ˈe"}, TextCase{"ONU", "ˈonu"}, TextCase{"PP", "pˌepˈe"}, TextCase{"X", "ˈekis"},
                    TextCase{"BCDFGH", "bkdfɡ"}, TextCase{"l'amour", "l amˈoʊɾ"}, TextCase{"", ""},
                    TextCase{"123 45", ""}, TextCase{"casa 3 más", "kˈasa mˈas"},
                    TextCase{"sol / bien", "sˈol / βjˈen"}, TextCase{"un/beso", "ˈun / bˈeso"},
                    TextCase{"sol ¡bien!", "sˈol ¡βjˈen!"}, TextCase{"casa psst h casa", "kˈasa psst  kˈasa"}));

TEST(SpanishG2PLexicon, PrimaryWordsOnlyAndOnlyTheirFirstPhoneAdjusted) {
    ZeziduDodLexicon lexicon;
    // Each entry differs from what the rules give, so the output shows which source was used. The
    // case-sensitive sol wins over "zzz", and de and y use their entries at the end of the text
    // but not before another word.
    lexicon.lower = {{"bala", "bˈala"}, {"de", "dˈeh"}, {"sol", "zzz"}, {"y", "ʝˈe"}};
    lexicon.caseSensitive = {{"sol", "sˈol"}};
    EXPECT_EQ(SpanishG2P::phonemize("la bala", lexicon), "la βˈala");
    EXPECT_EQ(SpanishG2P::phonemize("bala de casa", lexicon), "bˈala ðe kˈasa");
    EXPECT_EQ(SpanishG2P::phonemize("casa de", lexicon), "kˈasa ðˈeh");
    EXPECT_EQ(SpanishG2P::phonemize("el sol", lexicon), "el sˈol");
    EXPECT_EQ(SpanishG2P::phonemize("casa y", lexicon), "kˈasa ʝˈe");
    EXPECT_EQ(SpanishG2P::phonemize("casa y sol", lexicon), "kˈasa i sˈol");
}

TEST(SpanishG2PTokens, LettersMakeWordsAndOtherMarksStandAlone) {
    const auto tokens = SpanishG2P::tokenize("¿Qué_tal 42, niño?");
    // The underscore, the space and 42 yield no token, though the underscore still splits Qué from
    // tal.
    ASSERT_EQ(tokens.size(), 6u);
    EXPECT_EQ(tokens[0].text, "¿");
    EXPECT_FALSE(tokens[0].isWord);
    EXPECT_EQ(tokens[1].text, "Qué");
    EXPECT_TRUE(tokens[1].isWord);
    EXPECT_EQ(tokens[2].text, "tal");
    EXPECT_EQ(tokens[3].text, ",");
    EXPECT_EQ(tokens[4].text, "niño");
    EXPECT_EQ(tokens[5].text, "?");
}

TEST(SpanishG2PAcronyms, UpperCaseRunsOfConsonantsOrSingleConsonants) {
    // Five consonants are the longest run accepted, so BCDFGH is read as a word. Y counts as a
    // vowel here.
    for (const char* yes : {"BBC", "PP", "X", "Ñ", "BCDFG"}) EXPECT_TRUE(SpanishG2P::isAcronym(yes)) << yes;
    for (const char* no : {"ONU", "PSOE", "A", "Y", "BCDFGH", "bbc", "Bbc", "ÁB", "12"})
        EXPECT_FALSE(SpanishG2P::isAcronym(no)) << no;
    // spell takes lower case too; the last letter name gets primary stress and the earlier one
    // secondary.
    EXPECT_EQ(SpanishG2P::spell("bc"), "bˌeθˈe");
    EXPECT_EQ(SpanishG2P::spell("1"), "");
}

TEST(SpanishG2PJoin, AttachesMarksLeftAndRight) {
    // The comma and closing marks attach to the left, opening marks to the right, and the hyphen
    // keeps a space on both sides.
    EXPECT_EQ(SpanishG2P::join({{true, "a"}, {false, ","}, {false, "¿"}, {true, "b"}, {false, "?"}, {false, "-"},
                                {false, "("}, {true, "c"}, {false, ")"}}),
              "a, ¿b? - (c)");
    EXPECT_EQ(SpanishG2P::join({}), "");
}

}  // namespace
}  // namespace aurivox
