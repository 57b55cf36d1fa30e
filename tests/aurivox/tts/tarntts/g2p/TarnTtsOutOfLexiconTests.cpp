#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aurivox/tts/tarntts/g2p/TarnTtsG2p.h"
#include "aurivox/tts/tarntts/g2p/TarnTtsG2pTestSupport.h"

namespace aurivox {
namespace {

using testing::ipa;

struct TarnTtsOutOfLexiconCase {
    std::string word;
    std::string phonemes;
};

TEST(TarnTtsOutOfLexiconTest, WordsAreReadFromStemsAndPiecesOrSpelled) {
    const TarnTtsG2p& g2p = testing::fixtureG2p();
    const std::vector<TarnTtsOutOfLexiconCase> cases = {
        // Endings chosen by the stem's last phone: "z" after "ɡ", "s" after "t", "ɪz" after "s"
        // and "ʃ".
        {"dogs'", ipa("dog") + "z"},
        {"cat's", ipa("cat") + "s"},
        {"cat\u2019s", ipa("cat") + "s"},
        {"Cat's", ipa("cat") + "s"},
        {"bus's", ipa("bus") + "\u026Az"},
        {"wishs", ipa("wish") + "\u026Az"},
        {"books", ipa("book") + "s"},
        // Capitals spelled: "ˌ" before every letter's first vowel but the last, which has "ˈ".
        {"ZQX", "z\u02CCi\u02D0kj\u02CCu\u02D0\u02C8\u025Bks"},
        // One letter, then a lexicon word (looked up as "Mail", then "mail").
        {"eMail", "\u02C8i\u02D0 " + ipa("mail")},
        {"XMLParser", "\u02CC\u025Bks\u02CC\u025Bm\u02C8\u025Bl " + ipa("parser")},
        // One piece: spelled.
        {"blorf", "b\u02CCi\u02D0\u02CC\u025Bl\u02CCo\u028A\u02CC\u0251\u02D0\u0279\u02C8\u025Bf"},
        // Capitals with an apostrophe are cut into pieces instead: "DO" spelled, "N'" one piece
        // spelled, "T" a letter.
        {"DON'T", "d\u02CCi\u02D0\u02C8o\u028A \u02C8\u025Bn t\u02C8i\u02D0"},
        // Pieces outside the lexicon are read the same way in turn.
        {"catZQX", ipa("cat") + " z\u02CCi\u02D0kj\u02CCu\u02D0\u02C8\u025Bks"},
        {"blorfCat", g2p.spellLetters("blorf") + " " + ipa("cat")},
        // Digits spell to nothing.
        {"42", ""},
        {"x2", "\u02C8\u025Bks "},
    };
    for (const auto& c : cases) EXPECT_EQ(g2p.oovPron(c.word), c.phonemes) << c.word;
}

TEST(TarnTtsOutOfLexiconTest, SpellingAndStressMarks) {
    const TarnTtsG2p& g2p = testing::fixtureG2p();
    EXPECT_EQ(g2p.spellLetters("A-b c"), "\u02CCe\u026Ab\u02CCi\u02D0s\u02C8i\u02D0");
    EXPECT_EQ(g2p.spellLetters("123"), "");
    // A letter without a name gives its mark alone.
    EXPECT_EQ(g2p.spellLetters("\u00E9a"), "\u02CC\u02C8e\u026A");
    const std::vector<std::vector<std::string>> marked = {
        // name, mark, result
        {"\u02C8e\u026A", "\u02CC", "\u02CCe\u026A"},
        {"d\u02C8\u028Cb\u0259lj\u02CCu\u02D0", "\u02C8", "d\u02C8\u028Cb\u0259lju\u02D0"},
        {"mm", "\u02CC", "\u02CCmm"},
        {"", "\u02C8", "\u02C8"},
    };
    for (const auto& c : marked) EXPECT_EQ(TarnTtsG2p::letterNameWithStress(c[0], c[1]), c[2]) << c[0];
}

TEST(TarnTtsOutOfLexiconTest, TheSEndingFollowsTheLastPhone) {
    const std::vector<TarnTtsOutOfLexiconCase> cases = {
        {"", ""},
        {"d\u0254\u0261", "d\u0254\u0261z"},
        {"k\u00E6t", "k\u00E6ts"},
        {"b\u028Cs", "b\u028Cs\u026Az"},
        {"w\u026A\u0283", "w\u026A\u0283\u026Az"},
        {"\u0279u\u02D0\u0292", "\u0279u\u02D0\u0292\u026Az"},
        {"k\u0251\u02D0z", "k\u0251\u02D0z\u026Az"},
        {"b\u00E6\u03B8", "b\u00E6\u03B8s"},
        {"k\u028Ap", "k\u028Aps"},
        {"l\u026Af", "l\u026Afs"},
        {"d\u026A\u0279", "d\u026A\u0279z"},
        {"s\u02C8i\u02D0", "s\u02C8i\u02D0z"},
    };
    for (const auto& c : cases) EXPECT_EQ(TarnTtsG2p::suffixS(c.word), c.phonemes) << c.word;
}

TEST(TarnTtsOutOfLexiconTest, CamelPartsCutWhereTheCaseChanges) {
    struct Parts {
        std::string word;
        std::vector<std::string> parts;
    };
    const std::vector<Parts> cases = {
        {"eMail", {"e", "Mail"}},
        {"XMLParser", {"XML", "Parser"}},
        {"camelCase", {"camel", "Case"}},
        {"ABC", {"ABC"}},
        {"lower", {"lower"}},
        {"x2", {"x", "2"}},
        {"McDonald", {"Mc", "Donald"}},
        {"iPhone", {"i", "Phone"}},
        {"O'Neil", {"O'", "Neil"}},
        {"DON'T", {"DO", "N'", "T"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(TarnTtsG2p::camelParts(c.word), c.parts) << c.word;
}

}  // namespace
}  // namespace aurivox
