// Spanish number words for speech: the speller, the digit words and the cardinal class.

#include "../en/SpanCase.h"

#include "tn/es/cardinal.h"
#include "tn/es/mod.h"

#include <cstdint>
#include <limits>
#include <string>

namespace veve::tn::es {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// Number words are checked from the speller up to the cardinal parser: first values against their
// words, then the helpers and limits the speller rests on, and last written spans. The expected
// words carry no accents ("dieciseis", "millon"), and new rows must follow that spelling to match.
struct WordsCase {
    // Signed and 64 bits wide, since the table holds -7 as well as 21000000000000, which is beyond
    // 32 bits.
    int64_t value;
    std::string words;
};

class SpanishWrittenSpellerTable : public ::testing::TestWithParam<WordsCase> {};

TEST_P(SpanishWrittenSpellerTable, SpeaksTheValue) { EXPECT_EQ(number_to_words(GetParam().value), GetParam().words); }

// The scale words step by a million, not by a thousand: a "billon" is 10^12, and everything
// between is counted in millions. So 2500000000 is 2500 millions, "dos mil quinientos" and then
// "millones". A single thousand is plain "mil", also after a million (1001000 is "un millon mil"),
// and exactly 100 is "cien" while 101 starts with "ciento".
INSTANTIATE_TEST_SUITE_P(Spanish, SpanishWrittenSpellerTable, ::testing::Values(
    WordsCase{0, "cero"}, WordsCase{16, "dieciseis"}, WordsCase{21, "veintiuno"}, WordsCase{22, "veintidos"},
    WordsCase{23, "veintitres"}, WordsCase{26, "veintiseis"}, WordsCase{31, "treinta y uno"},
    WordsCase{100, "cien"}, WordsCase{101, "ciento uno"}, WordsCase{110, "ciento diez"},
    WordsCase{199, "ciento noventa y nueve"}, WordsCase{200, "doscientos"}, WordsCase{500, "quinientos"},
    WordsCase{1000, "mil"}, WordsCase{1001, "mil uno"}, WordsCase{2000, "dos mil"},
    WordsCase{21000, "veintiun mil"}, WordsCase{100000, "cien mil"}, WordsCase{101000, "ciento un mil"},
    WordsCase{1000000, "un millon"}, WordsCase{1001000, "un millon mil"}, WordsCase{2000000, "dos millones"},
    WordsCase{2500000, "dos millones quinientos mil"}, WordsCase{21000000, "veintiun millones"},
    WordsCase{31000000, "treinta y un millones"}, WordsCase{41000, "cuarenta y un mil"},
    // A thousand millions and more are counted in millones.
    WordsCase{1000000000, "mil millones"}, WordsCase{2500000000, "dos mil quinientos millones"},
    WordsCase{1001000000, "mil un millones"}, WordsCase{21000000000, "veintiun mil millones"},
    WordsCase{21000000000000, "veintiun billones"},
    WordsCase{999999999, "novecientos noventa y nueve millones novecientos noventa y nueve mil novecientos "
                         "noventa y nueve"},
    WordsCase{1000000000000, "un billon"}, WordsCase{3000000000005, "tres billones cinco"},
    WordsCase{-7, "menos siete"}));

TEST(SpanishSpeller, ChunksAndTheSpellableRange) {
    // An empty chunk gives no words, so that 3000000000005 can skip its millions and thousands;
    // the word "cero" belongs to the whole number 0.
    EXPECT_EQ(chunk_to_words(0), "");
    EXPECT_EQ(chunk_to_words(100), "cien");
    EXPECT_EQ(chunk_to_words(999), "novecientos noventa y nueve");
    EXPECT_TRUE(is_spellable(999'999'999));
    EXPECT_TRUE(is_spellable(1'000'000'000));
    // Fifteen digits are the most that have words: the count of billones is then 999, still one
    // chunk of three digits.
    EXPECT_TRUE(is_spellable(999'999'999'999'999));
    EXPECT_FALSE(is_spellable(1'000'000'000'000'000));
    // Called with a value that has no words, the speller reads the digits and stays in its tables.
    EXPECT_EQ(unsigned_to_words(1'000'000'000'000'000), "uno cero cero cero cero cero cero cero cero cero cero cero cero cero cero cero");
    // The magnitude is unsigned because 2^63 does not fit in int64_t, and negating the minimum as
    // a signed value would overflow.
    EXPECT_EQ(magnitude(std::numeric_limits<int64_t>::min()), 9'223'372'036'854'775'808ULL);
    // This magnitude is past the spellable range, so the check asks for some text and leaves the
    // wording open.
    EXPECT_FALSE(number_to_words(std::numeric_limits<int64_t>::min()).empty());
}

// Everything but digits is skipped without a word, so the caller has to speak the point or the
// sign itself. Zeros in front are kept, and text without digits gives an empty string.
TEST(SpanishSpeller, SpellsDigitsOnly) {
    EXPECT_EQ(spell_digits("0.25"), "cero dos cinco");
    EXPECT_EQ(spell_digits("4-2"), "cuatro dos");
    EXPECT_EQ(spell_digits("abc"), "");
}

class SpanishWrittenCardinalTable : public veve::testing::SpanTable {};

TEST_P(SpanishWrittenCardinalTable, ReadsTheSpan) { EXPECT_EQ(cardinal::parse(GetParam().span), GetParam().spoken); }

// Full stops and commas are dropped, so "1,5" becomes 15 here; a span meant as a decimal has to
// reach decimal::parse first. The sign is taken from the text, since an integer could not keep the
// minus of "-0". Twenty nines exceed even an unsigned 64-bit integer and must decline, not wrap
// round to a smaller number. A no-break space groups like a blank, but U+2212 does not count as a
// minus.
INSTANTIATE_TEST_SUITE_P(Spanish, SpanishWrittenCardinalTable, ::testing::Values(
    SpanCase{"0", "cero"}, SpanCase{"-0", "menos cero"}, SpanCase{"16", "dieciseis"}, SpanCase{"100", "cien"},
    SpanCase{"1.000", "mil"}, SpanCase{"1,000", "mil"}, SpanCase{"1 000", "mil"}, SpanCase{"1000000", "un millon"},
    SpanCase{"1000000000", "mil millones"}, SpanCase{"1000000000000", "un billon"},
    SpanCase{"1000000000000000", DECLINED}, SpanCase{"99999999999999999999", DECLINED},
    SpanCase{"- 12", "menos doce"}, SpanCase{"--12", DECLINED}, SpanCase{"+12", DECLINED},
    SpanCase{"12-", DECLINED}, SpanCase{"1a", DECLINED}, SpanCase{"\u221212", DECLINED},
    SpanCase{"1\u00A0234", "mil doscientos treinta y cuatro"}, SpanCase{"1,5", "quince"},
    SpanCase{"., .", DECLINED}, SpanCase{"-", DECLINED}, SpanCase{"  ", DECLINED},
    // A blank between digits groups thousands only: two numbers are never glued into one.
    SpanCase{"2 3", DECLINED}, SpanCase{"2020 5", DECLINED}, SpanCase{"1 000 000", "un millon"},
    SpanCase{"1 0000", DECLINED}));

}  // namespace
}  // namespace veve::tn::es
