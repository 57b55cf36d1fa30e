#include "pretokenize.h"
#include "sentence.h"
#include "text.h"
#include "unspaced_tokens.h"

#include <gtest/gtest.h>

namespace veve {
namespace {

// Tokens joined by "|", each written after its separator.
std::string render(const std::vector<Pretoken>& tokens) {
    std::string out;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (i > 0) out += "|";
        out += tokens[i].separator;
        out += tokens[i].text;
    }
    return out;
}

TEST(Pretokenize, CutsWordsAtMarks) {
    struct Case {
        const char* text;
        const char* tokens;
    };
    const Case cases[] = {
        {"hello world", "hello| world"},
        // Edge marks at both ends of a word stand apart, each on its own.
        {"\"Hi,\" she said.", "\"|Hi|,|\"| she| said|."},
        {"(5)", "(|5|)"},
        {"[x]{y}", "[|x|]|{|y|}"},
        {"?x?", "?|x|?"},
        {"`tick`", "`|tick|`"},
        {"a;", "a|;"},
        {"end:", "end|:"},
        // Full stops, commas and colons inside a word stay in it.
        {"3.5 1,000 10:30 a.b.", "3.5| 1,000| 10:30| a.b|."},
        // Inner split marks stand apart; the stretches between them are tokens.
        {"it's", "it|'|s"},
        {"'quoted'", "'|quoted|'"},
        {"1990\u20132000", "1990|\u2013|2000"},
        {"\u00A75", "\u00A7|5"},
        {"a(b)c", "a|(|b|)|c"},
        {"x!y?z", "x|!|y|?|z"},
        // An apostrophe is no edge mark, so it stays a split mark at the end of a word.
        {"dogs'", "dogs|'"},
        // A word of edge marks only: each of them a token.
        {"...!?", ".|.|.|!|?"},
        {"a \"\" b", "a| \"|\"| b"},
        // Other punctuation stays inside the word.
        {"e-mail x@y.z #1 50%", "e-mail| x@y.z| #1| 50%"},
    };
    for (const auto& c : cases) EXPECT_EQ(render(pretokenize(c.text)), c.tokens) << c.text;
}

TEST(Pretokenize, SplitsAtEveryUnicodeWhiteSpace) {
    EXPECT_EQ(render(pretokenize("a\u00A0b\u2003c\u3000d\u202Fe\u0085f\u1680g\u2028h\u205Fi\tj\r\nk")),
              "a| b| c| d| e| f| g| h| i| j| k");
    // A zero-width space is no white space.
    EXPECT_EQ(render(pretokenize("a\u200Bb")), "a\u200Bb");
    EXPECT_TRUE(pretokenize("").empty());
}

TEST(SplitUnspaced, MakesEveryCharacterOfUnspacedWritingATokenOfItsOwn) {
    struct Case {
        const char* text;
        const char* tokens;
    };
    const Case cases[] = {
        // Han characters, kana and full-width marks stand alone; the runs between them stay whole.
        {"2024年3月3日团队花了¥1,250", "2024|年|3|月|3|日|团|队|花|了|¥1,250"},
        {"買って10:30に", "買|っ|て|10:30|に"},
        {"3 km电缆，好", "3| km|电|缆|，|好"},
        // The first piece of a word keeps its separator; text without such characters is unchanged.
        {"x 第7位", "x| 第|7|位"},
        {"hello world 3.5", "hello| world| 3.5"},
    };
    for (const Case& c : cases) EXPECT_EQ(render(split_unspaced(pretokenize(c.text))), c.tokens) << c.text;
}

// The one-pass cut of writing without spaces gives what cutting the words and then splitting
// their unspaced characters gives, over texts mixing ASCII, the marks that stand apart, white
// space (the ideographic space too), kana, ideographs, full-width forms, characters of four
// bytes and other characters beyond ASCII that are neither.
TEST(PretokenizeUnspaced, CutsAsSplittingThePretokensDoes) {
    const char* const pieces[] = {"a",  "Z",  "7",  "12", ".",  ",",  ":",  "!",  "?",  "(",  ")",  "[",  "]",
                                  "{",  "}",  "\"", "'",  "`",  "-",  "/",  "%",  " ",  "  ", "\t", "\n",
                                  "\u3000", "\u00A7", "\u2013", "\u2014", "\u00E9", "\u0939", "\u3001",
                                  "\u3002", "\u3042", "\u30AB", "\u4E00", "\u5E74", "\uFF0C", "\uFF11",
                                  "\uFFE5", "\u2FFF", "\u3100", "\uAC00", "\U00020000", "\U0001F600", "\u00A5"};
    uint32_t state = 142;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int round = 0; round < 4000; ++round) {
        std::string text;
        const size_t count = 1 + next() % 12;
        for (size_t i = 0; i < count; ++i) text += pieces[next() % std::size(pieces)];
        const std::string trimmed = text::trim(text);
        ASSERT_EQ(render(pretokenize_unspaced_well_formed(trimmed)), render(split_unspaced(pretokenize_well_formed(trimmed))))
            << trimmed;
    }
}

