/*
 * Pins the French phoneme rules as plain text-in, text-out calls on one class: finding the
 * stressed vowel, placing stress marks, rewriting a transcription with the help of its spelling,
 * and adding the consonant heard before a vowel. The calls are static and the tests keep no state
 * between them, so they run in any order. The two table-driven suites hold most of the rules as
 * rows, where a spelling and a transcription go in together because the same sounds can need
 * different results for different words.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "aurivox/tts/zezidudod/g2p/french/FrenchPhonology.h"

namespace aurivox {
namespace {

using Phonology = FrenchPhonology;
using Stress = Phonology::Stress;

// Indexes count UTF-32 scalars, not bytes. In "tablə" the schwa at 4 ends the word, so the search
// goes back to the a at 1; in "ʃə" the schwa is the only vowel and is taken after all, at 1. In
// "bɔ̃" the result is 1, the ɔ, and not 2, the tilde on it.
TEST(FrenchPhonologyVowels, LastVowelSkipsAFinalSchwa) {
    EXPECT_EQ(Phonology::lastVowelIndex(U"pəti"), std::optional<std::size_t>(3));
    EXPECT_EQ(Phonology::lastVowelIndex(U"ʃə"), std::optional<std::size_t>(1));
    EXPECT_EQ(Phonology::lastVowelIndex(U"tablə"), std::optional<std::size_t>(1));
    EXPECT_EQ(Phonology::lastVowelIndex(U"pst"), std::nullopt);
    // The nasal tilde is a scalar of its own.
    EXPECT_EQ(Phonology::lastVowelIndex(U"bɔ̃"), std::optional<std::size_t>(1));
}

// The mark goes directly in front of the vowel, not in front of its syllable: the ʒ of "bɔ̃ʒuʁ"
// stays to the left of it. A text without a vowel has no place for a mark and comes back as it
// was.
TEST(FrenchPhonologyStress, MarksGoBeforeTheLastVowel) {
    EXPECT_EQ(Phonology::addStress("bɔ̃ʒuʁ", Stress::primary), "bɔ̃ʒˈuʁ");
    EXPECT_EQ(Phonology::addStress("bɔ̃ʒuʁ", Stress::secondary), "bɔ̃ʒˌuʁ");
    EXPECT_EQ(Phonology::addStress("bɔ̃ʒuʁ", Stress::none), "bɔ̃ʒuʁ");
    EXPECT_EQ(Phonology::addStress("pst", Stress::primary), "pst");
    EXPECT_EQ(Phonology::addStress("ʃə", Stress::primary), "ʃˈə");
}

// The glides w and j count as vowel sounds here, so "wazo" and "jø" pass. Stress marks are skipped
// first, which leaves nothing to judge in "ˈˌ" and gives false, as for empty text.
TEST(FrenchPhonologyVowels, StartsWithAVowelSoundPastStressMarks) {
    EXPECT_TRUE(Phonology::startsWithVowel("ˈami"));
    EXPECT_TRUE(Phonology::startsWithVowel("wazo"));
    EXPECT_TRUE(Phonology::startsWithVowel("jø"));
    EXPECT_FALSE(Phonology::startsWithVowel("ʒ"));
    EXPECT_FALSE(Phonology::startsWithVowel(""));
    EXPECT_FALSE(Phonology::startsWithVowel("ˈˌ"));
}

// The literals are split after \xff because a hex escape takes in as many hex digits as follow,
// and the letter a is one. A changed text is written out again with U+FFFD in place of the bad
// byte, while a text that needs no mark keeps its original bytes.
TEST(FrenchPhonologyStress, IllFormedBytesAreReadAsReplacementCharacters) {
    EXPECT_EQ(Phonology::addStress("p\xff" "a", Stress::primary), "p\uFFFDˈa");
    EXPECT_EQ(Phonology::addStress("\xff", Stress::primary), "\xff");  // no vowel: unchanged
    EXPECT_FALSE(Phonology::startsWithVowel("\xff" "a"));
    EXPECT_EQ(Phonology::applyLiaison("six", "si\xffs"), "si\uFFFDz");
}

// For "belle message" the pattern hits "ell" and "ess", and what is returned is the inside of the
// parentheses, ll and ss. In "(x)?b" the match succeeds but group one takes no part in it, so
// nothing is added. A pattern that doesn't compile gives an empty list instead of an exception.
TEST(FrenchPhonologyMatches, GroupOneOfEveryMatchAndNothingForABadPattern) {
    EXPECT_EQ(Phonology::allMatches("belle message", "e(ll|ss|tt|nn|mm|rr)"),
              (std::vector<std::string>{"ll", "ss"}));
    EXPECT_EQ(Phonology::allMatches("ab", "(x)?b"), std::vector<std::string>{});
    EXPECT_EQ(Phonology::allMatches("abc", "(unclosed"), std::vector<std::string>{});
}

// The spelling is evidence for some of the rewrites. With "absent" the transcription "apsɑ̃"
// becomes "absɑ̃"; with an empty word it stays, as no written b backs the change.
struct FrenchPhonologyMappingCase {
    const char* phonemes;
    const char* word;
    const char* result;
};

class FrenchEspeakMapping : public ::testing::TestWithParam<FrenchPhonologyMappingCase> {};

// The transcription is the first argument and the spelling the second, the reverse of
// applyLiaison. Both are text, so a swapped pair still compiles.
TEST_P(FrenchEspeakMapping, RewritesIntoTheConventions) {
    EXPECT_EQ(Phonology::mapToEspeak(GetParam().phonemes, GetParam().word), GetParam().result);
}

// A row passes through the whole conversion, so it also pins that the steps it isn't about leave
// it alone. In the first row g becomes the IPA letter ɡ, ɥ becomes y, and the ʼ and ‿ signs
// disappear.
INSTANTIATE_TEST_SUITE_P(
    Steps, FrenchEspeakMapping,
    ::testing::Values(FrenchPhonologyMappingCase{"gʁɥiʼ‿a", "", "ɡʁyia"},                 // symbols
                    FrenchPhonologyMappingCase{"apsɑ̃", "absent", "absɑ̃"},                 // b before a voiceless consonant
                    FrenchPhonologyMappingCase{"apsapt", "absent", "absapt"},             // only the first p
                    FrenchPhonologyMappingCase{"apsɑ̃", "", "apsɑ̃"},
                    FrenchPhonologyMappingCase{"pti", "petit", "pəti"},                   // schwa restored
                    FrenchPhonologyMappingCase{"tɛʁ", "terre", "tɛʁ"},                    // doubled consonant after the e
                    FrenchPhonologyMappingCase{"pʁi", "prix", "pʁi"},
                    FrenchPhonologyMappingCase{"ple", "peler", "ple"},                    // l may stand second
                    FrenchPhonologyMappingCase{"mesaʒ", "message", "mɛsaʒ"},              // open e before ss
                    FrenchPhonologyMappingCase{"teʁe", "terrer", "tɛʁe"},
                    FrenchPhonologyMappingCase{"kɔli", "colis", "koli"},                  // mid vowel closed
                    FrenchPhonologyMappingCase{"kɔmɑ̃se", "commencer", "kɔmɑ̃se"},          // omm keeps ɔ
                    FrenchPhonologyMappingCase{"pɔʁte", "porter", "pɔʁte"},               // closed syllable keeps ɔ
                    FrenchPhonologyMappingCase{"pɔʁe", "", "poʁe"},                       // ʁ may stand second
                    FrenchPhonologyMappingCase{"bɔ̃te", "bonté", "bɔ̃te"},                  // nasal untouched
                    FrenchPhonologyMappingCase{"œfe", "", "øfe"},
                    FrenchPhonologyMappingCase{"œ̃de", "", "œ̃de"},
                    FrenchPhonologyMappingCase{"nœv", "neuve", "nøv"},                    // closing consonant at the stressed vowel
                    FrenchPhonologyMappingCase{"sœʁ", "sœur", "sœʁ"},
                    FrenchPhonologyMappingCase{"œv", "œuvre", "œv"},                       // the word spells œ
                    FrenchPhonologyMappingCase{"amənɑ̃", "", "amnɑ̃"},                      // schwa deleted
                    FrenchPhonologyMappingCase{"amən", "", "amən"},                       // too short
                    FrenchPhonologyMappingCase{"aɲo", "", "anjo"},                        // palatal nasal
                    FrenchPhonologyMappingCase{"ɲaɲ", "", "njanj"},
                    FrenchPhonologyMappingCase{"liɲ", "", "liɲ"},
                    FrenchPhonologyMappingCase{"tʁija", "", "tʁia"},                      // ij after a cluster
                    FrenchPhonologyMappingCase{"kot", "côte", "koːt"},                    // long vowel
                    FrenchPhonologyMappingCase{"flyt", "flûtes", "flyːt"},
                    FrenchPhonologyMappingCase{"kot", "cote", "kot"}));

struct LiaisonCase {
    const char* word;
    const char* phonemes;
    const char* result;
};

class FrenchLiaison : public ::testing::TestWithParam<LiaisonCase> {};

// The spelling picks the consonant, and the transcription shows where it goes.
TEST_P(FrenchLiaison, GivesTheFormBeforeAVowel) {
    EXPECT_EQ(Phonology::applyLiaison(GetParam().word, GetParam().phonemes), GetParam().result);
}

// Some words have their last consonant replaced ("sis" to "siz", "nœf" to "nœv") and others gain
// one ("ply" to "plyz"). The final sound alone doesn't decide: "ɡʁos" ends in s like "sis" but
// becomes "ɡʁosz". Spelling patterns have exceptions too, such as avis, jus, nid, bœuf and loup,
// which stay as they are. An empty word, or a transcription of stress marks only, changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Rows, FrenchLiaison,
    ::testing::Values(LiaisonCase{"six", "sis", "siz"}, LiaisonCase{"dix", "dis", "diz"},
                    LiaisonCase{"grosses", "ɡʁos", "ɡʁosz"}, LiaisonCase{"os", "ɔs", "ɔs"},
                    LiaisonCase{"plus", "ply", "plyz"}, LiaisonCase{"avis", "avi", "avi"},
                    LiaisonCase{"jus", "ʒy", "ʒy"}, LiaisonCase{"les", "le", "lez"},
                    LiaisonCase{"deux", "dø", "døz"}, LiaisonCase{"très", "tʁɛ", "tʁɛz"},
                    LiaisonCase{"l'un", "lœ̃", "lœ̃n"}, LiaisonCase{"bien", "bjɛ̃", "bjɛ̃n"},
                    LiaisonCase{"plan", "plɑ̃", "plɑ̃"}, LiaisonCase{"on", "ɔn", "ɔn"},
                    LiaisonCase{"parlent", "paʁl", "paʁlt"}, LiaisonCase{"sept", "sɛt", "sɛt"},
                    LiaisonCase{"grand", "ɡʁɑ̃", "ɡʁɑ̃t"}, LiaisonCase{"parlait", "paʁlɛ", "paʁlɛt"},
                    LiaisonCase{"nid", "ni", "ni"}, LiaisonCase{"neuf", "nœf", "nœv"},
                    LiaisonCase{"bœuf", "bœf", "bœf"}, LiaisonCase{"trop", "tʁo", "tʁop"},
                    LiaisonCase{"beaucoup", "boku", "bokup"}, LiaisonCase{"loup", "lu", "lu"},
                    LiaisonCase{"ami", "ami", "ami"}, LiaisonCase{"", "le", "le"},
                    LiaisonCase{"les", "ˈˌ", "ˈˌ"}, LiaisonCase{"les", "lˈe", "lˈez"}));

}  // namespace
}  // namespace aurivox
