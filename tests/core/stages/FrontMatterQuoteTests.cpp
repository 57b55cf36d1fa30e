/*
 * Checks front matter quoting in both directions. One test covers writing text as a double-quoted
 * value, the next covers finding such values in a line with their positions, and the last joins
 * the two: what was quoted must be found again in the form that stored() gives.
 */
#include <gtest/gtest.h>

#include "core/stages/FrontMatterQuote.h"

using namespace mirelo;

namespace {

using Quoted = FrontMatterQuote::Quoted;

TEST(FrontMatterQuote, EscapesQuotesAndBackslashesAndFoldsLineFeeds) {
    struct Case {
        const char* text;
        const char* quoted;
    };
    const Case cases[] = {
        {"", "\"\""},
        {"Weekly sync", "\"Weekly sync\""},
        {"Dana \"DJ\" Smith", "\"Dana \\\"DJ\\\" Smith\""},
        {"C:\\notes", "\"C:\\\\notes\""},
        {"\\\"", "\"\\\\\\\"\""},
        {"two\nlines\n", "\"two lines \""},
        {"O'Brien \u2014 caf\u00e9", "\"O'Brien \u2014 caf\u00e9\""},
    };
    for (const auto& c : cases) EXPECT_EQ(FrontMatterQuote::quoted(c.text), c.quoted) << c.text;
}

TEST(FrontMatterQuote, FindsQuotedValuesAndReadsTheEscapesBack) {
    // Positions are half-open and take in both quotes: the first quote stands at 11, A at 12, the
    // closing quote at 13, so the end is 14.
    EXPECT_EQ(FrontMatterQuote::quotedStrings("speakers: [\"A\", \"B \\\"b\\\"\", \"C\\\\\"]"),
              (std::vector<Quoted>{{11, 14, "A"}, {16, 25, "B \"b\""}, {27, 32, "C\\"}}));
    EXPECT_EQ(FrontMatterQuote::quotedStrings("k: \"a\\nb\""), (std::vector<Quoted>{{3, 9, "a\\nb"}}));
    EXPECT_EQ(FrontMatterQuote::quotedStrings("k: \"open"), std::vector<Quoted>{});
    EXPECT_EQ(FrontMatterQuote::quotedStrings("k: \"a\" \"b"), (std::vector<Quoted>{{3, 6, "a"}}));
    EXPECT_EQ(FrontMatterQuote::quotedStrings("no quotes"), std::vector<Quoted>{});
    EXPECT_EQ(FrontMatterQuote::quotedStrings("\"\""), (std::vector<Quoted>{{0, 2, ""}}));
}

TEST(FrontMatterQuote, WhatIsQuotedReadsBackAsStored) {
    const char* texts[] = {"", "plain", "Dana \"DJ\" Smith", "back\\slash\\", "\"", "\\", "a\nb", "x\\\"y"};
    for (const char* text : texts) {
        const std::string line = "speakers: [" + FrontMatterQuote::quoted(text) + ", " + FrontMatterQuote::quoted("z") + "]";
        const auto found = FrontMatterQuote::quotedStrings(line);
        ASSERT_EQ(found.size(), 2u) << line;
        // The comparison is with stored(text), not the text, because a line feed becomes a space:
        // "a\nb" reads back as "a b".
        EXPECT_EQ(found[0].value, FrontMatterQuote::stored(text)) << line;
        EXPECT_EQ(found[1].value, "z") << line;
    }
}

}  // namespace
