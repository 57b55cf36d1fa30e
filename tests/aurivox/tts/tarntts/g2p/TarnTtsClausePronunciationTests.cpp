#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "aurivox/tts/tarntts/g2p/TarnTtsG2p.h"
#include "aurivox/tts/tarntts/g2p/TarnTtsG2pTestSupport.h"
#include "platform/foundation/FileIO.h"
#include "support/TempDir.h"

namespace aurivox {
namespace {

using Item = TarnTtsG2p::Item;
using testing::ipa;

// Pronunciations the fixture's hand-written rows and auxiliary file give.
const std::string recordVerb = "\u0279\u1D7Bk\u02C8o\u02D0\u0279d";   // ɹᵻkˈoːɹd
const std::string recordNoun = "\u0279\u02C8\u025Bk\u025Ad";            // ɹˈɛkɚd
const std::string recordMid = "\u0279\u025Bk\u02C8\u0254\u02D0\u0279d";  // ɹɛkˈɔːɹd
const std::string readPast = "\u0279\u02C8\u025Bd";                      // ɹˈɛd
const std::string dogsPause = "d\u02C8\u0254\u02D0\u0261z";              // dˈɔːɡz
const std::string dogsMid = "d\u02C8\u0251\u02D0\u0261z";                // dˈɑːɡz

// The units of a clause of space-separated words, none after a quote.
std::vector<std::string> clause(const std::string& words, const TarnTtsG2p& g2p = testing::fixtureG2p()) {
    std::vector<Item> items;
    std::istringstream in(words);
    for (std::string word; in >> word;) items.push_back(Item::word(word));
    return g2p.phonemizeClause(items, true, std::vector<bool>(items.size(), false));
}

using Units = std::vector<std::string>;

struct TarnTtsClausePronunciationCase {
    std::string words;
    Units units;
};

void expectClauses(const std::vector<TarnTtsClausePronunciationCase>& cases) {
    for (const auto& c : cases) EXPECT_EQ(clause(c.words), c.units) << c.words;
}

TEST(TarnTtsClausePronunciationTest, TheLongestAcceptablePhraseIsOneUnit) {
    expectClauses({
        // Only a final form: the phrase must end the clause.
        {"at last", {"\u0259tl\u02C8\u00E6st"}},
        {"at last we", {"\u00E6t", ipa("last"), ipa("we")}},
        // Only a start form with "$atend": the phrase must be the whole clause.
        {"of course", {"\u028Cvk\u02C8o\u02D0\u0279s"}},
        {"of course not", {ipa("of"), ipa("course"), ipa("not")}},
        // Three words, matched in any letter case.
        {"As Well As we", {"\u00E6zw\u02C8\u025Bl\u00E6z", ipa("we")}},
        // At the clause end without a final form: word by word, the last one in its final form.
        {"thank you", {ipa("thank") + " " + ipa("you")}},
        {"thank a", {ipa("thank"), "\u02C8e\u026A"}},
        // Before a vowel, before "ɹ", and with a capital.
        {"thank you all", {"\u03B8\u02C8\u00E6\u014Bkju\u02D0w", ipa("all")}},
        {"thank you right", {"\u03B8\u02C8\u00E6\u014Bkju\u02D0\u0279", ipa("right")}},
        {"thank you see", {"\u03B8\u02C8\u00E6\u014Bkju\u02D0", ipa("see")}},
        {"Thank you see", {"\u03B8\u02C8\u00E6\u014Bkj\u028A", ipa("see")}},
        // An entry without a form that is text is never taken.
        {"no one", {ipa("no"), testing::fixtureG2p().spellLetters("one")}},
    });
    // A quote inside the span keeps the words apart.
    const std::vector<Item> quoted{Item::word("thank"), Item::word("you"), Item::word("all")};
    EXPECT_EQ(testing::fixtureG2p().phonemizeClause(quoted, true, {false, true, false}),
              (Units{ipa("thank"), ipa("you"), ipa("all")}));
}

TEST(TarnTtsClausePronunciationTest, WithoutPhrasesNoneIsTried) {
    mirelo::testing::TempDir temp;
    const auto aux = temp / "aux.json";
    platform::foundation::FileIO::write(
        aux, R"({"phrases": {}, "homographs": {}, "flag_sets": {}, "letters": {}})");
    const TarnTtsG2p plain(testing::g2pFixtures() / "lexicon.tsv.zz", aux);
    EXPECT_EQ(plain.maxPhraseLength(), 1U);
    EXPECT_EQ(clause("at last", plain), (Units{"\u00E6t", ipa("last")}));
}

TEST(TarnTtsClausePronunciationTest, FunctionWordsChooseTheHomographReadingsAfterThem) {
    const TarnTtsG2p& g2p = testing::fixtureG2p();
    expectClauses({
        // "to" expects a verb in the next word only.
        {"to record", {ipa("to"), recordVerb}},
        {"to record record", {ipa("to"), recordVerb, recordMid}},
        {"record", {recordMid}},
        // "not" passes the expectation on.
        {"to not record", {ipa("to"), ipa("not"), recordVerb}},
        // "the" expects a noun, and takes its start form at the clause start.
        {"the record", {"\u00F0\u02C8i\u02D0", recordNoun}},
        // "had" expects the past tense in the next two words.
        {"had read it", {ipa("had"), readPast, "\u026At"}},
        {"had it read", {ipa("had"), "\u026At", readPast}},
        {"had it it read", {ipa("had"), "\u026At", "\u026At", ipa("read")}},
        // "he" expects a verb only in a word ending in "s".
        {"he lives", {ipa("he"), "l\u02C8\u026Avz"}},
        {"he live", {ipa("he"), ipa("live")}},
        // "i" is in "verbf": the pronoun "I" counts, a lone lower-case "i" does not.
        {"I record", {"a\u026A", recordVerb}},
        {"i record", {g2p.oovPron("i"), recordMid}},
        // Contractions count as their base forms.
        {"didn't record", {g2p.oovPron("didn't"), recordVerb}},
        {"they'll record", {g2p.oovPron("they'll"), recordVerb}},
        {"won't record", {g2p.oovPron("won't"), recordVerb}},
        {"can\u2019t record", {g2p.oovPron("can\u2019t"), recordVerb}},
        {"we've read", {g2p.oovPron("we've"), readPast}},
        {"it's read", {"\u026Ats", readPast}},
    });
}

TEST(TarnTtsClausePronunciationTest, APauseWordAfterTwoItemsBreaksTheStretch) {
    expectClauses({
        {"cats dogs and birds", {ipa("cats"), dogsPause, ipa("and"), ipa("birds")}},
        {"cats dogs which birds", {ipa("cats"), dogsPause, ipa("which"), ipa("birds")}},
        // One item since the clause began, or the pause word last: no break.
        {"dogs and birds", {dogsMid, ipa("and"), ipa("birds")}},
        {"cats dogs and", {ipa("cats"), dogsMid, ipa("and")}},
        // The pause word itself does not count: two more items are needed for the next break.
        {"cats dogs and dogs and birds", {ipa("cats"), dogsPause, ipa("and"), dogsMid, ipa("and"), ipa("birds")}},
    });
    // A quote resets the count.
    const std::vector<Item> items{Item::word("cats"), Item::word("dogs"), Item::word("and"), Item::word("birds")};
    EXPECT_EQ(testing::fixtureG2p().phonemizeClause(items, true, {false, true, false, false}),
              (Units{ipa("cats"), dogsMid, ipa("and"), ipa("birds")}));
}

TEST(TarnTtsClausePronunciationTest, VariantsFollowTheNextPhoneTheBreaksAndTheStress) {
    expectClauses({
        // The last unit takes its final form.
        {"a", {"\u02C8e\u026A"}},
        {"see the", {ipa("see"), "\u00F0\u02C8\u0259"}},
        // Unstressed before words without a primary stress; before a vowel with the row's
        // linking phone: "ɾ" in place of mid's last phone, or "ɹ" added.
        {"at him", {"\u0259t", "h\u026Am"}},
        {"at it", {"\u0259\u027E", "\u026At"}},
        {"there it", {"\u00F0\u0259\u0279", "\u026At"}},
        // A primary stress after it: the stressed forms.
        {"at home", {"\u00E6t", ipa("home")}},
        {"at all", {"\u00E6\u027E", ipa("all")}},
        {"there all", {"\u00F0\u025B\u0259\u0279", ipa("all")}},
        // Before "ɹ" the rvar form, before a vowel the vowel form, otherwise mid.
        {"far right", {"f\u02C8\u0251\u02D0\u0279\u0279", ipa("right")}},
        {"far all", {"f\u02C8\u0251\u02D0\u0279", ipa("all")}},
        {"far home", {"f\u02C8\u0251\u02D0", ipa("home")}},
        // The vowel form of "the" before a vowel, its start form only at the start.
        {"see the all", {ipa("see"), "\u00F0\u026A", ipa("all")}},
        {"see the home", {ipa("see"), "\u00F0\u0259", ipa("home")}},
        // Capitals: spelled unless listed in "allcaps" ("NATO" is listed in "abbrev" too).
        {"NASA", {ipa("NASA")}},
        {"NATO", {"\u02CC\u025Bn\u02CCe\u026At\u02CCi\u02D0\u02C8o\u028A"}},
        {"A", {"\u02C8e\u026A"}},
    });
}

TEST(TarnTtsClausePronunciationTest, CompoundsAreTheirLexiconWordOrTheirPartsRunTogether) {
    const TarnTtsG2p& g2p = testing::fixtureG2p();
    const auto hyph = [&](std::vector<std::string> parts, const std::optional<std::string>& next, bool stressed) {
        return g2p.selectHyph(parts, std::nullopt, false, true, next, false, stressed);
    };
    EXPECT_EQ(hyph({"well", "being"}, std::nullopt, false), "w\u02CC\u025Blb\u02C8i\u02D0\u026A\u014B");
    // Only the last part follows the context, without a start form.
    EXPECT_EQ(hyph({"well", "at"}, "\u026A", false), ipa("well") + "\u0259\u027E");
    EXPECT_EQ(hyph({"well", "at"}, "\u026A", true), ipa("well") + "\u00E6\u027E");
    EXPECT_EQ(hyph({"the", "the"}, "h", false), "\u00F0\u0259\u00F0\u0259");
    EXPECT_EQ(hyph({"go", "ZQX"}, std::nullopt, false), ipa("go") + "z\u02CCi\u02D0kj\u02CCu\u02D0\u02C8\u025Bks");
    EXPECT_EQ(hyph({"blorf", "go"}, std::nullopt, false), g2p.oovPron("blorf") + ipa("go"));
    // In a clause, the clause's stress decides.
    const std::vector<Item> items{Item::hyph({"well", "at"}), Item::word("it")};
    EXPECT_EQ(g2p.phonemizeClause(items, true, {false, false}), (Units{ipa("well") + "\u0259\u027E", "\u026At"}));
}

TEST(TarnTtsClausePronunciationTest, FirstPhoneSkipsTheStressMarks) {
    EXPECT_EQ(TarnTtsG2p::firstPhone("\u02C8\u02CCa\u026A"), "a");
    EXPECT_EQ(TarnTtsG2p::firstPhone("\u02C8"), std::nullopt);
    EXPECT_EQ(TarnTtsG2p::firstPhone(""), std::nullopt);
    // A literal is a unit as it is.
    const std::vector<Item> items{Item::word("at"), Item::literal("\u026Ax"), Item::word("go")};
    EXPECT_EQ(testing::fixtureG2p().phonemizeClause(items, true, {false, false, false}),
              (Units{"\u00E6\u027E", "\u026Ax", ipa("go")}));
}

}  // namespace
}  // namespace aurivox
