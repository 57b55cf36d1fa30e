// German number words for speech: the speller, the digit and ordinal words and the cardinal class.

#include "../en/SpanCase.h"

#include "tn/de/cardinal.h"
#include "tn/de/mod.h"
#include "tn/de/ordinal.h"

#include <cstdint>
#include <limits>
#include <string>

namespace veve::tn::de {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

struct GermanNumberWordsCase {
    // Signed and 64 bits wide, so that the table can hold negative values down to the smallest
    // int64_t.
    int64_t value;
    std::string words;
};

// The input is a number and not a span of text, so this table has its own parameter type in place
// of SpanTable.
class GermanWrittenSpellerTable : public ::testing::TestWithParam<GermanNumberWordsCase> {};

TEST_P(GermanWrittenSpellerTable, SpeaksTheValue) { EXPECT_EQ(number_to_words(GetParam().value), GetParam().words); }

// Thousands are joined to a rest below one hundred and parted from a larger one: 1050 is
// "eintausendfuenfzig", 1100 is "eintausend einhundert". One is "eins" at the end, "ein" before
// hundert and tausend, and "eine" before million and above. Groups of zero are passed over, as in
// 1000000000001. The smallest int64_t has a magnitude of 9223372036854775808, which int64_t cannot
// hold, so the speller must not simply negate it.
INSTANTIATE_TEST_SUITE_P(German, GermanWrittenSpellerTable, ::testing::Values(
    GermanNumberWordsCase{0, "null"}, GermanNumberWordsCase{1, "eins"}, GermanNumberWordsCase{5, "fuenf"}, GermanNumberWordsCase{11, "elf"}, GermanNumberWordsCase{12, "zwoelf"},
    GermanNumberWordsCase{13, "dreizehn"}, GermanNumberWordsCase{17, "siebzehn"}, GermanNumberWordsCase{21, "einundzwanzig"}, GermanNumberWordsCase{30, "dreissig"},
    GermanNumberWordsCase{31, "einunddreissig"}, GermanNumberWordsCase{92, "zweiundneunzig"}, GermanNumberWordsCase{100, "einhundert"},
    GermanNumberWordsCase{101, "einhunderteins"}, GermanNumberWordsCase{312, "dreihundertzwoelf"}, GermanNumberWordsCase{700, "siebenhundert"},
    GermanNumberWordsCase{990, "neunhundertneunzig"}, GermanNumberWordsCase{1000, "eintausend"}, GermanNumberWordsCase{1001, "eintausendeins"},
    GermanNumberWordsCase{1050, "eintausendfuenfzig"}, GermanNumberWordsCase{1100, "eintausend einhundert"},
    GermanNumberWordsCase{1990, "eintausend neunhundertneunzig"}, GermanNumberWordsCase{2000, "zweitausend"},
    GermanNumberWordsCase{2021, "zweitausendeinundzwanzig"}, GermanNumberWordsCase{2024, "zweitausendvierundzwanzig"},
    GermanNumberWordsCase{2500, "zweitausend fuenfhundert"}, GermanNumberWordsCase{21000, "einundzwanzigtausend"},
    GermanNumberWordsCase{100000, "einhunderttausend"}, GermanNumberWordsCase{101000, "einhunderteintausend"}, GermanNumberWordsCase{21001, "einundzwanzigtausendeins"},
    GermanNumberWordsCase{1000000, "eine million"}, GermanNumberWordsCase{1001000, "eine million eintausend"},
    GermanNumberWordsCase{2000000, "zwei millionen"}, GermanNumberWordsCase{101000000, "einhunderteins millionen"},
    GermanNumberWordsCase{1000000000, "eine milliarde"}, GermanNumberWordsCase{2500000000, "zwei milliarden fuenfhundert millionen"},
    GermanNumberWordsCase{1000000000001, "eine billion eins"}, GermanNumberWordsCase{3000000000000, "drei billionen"},
    GermanNumberWordsCase{999'999'999'999'999,
              "neunhundertneunundneunzig billionen neunhundertneunundneunzig milliarden neunhundertneunundneunzig "
              "millionen neunhundertneunundneunzigtausend neunhundertneunundneunzig"},
    GermanNumberWordsCase{-5, "minus fuenf"}, GermanNumberWordsCase{-21, "minus einundzwanzig"},
    // Without words from 10^15 on: the digits one by one, never past the tables.
    GermanNumberWordsCase{1'000'000'000'000'000, "eins null null null null null null null null null null null null null null null"},
    GermanNumberWordsCase{std::numeric_limits<int64_t>::min(),
              "minus neun zwei zwei drei drei sieben zwei null drei sechs acht fuenf vier sieben sieben fuenf acht "
              "null acht"}));

// The helpers differ on zero. For unsigned_to_words and chunk_to_words it is empty, so a zero
// group adds no word to a longer number; two_digit_to_words says "null", as number_to_words does
// for a whole value of 0.
TEST(GermanSpeller, PiecesAndDigits) {
    EXPECT_EQ(unsigned_to_words(0), "");
    EXPECT_EQ(chunk_to_words(0), "");
    EXPECT_EQ(two_digit_to_words(0), "null");
    // The digits are taken as text, so the leading zero is spoken, where a conversion to a number
    // would lose it.
    EXPECT_EQ(spell_digits("0123"), "null eins zwei drei");
    // A character that is no digit is skipped without ending the reading, so text without digits
    // gives an empty string.
    EXPECT_EQ(spell_digits("3a4"), "drei vier");
    EXPECT_EQ(spell_digits("abc"), "");
    // Out of their range the pieces read the digits one by one instead of indexing past the tables.
    EXPECT_EQ(two_digit_to_words(100), "eins null null");
    EXPECT_EQ(chunk_to_words(1000), "eins null null null");
}

TEST(GermanSpeller, UnitOneBeforeTheTensIsEin) {
    // The list starts at twenty, so the word for tens digit t stands at t - 2.
    const char* tens[] = {"zwanzig", "dreissig", "vierzig", "fuenfzig", "sechzig", "siebzig", "achtzig", "neunzig"};
    // The bounds belong to the eight words above: 2 reads the first and 9 the last, and a wider
    // range would index outside the array.
    for (uint32_t t = 2; t <= 9; ++t) {
        const std::string expected = std::string("einund") + tens[t - 2];
        // For t = 2 the value is 21 and the expected word "einundzwanzig"; the unit loses the
        // final s that "eins" has when it stands alone.
        EXPECT_EQ(two_digit_to_words(t * 10 + 1), expected);
    }
}

// These are the forms ending in "ter" and "ster", which the German date readings use, as in
// "fuenfter mai"; ordinal::parse gives "fuenfte" and the like instead.
TEST(GermanOrdinalWords, ZeroToThirtyOne) {
    // The position in the list is the value itself, so the order matters. Zero has a word here,
    // although ordinal::parse declines "0.".
    const char* expected[] = {
        "nullter",         "erster",            "zweiter",           "dritter",         "vierter",
        "fuenfter",        "sechster",          "siebter",           "achter",          "neunter",
        "zehnter",         "elfter",            "zwoelfter",         "dreizehnter",     "vierzehnter",
        "fuenfzehnter",    "sechzehnter",       "siebzehnter",       "achtzehnter",     "neunzehnter",
        "zwanzigster",     "einundzwanzigster", "zweiundzwanzigster", "dreiundzwanzigster", "vierundzwanzigster",
        "fuenfundzwanzigster", "sechsundzwanzigster", "siebenundzwanzigster", "achtundzwanzigster",
        "neunundzwanzigster", "dreissigster",   "einunddreissigster"};
    // The last value must stay the last index of the list, which has 32 entries. The day is added
    // to the message because the loop has no row name to show which value failed.
    for (uint64_t day = 0; day <= 31; ++day) EXPECT_EQ(ordinal::ordinal_word_ter(day), expected[day]) << day;
}

// Beyond 31 only the end of the number changes: 2007 keeps "zweitausend" and turns sieben into
// "siebter", while 100 has nothing after the hundred and takes "ster" there.
TEST(GermanOrdinalWords, TheEndingFollowsTheLastWord) {
    EXPECT_EQ(ordinal::ordinal_word_ter(101), "einhunderterster");
    EXPECT_EQ(ordinal::ordinal_word_ter(103), "einhundertdritter");
    EXPECT_EQ(ordinal::ordinal_word_ter(112), "einhundertzwoelfter");
    EXPECT_EQ(ordinal::ordinal_word_ter(100), "einhundertster");
    EXPECT_EQ(ordinal::ordinal_word_ter(2007), "zweitausendsiebter");
}

class GermanWrittenCardinalTable : public veve::testing::SpanTable {};

TEST_P(GermanWrittenCardinalTable, ReadsTheSpan) { EXPECT_EQ(cardinal::parse(GetParam().span), GetParam().spoken); }

// Full stops, blanks and no-break spaces may group digits in threes, so "1 0000" is declined. A
// minus is accepted only in front, with or without a blank, and is spoken even before zero. From
// 10^15 on the class declines, whereas number_to_words would read the digits one by one; the row
// of twenty nines does not fit in 64 bits at all.
INSTANTIATE_TEST_SUITE_P(German, GermanWrittenCardinalTable, ::testing::Values(
    SpanCase{"0", "null"}, SpanCase{"-0", "minus null"}, SpanCase{"21", "einundzwanzig"},
    SpanCase{"1.000", "eintausend"}, SpanCase{"1 000", "eintausend"}, SpanCase{"2.024", "zweitausendvierundzwanzig"},
    SpanCase{"1.000.000", "eine million"}, SpanCase{"-5", "minus fuenf"}, SpanCase{"- 5", "minus fuenf"},
    SpanCase{"1\u00A0000", "eintausend"}, SpanCase{"1,5", DECLINED}, SpanCase{"+5", DECLINED},
    SpanCase{"5-", DECLINED}, SpanCase{"--5", DECLINED}, SpanCase{".", DECLINED}, SpanCase{"-", DECLINED},
    SpanCase{"1000000000000000", DECLINED}, SpanCase{"99999999999999999999", DECLINED},
    // A blank between digits groups thousands only: two numbers are never glued into one.
    SpanCase{"2 3", DECLINED}, SpanCase{"1 000 000", "eine million"}, SpanCase{"1 0000", DECLINED},
    // A full stop in front of the digits is the text's, as after "Str. 5".
    SpanCase{". 5", DECLINED}, SpanCase{".5", DECLINED}, SpanCase{"- .5", DECLINED}));

}  // namespace
}  // namespace veve::tn::de