TEST(PushDetokenized, PutsASpaceAfterAClosingMarkBeforeALetterOrDigit) {
    struct Case {
        const char* out;
        const char* separator;
        const char* piece;
        const char* expected;
    };
    const Case cases[] = {
        {"", "", "a", "a"},
        {"a", " ", "b", "a b"},
        {"a)", "", "b", "a) b"},
        {"a!", "", "5", "a! 5"},
        {"a?", "", "Z", "a? Z"},
        {"a]", "", "b", "a] b"},
        {"a}", "", "b", "a} b"},
        {"1990\u2013", "", "2000", "1990\u2013 2000"},
        {"a)", "", "\u00E9", "a)\u00E9"},  // not an ASCII letter
        {"a)", "", "(", "a)("},
        {"a.", "", "b", "a.b"},     // not a closing mark
        {"a(", "", "b", "a(b"},
        {"a)", " ", "b", "a) b"},  // the separator itself, no second space
        {"a)", "", "", "a)"},
    };
    for (const auto& c : cases) {
        std::string out = c.out;
        push_detokenized(out, c.separator, c.piece);
        EXPECT_EQ(out, c.expected) << c.out << " + " << c.piece;
    }
}

TEST(Rebuild, AnUnchangedTextComesBackWithWhiteSpaceCollapsed) {
    struct Case {
        const char* text;
        const char* rebuilt;
    };
    const Case cases[] = {
        {"  a   b\t\tc ", "a b c"},
        {"a\u00A0\u3000b", "a b"},
        {"(5)", "(5)"},
        {"it's", "it's"},
        {"\"Hi,\" she said.", "\"Hi,\" she said."},
        {"(a)b", "(a) b"},
        {")a", ") a"},
        {"x!y", "x! y"},
        {"a?b", "a? b"},
        {"[x]y", "[x] y"},
        {"1990\u20132000", "1990\u2013 2000"},
        {"a}{b", "a}{b"},
        {"x)\u00E9", "x)\u00E9"},
        {"...!?", "...!?"},
        {"\u00A75", "\u00A75"},
    };
    const ParserRegistry nothing;
    for (const auto& c : cases) {
        EXPECT_EQ(normalize_sentence(c.text, nothing), c.rebuilt) << c.text;
        EXPECT_EQ(tn_normalize_sentence(c.text, nothing), c.rebuilt) << c.text;
        EXPECT_EQ(normalize_sentence_lang(c.text, "de", nothing), c.rebuilt) << c.text;
        EXPECT_EQ(tn_normalize_sentence_lang(c.text, "zh", nothing), c.rebuilt) << c.text;
    }
}

}  // namespace
}  // namespace veve
