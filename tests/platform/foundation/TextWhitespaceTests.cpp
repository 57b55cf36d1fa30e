/*
 * Pins down which scalars count as horizontal whitespace and how trimming uses them: spaces and
 * tabs go from both ends, while line breaks stay and shield what lies behind them.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Text.h"

using namespace platform::foundation;

namespace {

TEST(TextWhitespace, HorizontalWhitespaceLeavesLineBreaksAlone) {
    EXPECT_TRUE(Text::isHorizontalWhitespace(U' '));
    EXPECT_TRUE(Text::isHorizontalWhitespace(U'\t'));
    EXPECT_TRUE(Text::isHorizontalWhitespace(U'\u00a0'));  // no-break space
    EXPECT_TRUE(Text::isHorizontalWhitespace(U'\u3000'));  // ideographic space
    for (const char32_t c : {U'\n', U'\r', U'\v', U'\f', U'\u0085', U'\u2028', U'\u2029', U'x'})
        EXPECT_FALSE(Text::isHorizontalWhitespace(c)) << static_cast<unsigned>(c);
}

TEST(TextWhitespace, TrimmedHorizontalWhitespace) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"", ""},
        {" \t a b \t ", "a b"},
        {"\u2003x\u00a0", "x"},
        {"\n x \n", "\n x \n"},  // line breaks stop the trim
        {" \n", "\n"},
        {" \t ", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Text::trimmedHorizontalWhitespace(c.in), c.out) << c.in;
}

}  // namespace
