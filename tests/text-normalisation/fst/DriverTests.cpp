#include "fst/driver/normalize.h"
#include "fst/languages.h"
#include "text-normalisation/fst/openfst/TestGrammars.h"

#include <gtest/gtest.h>

namespace {

using veve::fst::driver::normalize;
using veve::fst::driver::post_process_punct;
using veve::testing::string_map;

// The rendering of tokens { name: "x" }.
std::string rendered_name(const std::string& x) { return " tokens { name: \"" + x + "\"  } "; }
std::string tagged_name(const std::string& x) { return "tokens { name: \"" + x + "\" } "; }

TEST(DriverNormalize, SpeaksTheEnglishGrammarsWorkedExamples) {
    EXPECT_EQ(veve::fst::en::normalize("12 km"), "twelve kilometers");
    EXPECT_EQ(veve::fst::en::normalize("(5)"), "(five)");
    EXPECT_EQ(veve::fst::en::normalize("He ran 1.5 km, then 3 more."), "He ran one point five kilometers, then three more.");
    // Quotes are name tokens of their own, spoken as written and spaced as in the input.
    EXPECT_EQ(veve::fst::en::normalize("\"Hi,\" she said; it's 5%."), "\"Hi,\" she said; it's five percent.");
}

TEST(DriverNormalize, ReturnsUnreadTextByteForByte) {
    const auto classify = string_map({{"a", tagged_name("a")}});
    const auto verbalize = string_map({{rendered_name("a"), "A"}});
    EXPECT_EQ(normalize(classify, verbalize, nullptr, "  b  ", " "), "  b  ");
    EXPECT_EQ(normalize(classify, verbalize, nullptr, "a", " "), "A");
}

TEST(DriverNormalize, ATokenNoRenderingVerbalisesVanishes) {
    const auto classify = string_map({{"a x b", tagged_name("a") + "tokens { odd: \"x\" } " + tagged_name("b")}});
    const auto verbalize = string_map({{rendered_name("a"), "a"}, {rendered_name("b"), "b"}});
    EXPECT_EQ(normalize(classify, verbalize, nullptr, "a x b", " "), "a b");
}

TEST(DriverNormalize, TriesRenderingsInOrderUntilOneVerbalises) {
    const auto classify = string_map({{"m", "tokens { m { a: \"1\" b: \"2\" } } "}});
    // Only the second ordering (b before a) is read.
    const auto verbalize = string_map({{" tokens {  m { b: \"2\" a: \"1\"  }  } ", "two one"}});
    EXPECT_EQ(normalize(classify, verbalize, nullptr, "m", " "), "two one");
}

TEST(DriverNormalize, JoinsCollapsesTrimsAndPolishes) {
    const auto classify = string_map({{"abc", tagged_name("a") + tagged_name("b") + tagged_name("c")}});
    const auto verbalize = string_map({{rendered_name("a"), "\tx"}, {rendered_name("b"), "y\t\ty"}, {rendered_name("c"), "  z\n"}});
    // Tabs inside survive the collapsing of spaces; at the ends they are trimmed.
    EXPECT_EQ(normalize(classify, verbalize, nullptr, "abc", " "), "x y\t\ty z");
    // The empty joiner puts the spoken forms side by side.
    EXPECT_EQ(normalize(classify, verbalize, nullptr, "abc", ""), "xy\t\ty z");
    const auto post = string_map({{"x y\t\ty z", "polished"}});
    EXPECT_EQ(normalize(classify, verbalize, &post, "abc", " "), "polished");
    // A post grammar without a result leaves the text as it was.
    const auto silent = string_map({{"other", "nothing"}});
    EXPECT_EQ(normalize(classify, verbalize, &silent, "abc", " "), "x y\t\ty z");
}

TEST(DriverNormalize, NoReadableTokenGivesTheEmptyText) {
    const auto classify = string_map({{"q", "!!!"}});
    const auto verbalize = string_map({{rendered_name("q"), "q"}});
    EXPECT_EQ(normalize(classify, verbalize, nullptr, "q", " "), "");
}

TEST(DriverNormalize, DetachesPunctuationThenRestoresTheInputsSpacing) {
    const auto classify = string_map({{"a , b", tagged_name("a") + tagged_name(",") + tagged_name("b")},
                                      {"a, b", tagged_name("a") + tagged_name(",") + tagged_name("b")}});
    const auto verbalize =
        string_map({{rendered_name("a"), "a"}, {rendered_name(","), ","}, {rendered_name("b"), "b"}});
    EXPECT_EQ(normalize(classify, verbalize, nullptr, "a , b", " "), "a , b");
    EXPECT_EQ(normalize(classify, verbalize, nullptr, "a, b", " "), "a, b");
}

TEST(PostProcessPunct, MatchesTheSpacingAroundMarks) {
    struct Case {
        const char* input;
        const char* text;
        const char* expected;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"a , b", "a, b", "a , b"},
             {"(5)", "( five )", "(five)"},
             {"x", "a ( b", "a ( b"},                         // a mark the input lacks is left alone
             {"``hi''", "\" hi ' '", "\"hi''"},             // two backquotes count as a double quote
             {"he said `` yes", "he said \" yes", "he said \" yes"},
             {"a.b", "a . b", "a.b"},
             {"a.\nb", "a . b", "a. b"},                    // a line break counts as a space
             {"", "", ""},
         }) {
        EXPECT_EQ(post_process_punct(c.input, c.text), c.expected) << c.input << " | " << c.text;
    }
}

}  // namespace
