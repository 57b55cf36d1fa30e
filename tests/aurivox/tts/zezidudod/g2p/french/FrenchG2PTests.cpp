/*
 * Checks French text to phonemes, from tokens, acronyms and fixed phrases up to whole sentences
 * with elision, liaison and stress. FrenchG2P gets a small fixture lexicon and a scripted fallback
 * that records what it is asked. The phonology helpers are also called directly, to test
 * tokenizing, phrase matching and joining on their own. The last tests deal with the answers a
 * FrenchG2P keeps between calls: when a word is asked, what survives a failure, and how calls on
 * several threads share the results.
 */
#include <gtest/gtest.h>

#include <future>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "aurivox/tts/zezidudod/g2p/french/FrenchG2P.h"
#include "aurivox/tts/zezidudod/g2p/french/FrenchPhonology.h"

namespace aurivox {
namespace {

ZeziduDodLexicon fixtureLexicon() {
    ZeziduDodLexicon lexicon;
    lexicon.lower = {{"homme", "ɔm"},    {"dit", "di"},      {"il", "il"},       {"bonjour", "bɔ̃ʒuʁ"},
                     {"monde", "mɔ̃d"},   {"de", "də"},       {"les", "le"},      {"amis", "ami"},
                     {"héros", "eʁo"},   {"paris", "paʁi"},  {"va", "va"},       {"suis", "sɥi"},
                     {"dis", "di"},      {"moi", "mwa"},     {"chat", "ʃˈa"},    {"aujourd'hui", "oʒuʁdɥi"},
                     {"le", "lə"}};
    // A decoy: the "Paris" case expects "paʁˈi", so the result must come from the lowercase entry
    // and not from here.
    lexicon.caseSensitive = {{"Paris", "zzz"}};
    // Blocks liaison before "héros": "les amis" gains a "z" but "les héros" doesn't.
    lexicon.hAspireWords = {"héros"};
    return lexicon;
}

// A scripted fallback that records every word it is asked for.
struct ScriptedFallback {
    std::map<std::string, std::string> answers;
    std::string failOn;
    std::vector<std::string> calls;

