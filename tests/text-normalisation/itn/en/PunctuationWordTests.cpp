// Spoken punctuation names and the letter-number and number-mark word forms.

#include "../../en/SpanCase.h"

#include "itn/en/punctuation.h"
#include "itn/en/word.h"

namespace veve::itn::en {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// Checks two small one-span readers: punctuation::parse, which turns a spoken name into its mark,
// and word::parse, which joins single letters to a number or sets a mark apart from a number word.
// Each has its own table, and the name list is also checked for size and ends.
class SpokenPunctuationTable : public veve::testing::SpanTable {};

TEST_P(SpokenPunctuationTable, WritesTheSpan) { EXPECT_EQ(punctuation::parse(GetParam().span), GetParam().spoken); }

// The whole span must be a name, so "question mark please" declines; case and outer blanks do not
// matter.
INSTANTIATE_TEST_SUITE_P(English, SpokenPunctuationTable, ::testing::Values(
    SpanCase{"exclamation point", "!"}, SpanCase{"exclamation mark", "!"}, SpanCase{"dot", "."},
    SpanCase{"period", "."}, SpanCase{"ellipsis", "..."}, SpanCase{"Question Mark", "?"},
    SpanCase{"question mark please", DECLINED}, SpanCase{"open parenthesis", "("}, SpanCase{"right brace", "}"},
    SpanCase{"double quote", "\""}, SpanCase{"back slash", "\\"}, SpanCase{"pipe", "|"},
    SpanCase{"  percent ", "%"}, SpanCase{"at sign", "@"}, SpanCase{"slash", "/"}, SpanCase{"", DECLINED}));

TEST(EnglishSpokenPunctuation, HoldsThirtyEightNamesInOrder) {
    // Fatal, so that front() and back() are not reached with a wrong list.
    ASSERT_EQ(punctuation::PUNCTUATION->size(), 38u);
    EXPECT_EQ(punctuation::PUNCTUATION->front().first, "exclamation point");
    EXPECT_EQ(punctuation::PUNCTUATION->back().first, "slash");
}

class SpokenWordTable : public veve::testing::SpanTable {};

TEST_P(SpokenWordTable, WritesTheSpan) { EXPECT_EQ(word::parse(GetParam().span), GetParam().spoken); }

// Letters keep their case and lose their spaces: "A B one" is "AB1". Only one number word may
// follow them, so "b twenty one" declines. Before "." or "," the number becomes digits, but
// "Twelve!" and "zero?" keep the word and only gain a space.
INSTANTIATE_TEST_SUITE_P(English, SpokenWordTable, ::testing::Values(
    SpanCase{"b twelve", "b12"}, SpanCase{"A B one", "AB1"}, SpanCase{"x y z nine", "xyz9"},
    SpanCase{"bb twelve", DECLINED}, SpanCase{"b twenty one", DECLINED}, SpanCase{"five.", "5 ."},
    SpanCase{"twenty one,", "21 ,"}, SpanCase{"Twelve!", "Twelve !"}, SpanCase{"zero?", "zero ?"},
    SpanCase{".", DECLINED}, SpanCase{"hello.", DECLINED}, SpanCase{"hello", DECLINED}, SpanCase{"", DECLINED}));

}  // namespace
}  // namespace veve::itn::en
