#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aurivox/tts/tarntts/g2p/TarnTtsG2p.h"
#include "aurivox/tts/tarntts/g2p/TarnTtsG2pTestSupport.h"

namespace aurivox {
namespace {

using testing::ipa;

// What a glued "." and "!" say.
const std::string dot = "d\u02C8\u0251\u02D0t";
const std::string exclamation = "\u02C8\u025Bkskl\u0259m\u02CCe\u026A\u0283\u0259n";

struct TarnTtsTextPhonemisationCase {
    std::string text;
    std::string phonemes;
};

TEST(TarnTtsTextPhonemisationTest, TextBecomesOneLineOfClauses) {
    const TarnTtsG2p& g2p = testing::fixtureG2p();
    const std::vector<TarnTtsTextPhonemisationCase> cases = {
        {"Hello, world.", ipa("hello") + ", " + ipa("world") + "."},
        // The next clause follows a period directly.
        {"Go. Stop!", ipa("go") + "." + ipa("stop") + "!"},
        {"  hello   world  ", ipa("hello") + " " + ipa("world")},
        // An ellipsis ends a clause and writes nothing.
        {"Go...", ipa("go")},
        {"Go\u2026 stop", ipa("go") + ipa("stop")},
        // Glued between words, a period is spoken and an exclamation mark too.
        {"file.txt", ipa("file") + " " + dot + " " + g2p.spellLetters("txt")},
        {"Hey!You", ipa("hey") + " " + exclamation + " " + ipa("you")},
        // A glued comma keeps one clause; a glued question mark ends it without a mark. "a" ends
        // the clause there and takes its final form.
        {"a,b", "\u0250 " + g2p.spellLetters("b")},
        {"a?b", "\u02C8e\u026A" + g2p.spellLetters("b")},
        // A mark glued between a word and another mark is glued too.
        {"wow!!", ipa("wow") + " " + exclamation + "!"},
        {"wow!?", ipa("wow") + " " + exclamation + "?"},
        {"go..", ipa("go") + " " + dot + "."},
        // One compound; with spaces the hyphen is dropped.
        {"well-known", ipa("well") + ipa("known")},
        {"well - known", ipa("well") + " " + ipa("known")},
        {"well-being", "w\u02CC\u025Blb\u02C8i\u02D0\u026A\u014B"},
        // "co" is an abbreviation of the normaliser.
        {"co-op", ipa("company") + ipa("op")},
        {"?!", "?!"},
        {"", ""},
        {" -/&# ", ""},
        // Non-ASCII letters are words of one scalar; "é" has no letter name, only its mark.
        {"caf\u00E9", g2p.spellLetters("caf") + " \u02C8"},
        {"Dr. Lane", ipa("doctor") + "." + ipa("lane")},
        {"Mr. Lane", ipa("mister") + "." + ipa("lane")},
        // Dashes end a clause as a semicolon.
        {"hello\u2014world", ipa("hello") + "; " + ipa("world")},
        {"hello \u2013 world; go: stop", ipa("hello") + "; " + ipa("world") + "; " + ipa("go") + ": " + ipa("stop")},
        // A quote before "no" sets a break after "dogs", which takes its pause form; no mark is
        // written.
        {"cats dogs \"no\"", ipa("cats") + " d\u02C8\u0254\u02D0\u0261z " + ipa("no")},
        // A bracket at the clause's start breaks nothing; one after a word breaks before the next.
        {"(dogs) birds", "d\u02C8\u0254\u02D0\u0261z " + ipa("birds")},
        {"cats (dogs) birds", ipa("cats") + " d\u02C8\u0254\u02D0\u0261z " + ipa("birds")},
    };
    for (const auto& c : cases) EXPECT_EQ(g2p.phonemize(c.text), c.phonemes) << c.text;
}

TEST(TarnTtsTextPhonemisationTest, RawTokensAreWordsNumbersAndSingleScalars) {
    using Token = TarnTtsG2p::RawToken;
    const auto tokens = TarnTtsG2p::rawTokens(" it's 42nd\t'x-y' caf\u00E9\u2014\u00E9\n\u0663\u0664");
    const std::vector<Token> expected = {
        {"it's", 1, 5},  {"42", 6, 8},      {"nd", 8, 10},    {"'", 11, 12}, {"x", 12, 13},   {"-", 13, 14},
        {"y'", 14, 16},  {"caf", 17, 20},   {"\u00E9", 20, 21}, {"\u2014", 21, 22}, {"\u00E9", 22, 23},
        {"\u0663\u0664", 24, 26},
    };
    EXPECT_EQ(tokens, expected);
}

}  // namespace
}  // namespace aurivox