    // The returned function points back at this struct, which must therefore outlive the FrenchG2P
    // using it. The tests declare it first, so it is destroyed last.
    FrenchG2P::Fallback function() {
        return [this](const std::string& word, const std::stop_token&) -> std::optional<std::string> {
            // Recorded before the throw below, so a failed request appears in calls as well.
            calls.push_back(word);
            if (word == failOn) throw std::runtime_error("fallback failed");
            const auto found = answers.find(word);
            if (found == answers.end()) return std::nullopt;
            return found->second;
        };
    }
};

struct FrenchG2PTextCase {
    const char* text;
    const char* phonemes;
};

class FrenchText : public ::testing::TestWithParam<FrenchG2PTextCase> {};

// A new FrenchG2P is made for each case, so no kept answer carries over. The fallback has no
// script here and answers nothing.
TEST_P(FrenchText, WithTheFixtureLexicon) {
    ScriptedFallback fallback;
    FrenchG2P g2p(fixtureLexicon(), fallback.function());
    EXPECT_EQ(g2p.phonemize(GetParam().text), GetParam().phonemes);
}

// The cases show stress depending on position. In "monde de monde" the little word stays
// unstressed as "də", but at the end of a group it takes the stress: "monde de" and "de, monde"
// both give "dˈə". In "SNCF" the letters are spelled with secondary stress, and the last one
// carries the main stress. An entry already marked, such as "chat", isn't marked twice.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrenchText,
    ::testing::Values(FrenchG2PTextCase{"L'homme, dit-il.", "lˈɔm, dˈiil."}, FrenchG2PTextCase{"SNCF", "ˌɛsˌɛnsˌeˈɛf"},
                    FrenchG2PTextCase{"B", "bˈe"}, FrenchG2PTextCase{"L' homme", "ˈɛl ˈɔm"}, FrenchG2PTextCase{"Tout le monde", "tulmˈɔ̃d"},
                    FrenchG2PTextCase{"monde de monde", "mˈɔ̃d də mˈɔ̃d"}, FrenchG2PTextCase{"monde de", "mˈɔ̃d dˈə"},
                    FrenchG2PTextCase{"de, monde", "dˈə, mˈɔ̃d"}, FrenchG2PTextCase{"jusqu'", "ʒysk"}, FrenchG2PTextCase{"l' monde", "l mˈɔ̃d"},
                    FrenchG2PTextCase{"puisqu'il dit", "pyiskil dˈi"}, FrenchG2PTextCase{"puisqu'il", "pyiskˈil"}, FrenchG2PTextCase{"va-t-il", "vˈatil"}, FrenchG2PTextCase{"suis-je", "sɥˈiʒ"},
                    FrenchG2PTextCase{"dis-moi", "dˈimwˌa"}, FrenchG2PTextCase{"Bonjour , monde", "bɔ̃ʒˈuʁ , mˈɔ̃d"},
                    FrenchG2PTextCase{"Bonjour, monde", "bɔ̃ʒˈuʁ, mˈɔ̃d"}, FrenchG2PTextCase{"les amis", "lez amˈi"},
                    FrenchG2PTextCase{"les héros", "le eʁˈo"}, FrenchG2PTextCase{"Paris", "paʁˈi"}, FrenchG2PTextCase{"chat", "ʃˈa"},
                    FrenchG2PTextCase{"aujourd'hui", "oʒuʁdɥˈi"}, FrenchG2PTextCase{"est-ce que", "ɛs kə"}, FrenchG2PTextCase{"", ""},
                    FrenchG2PTextCase{"  \n ", ""}, FrenchG2PTextCase{"«monde»", "“mˈɔ̃d”"}, FrenchG2PTextCase{"monde 12_ monde", "mˈɔ̃d mˈɔ̃d"},
                    // fixed citation forms, with their liaison
                    FrenchG2PTextCase{"six amis", "sˈiz amˈi"}, FrenchG2PTextCase{"un homme", "œ̃n ˈɔm"}, FrenchG2PTextCase{"pays", "pɛˈi"},
                    FrenchG2PTextCase{"ces amis", "sez amˈi"}));

TEST(FrenchTokens, WordsKeepInnerApostrophesAndHyphensAndCarryTheSpace) {
    const auto tokens = FrenchPhonology::tokenize("L'homme, dit-il.");
    // Fatal, because the loop indexes the expected list by token position.
    ASSERT_EQ(tokens.size(), 4u);
    const std::vector<std::tuple<std::string, bool, bool>> expected{
        {"L'homme", true, false}, {",", false, false}, {"dit-il", true, true}, {".", false, false}};
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        EXPECT_EQ(tokens[i].text, std::get<0>(expected[i]));
        EXPECT_EQ(tokens[i].isWord, std::get<1>(expected[i]));
        EXPECT_EQ(tokens[i].spaceBefore, std::get<2>(expected[i]));
    }
    // The digit and underscore vanish, "l'" keeps its final apostrophe, and a hyphen with no word
    // before it becomes a mark of its own.
    const auto dropped = FrenchPhonology::tokenize("a 3_b l' -c");
    ASSERT_EQ(dropped.size(), 5u);
    EXPECT_EQ(dropped[1].text, "b");
    EXPECT_TRUE(dropped[1].spaceBefore);  // the space before the digit carries over
    EXPECT_EQ(dropped[2].text, "l'");
    EXPECT_EQ(dropped[3].text, "-");
    EXPECT_EQ(dropped[4].text, "c");
    EXPECT_FALSE(dropped[4].spaceBefore);
}

TEST(FrenchAcronyms, UpperCaseRunsWithoutVowels) {
    // Five consonants still pass and six don't. "Y" and "É" count as vowels, and the elided "L'"
    // is accepted in spite of its apostrophe.
    for (const char* yes : {"SNCF", "B", "L'", "BCDFG"}) EXPECT_TRUE(FrenchPhonology::isSpelledAcronym(yes)) << yes;
    for (const char* no : {"ONU", "A", "Y", "ABCDEF", "BCDFGH", "Sncf", "É", "12"})
        EXPECT_FALSE(FrenchPhonology::isSpelledAcronym(no)) << no;
    EXPECT_EQ(FrenchPhonology::spell(""), "");
}

TEST(FrenchPhrases, OnlyWholePhrasesOfWords) {
    // These are the first two words of the known phrase "tout le monde"; a beginning alone isn't
    // enough.
    EXPECT_FALSE(FrenchPhonology::matchPhrase(FrenchPhonology::tokenize("tout le"), 0));
    // Matching starts at the given index, here past the "x", and ignores the capital. The token
    // count tells the caller how far to move on.
    const auto match = FrenchPhonology::matchPhrase(FrenchPhonology::tokenize("x Parce que"), 1);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->tokenCount, 2u);
    EXPECT_EQ(match->phonemes, "paʁskˌə");
}

