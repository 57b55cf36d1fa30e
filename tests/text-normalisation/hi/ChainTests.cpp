// The Hindi spoken-to-written chain over whole texts through the C interface: the order of the
// eleven passes decides what each number becomes.

#include "veve.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace veve {
namespace {

// Sends Hindi texts through the C interface and compares the complete output, so a changed space
// or mark fails a row as surely as a wrong digit. Each ChainCase pairs a spoken text with its
// expected written form; the table feeds them to normalize_hi, which turns the returned C string
// into a std::string. A separate test checks two spellings of one letter against each other.
struct ChainCase {
    std::string text;
    std::string written;
};

// GoogleTest finds this overload by the type of its argument and uses it in failure messages, so a
// failing row shows both texts in quotes.
void PrintTo(const ChainCase& c, std::ostream* out) { *out << '"' << c.text << "\" -> \"" << c.written << '"'; }

// The returned buffer must go back through veve_free_string; the unique_ptr does that after the
// text has been copied out. A null result becomes "<null>", since building a std::string from a
// null pointer is undefined, and the comparison then fails with a readable message.
std::string normalize_hi(const std::string& text) {
    const std::unique_ptr<char, decltype(&veve_free_string)> out(veve_normalize_sentence_lang(text.c_str(), "hi"),
                                                                  &veve_free_string);
    return out ? std::string(out.get()) : std::string("<null>");
}

class HindiChainTable : public ::testing::TestWithParam<ChainCase> {};

TEST_P(HindiChainTable, WritesTheDigits) { EXPECT_EQ(normalize_hi(GetParam().text), GetParam().written); }

// Expected digits are Devanagari, U+0966 for 0 to U+096F for 9, while units such as km/h stay
// Latin. The same words change with their neighbours: saadhe teen is 3.5 before a kilometre but
// 350 before sau, since the half counts for the hundred. The comma in "sau, do" keeps 100 and 2
// apart. In the long row of scale words, 99 times all its scales is about 9.9 times 10 to the
// 27th, beyond 64 bits, and the words stay. Outer spaces go and inner runs shrink to one.
INSTANTIATE_TEST_SUITE_P(Hindi, HindiChainTable, ::testing::Values(
    ChainCase{"\u0921\u0949\u0915\u094D\u091F\u0930 \u0936\u0930\u094D\u092E\u093E \u0906\u090F", "\u0921\u0949. \u0936\u0930\u094D\u092E\u093E \u0906\u090F"},
    ChainCase{"\u092E\u0948\u0902\u0928\u0947 \u0926\u094B \u0938\u094C \u0930\u0941\u092A\u092F\u0947 \u0926\u093F\u090F", "\u092E\u0948\u0902\u0928\u0947 \u20B9\u0968\u0966\u0966 \u0926\u093F\u090F"},
    ChainCase{"\u0926\u094B \u0930\u0941\u092A\u092F\u0947 \u0914\u0930 \u092A\u091A\u093E\u0938 \u092A\u0948\u0938\u0947", "\u20B9\u0968.\u096B\u0966"},
    ChainCase{"\u092A\u093E\u0901\u091A \u092E\u0908 \u0926\u094B \u0939\u091C\u093C\u093E\u0930 \u092C\u0940\u0938 \u0915\u094B", "\u096B \u092E\u0908, \u0968\u0966\u0968\u0966 \u0915\u094B"},
    ChainCase{"\u0909\u0928\u094D\u0928\u0940\u0938 \u0938\u094C \u0928\u092C\u094D\u092C\u0947 \u0938\u0947 \u0926\u094B \u0939\u091C\u093C\u093E\u0930 \u0924\u0915", "\u0967\u096F\u096F\u0966-\u0968\u0966\u0966\u0966 \u0924\u0915"},
    ChainCase{"\u0938\u0935\u093E \u0924\u0940\u0928 \u092C\u091C\u0947 \u092E\u093F\u0932\u094B", "\u0969:\u0967\u096B \u092E\u093F\u0932\u094B"},
    ChainCase{"\u0924\u0940\u0928 \u092C\u091C\u0915\u0930 \u092A\u0902\u0926\u094D\u0930\u0939 \u092E\u093F\u0928\u091F", "\u0969:\u0967\u096B"},
    ChainCase{"\u092A\u093E\u0901\u091A \u0915\u093F\u0932\u094B\u092E\u0940\u091F\u0930 \u092A\u094D\u0930\u0924\u093F \u0918\u0902\u091F\u093E", "\u096B km/h"},
    ChainCase{"\u0938\u093E\u0922\u093C\u0947 \u0924\u0940\u0928 \u0915\u093F\u0932\u094B\u092E\u0940\u091F\u0930", "\u0969.\u096B km"},
    ChainCase{"\u0926\u094B \u0938\u0939\u0940 \u0924\u0940\u0928 \u092C\u091F\u093E \u091A\u093E\u0930", "\u0968 \u0969/\u096A"},
    ChainCase{"\u0906\u0927\u093E \u0915\u093F\u0932\u094B", "\u0967/\u0968 \u0915\u093F\u0932\u094B"},
    ChainCase{"\u0938\u093E\u0922\u093C\u0947 \u0924\u0940\u0928 \u0938\u094C \u0932\u094B\u0917", "\u0969\u096B\u0966 \u0932\u094B\u0917"},
    ChainCase{"\u0926\u094B \u0938\u094C \u092A\u093E\u0901\u091A\u0935\u0940\u0902 \u092C\u093E\u0930", "\u0968\u0966\u096B\u0935\u0940\u0902 \u092C\u093E\u0930"},
    ChainCase{"\u0924\u0940\u0928 \u0926\u0936\u092E\u0932\u0935 \u090F\u0915 \u091A\u093E\u0930", "\u0969.\u0967\u096A"},
    ChainCase{"\u0926\u094B \u0939\u091C\u093C\u093E\u0930 \u092A\u093E\u0901\u091A \u0938\u094C \u0932\u094B\u0917", "\u0968\u096B\u0966\u0966 \u0932\u094B\u0917"},
    ChainCase{"\u0938\u094C, \u0926\u094B", "\u0967\u0966\u0966, \u0968"},
    ChainCase{"\u092A\u094D\u0932\u0938 \u0928\u094C \u090F\u0915 \u0928\u094C \u0906\u0920 \u0938\u093E\u0924 \u091B\u0939", "+\u096F\u0967 \u096F\u096E\u096D\u096C"},
    ChainCase{"\u092E\u0915\u093E\u0928 \u092C\u093E\u0930\u0939 \u092C\u091F\u093E \u0924\u0940\u0928", "\u092E\u0915\u093E\u0928 \u0967\u0968/\u0969"},
    ChainCase{"\u0928\u093F\u0928\u094D\u092F\u093E\u0928\u0935\u0947 \u0938\u094C \u0939\u091C\u093C\u093E\u0930 \u0932\u093E\u0916 \u0915\u0930\u094B\u0921\u093C \u0905\u0930\u092C", "\u0928\u093F\u0928\u094D\u092F\u093E\u0928\u0935\u0947 \u0938\u094C \u0939\u091C\u093C\u093E\u0930 \u0932\u093E\u0916 \u0915\u0930\u094B\u0921\u093C \u0905\u0930\u092C"},
    ChainCase{"  \u0926\u094B   \u0932\u094B\u0917  ", "\u0968 \u0932\u094B\u0917"}, ChainCase{"", ""}));

// A precomposed nukta letter is decomposed before the passes, so both spellings behave alike.
TEST(HindiChain, PrecomposedNuktaBehavesLikeTheDecomposedForm) {
    // U+095B is one code point; its canonical decomposition is U+091C followed by the nukta
    // U+093C, as in the second string.
    const std::string precomposed = "\u0926\u094B \u0939\u095B\u093E\u0930";
    const std::string decomposed = "\u0926\u094B \u0939\u091C\u093C\u093E\u0930";
    // The fixed value 2000 is needed as well: comparing the two results alone would also pass if
    // both calls returned null.
    EXPECT_EQ(normalize_hi(precomposed), "\u0968\u0966\u0966\u0966");
    EXPECT_EQ(normalize_hi(precomposed), normalize_hi(decomposed));
}

}  // namespace
}  // namespace veve