TEST(FrenchJoin, SpacesFollowTheInput) {
    using Part = FrenchPhonology::Part;
    // The last field of a part asks for a space before it. An empty word prints nothing but hands
    // its space on, so the full stop, which asked for none, comes out as " .".
    EXPECT_EQ(FrenchPhonology::join({Part{true, "a", false}, Part{false, ",", false}, Part{true, "b", false},
                                     Part{true, "", true}, Part{false, ".", false}}),
              "a,b .");
}

TEST(FrenchFallback, AsksOncePerWordAndNeverForWholeApostropheWords) {
    ScriptedFallback fallback;
    fallback.answers = {{"zorg", "zɔʁɡ"}, {"blub", "blyb"}};
    FrenchG2P g2p(fixtureLexicon(), fallback.function());
    // The word is cut at the apostrophe and its pieces are asked in order. They are joined without
    // a space, and just the last one is stressed.
    EXPECT_EQ(g2p.phonemize("zorg'blub"), "zɔʁɡblˈyb");
    EXPECT_EQ(fallback.calls, (std::vector<std::string>{"zorg", "blub"}));
    EXPECT_EQ(g2p.phonemize("zorg, zorg"), "zˈɔʁɡ, zˈɔʁɡ");
    // Still two: the earlier answer for "zorg" served both occurrences in the second call.
    EXPECT_EQ(fallback.calls.size(), 2u);
}

TEST(FrenchFallback, AnEmptyAnswerSilencesTheWordForGood) {
    ScriptedFallback fallback;
    FrenchG2P g2p(fixtureLexicon(), fallback.function());
    EXPECT_EQ(g2p.phonemize("bonjour qwxz monde"), "bɔ̃ʒˈuʁ mˈɔ̃d");
    EXPECT_EQ(g2p.phonemize("qwxz"), "");
    // The missing answer is kept like a real one, so the second call doesn't ask again.
    EXPECT_EQ(fallback.calls, std::vector<std::string>{"qwxz"});
}

TEST(FrenchFallback, AFailureKeepsTheAnswersBeforeIt) {
    ScriptedFallback fallback;
    fallback.answers = {{"alpha", "alfa"}};
    fallback.failOn = "beta";
    FrenchG2P g2p(fixtureLexicon(), fallback.function());
    EXPECT_THROW(g2p.phonemize("alpha beta"), std::runtime_error);
    fallback.failOn.clear();
    EXPECT_EQ(g2p.phonemize("alpha"), "alfˈa");
    // "alpha" appears once: its answer was stored before "beta" threw, and the later call reused
    // it.
    EXPECT_EQ(fallback.calls, (std::vector<std::string>{"alpha", "beta"}));
}

TEST(FrenchFallback, OtherCallsRunWhileTheFallbackWaits) {
    FrenchG2P* self = nullptr;
    std::string inner;
    FrenchG2P g2p(fixtureLexicon(), [&](const std::string&, const std::stop_token&) -> std::optional<std::string> {
        // Another thread uses the same object while this one waits in get(). If phonemize held a
        // lock during the fallback, the two would wait for each other and the test would hang.
        inner = std::async(std::launch::async, [&] { return self->phonemize("bonjour"); }).get();
        return "zɔʁɡ";
    });
    // The function is created before g2p exists, so it reaches the object through this pointer,
    // which must be set before the first phonemize.
    self = &g2p;
    EXPECT_EQ(g2p.phonemize("zorg"), "zˈɔʁɡ");
    EXPECT_EQ(inner, "bɔ̃ʒˈuʁ");
}

TEST(FrenchFallback, AnAnswerKeptByAnotherCallMeanwhileIsUsed) {
    // While "qwxz" is asked (and gets nothing), another call asks for "zorg": the first call
    // finds that answer kept and uses it, without asking again.
    FrenchG2P* self = nullptr;
    std::vector<std::string> calls;
    FrenchG2P g2p(fixtureLexicon(), [&](const std::string& word, const std::stop_token&) -> std::optional<std::string> {
        calls.push_back(word);
        // Answers the nested call directly; without this branch the nested call would start
        // another one.
        if (word == "zorg") return "zɔʁɡ";
        // The outer thread is blocked in get() while the nested call appends to calls, so the
        // vector is never written by two threads at once.
        std::async(std::launch::async, [&] { return self->phonemize("zorg"); }).get();
        return std::nullopt;
    });
    self = &g2p;
    EXPECT_EQ(g2p.phonemize("qwxz zorg"), "zˈɔʁɡ");
    // "zorg" is listed once, asked by the nested call. The outer call must look for kept answers
    // again after each wait, not just at its start.
    EXPECT_EQ(calls, (std::vector<std::string>{"qwxz", "zorg"}));
}

}  // namespace
}  // namespace aurivox
