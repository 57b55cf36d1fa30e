// Hindi number words for speech: the speller, the digit reader and the three number classes.

#include "../en/SpanCase.h"

#include "tn/hi/cardinal.h"
#include "tn/hi/decimal.h"
#include "tn/hi/mod.h"
#include "tn/hi/ordinal.h"

#include <cstdint>
#include <limits>
#include <string>

namespace veve::tn::hi {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;
using veve::testing::SpanTable;
using veve::testing::WordsCase;
using veve::testing::WordsTable;

// The largest scale, kharab, is 10 to the 11th, so the value holds 92233720 of them, and that
// count is itself spoken in pairs of digits: 92, 23, 37, 20. The rest, 36854775807, splits into 36
// arab, 85 crore, 47 lakh, 75 hazaar, 8 sau and 7.
const std::string INT64_MAX_WORDS =
    "baanbe sau teis sau saintees sau bees kharab chhattees arab pachaasi crore saintaalees lakh pachahattar hazaar "
    "aath sau saat";

class HindiSpellerTable : public WordsTable {};

TEST_P(HindiSpellerTable, SpeaksTheValue) { EXPECT_EQ(number_to_words(GetParam().value), GetParam().words); }

// Scales with a zero count are skipped: 1500000000 is one arab and fifty crore with nothing after.
// 123456789 splits as 12 crore, 34 lakh, 56 hazaar, 7 sau and 89. The smallest int64_t is a case
// of its own, because its magnitude is one more than the type can hold and negating it would
// overflow; its words end in 808 where the largest value ends in 807.
INSTANTIATE_TEST_SUITE_P(Hindi, HindiSpellerTable, ::testing::Values(
    WordsCase{0, "shunya"}, WordsCase{38, "adtees"}, WordsCase{40, "chaalis"}, WordsCase{49, "unchaas"},
    WordsCase{68, "adsath"}, WordsCase{99, "ninyaanbe"}, WordsCase{100, "ek sau"}, WordsCase{101, "ek sau ek"},
    WordsCase{999, "nau sau ninyaanbe"}, WordsCase{1000, "ek hazaar"}, WordsCase{1001, "ek hazaar ek"},
    WordsCase{1500, "ek hazaar paanch sau"}, WordsCase{99999, "ninyaanbe hazaar nau sau ninyaanbe"},
    WordsCase{100000, "ek lakh"}, WordsCase{123456789, "baarah crore chautees lakh chhappan hazaar saat sau navaasi"},
    WordsCase{1000000000, "ek arab"}, WordsCase{1500000000, "ek arab pachaas crore"},
    WordsCase{100000000000, "ek kharab"}, WordsCase{10000000000000, "ek sau kharab"}, WordsCase{-42, "rhin bayaalees"},
    WordsCase{std::numeric_limits<int64_t>::max(), INT64_MAX_WORDS},
    WordsCase{std::numeric_limits<int64_t>::min(),
              "rhin baanbe sau teis sau saintees sau bees kharab chhattees arab pachaasi crore saintaalees lakh "
              "pachahattar hazaar aath sau aath"}));

TEST(HindiSpeller, CountsInPairsOfDigitsAndDigitsOneByOne) {
    EXPECT_EQ(small_number_to_words(5), "paanch");
    EXPECT_EQ(small_number_to_words(150), "ek sau pachaas");
    // Pairs of digits are joined by sau here, so 1500 is "pandrah sau", while number_to_words says
    // "ek hazaar paanch sau" for the same value.
    EXPECT_EQ(small_number_to_words(1500), "pandrah sau");
    EXPECT_EQ(small_number_to_words(12345), "ek sau teis sau paintaalees");
    // Zero gives an empty string at this level, unlike number_to_words, which says "shunya"; a
    // caller that may pass zero has to supply the word.
    EXPECT_EQ(unsigned_to_words(0), "");
    EXPECT_EQ(spell_digits("2024"), "do shunya do chaar");
    // Characters other than ASCII digits are skipped without an error, the minus and the
    // Devanagari one (U+0967) included, so just the ASCII 1 is spoken.
    EXPECT_EQ(spell_digits("-1a\u0967"), "ek");
    EXPECT_EQ(spell_digits("abc"), "");
}

class HindiCardinalTable : public SpanTable {};
TEST_P(HindiCardinalTable, Speaks) { EXPECT_EQ(cardinal::parse(GetParam().span), GetParam().spoken); }
// Separators are dropped without checking the grouping: "1,5" is fifteen and "1.2.3" is 123. That
// makes the order of the chain matter, since a whole span "1,5" is read there as a decimal. The
// limit applies to the digits before the sign: -9223372036854775808 declines although int64_t can
// hold it. A minus before zero is still spoken, but a plus declines.
INSTANTIATE_TEST_SUITE_P(Hindi, HindiCardinalTable, ::testing::Values(
    SpanCase{"0", "shunya"}, SpanCase{"00012", "baarah"}, SpanCase{" 1,00,000 ", "ek lakh"},
    SpanCase{"100 000", "ek lakh"}, SpanCase{"100\u00A0000", "ek lakh"}, SpanCase{"1.000", "ek hazaar"},
    SpanCase{"1,0,0", "ek sau"}, SpanCase{"1,5", "pandrah"}, SpanCase{"1.2.3", "ek sau teis"}, SpanCase{"5.", "paanch"},
    SpanCase{"-0", "rhin shunya"}, SpanCase{"-42", "rhin bayaalees"}, SpanCase{"1000000000", "ek arab"},
    SpanCase{"100000000000", "ek kharab"}, SpanCase{"9223372036854775807", INT64_MAX_WORDS},
    SpanCase{"9223372036854775808", DECLINED}, SpanCase{"-9223372036854775808", DECLINED},
    SpanCase{"+5", DECLINED}, SpanCase{"5 lakh", DECLINED}, SpanCase{"-", DECLINED}, SpanCase{"", DECLINED},
    SpanCase{"\u0967\u0968", DECLINED}));

class HindiOrdinalTable : public SpanTable {};
TEST_P(HindiOrdinalTable, Speaks) { EXPECT_EQ(ordinal::parse(GetParam().span), GetParam().spoken); }
// The suffix need not suit the number: 1th and 1st both give "pehla", while 1veen picks the
// feminine "pehli". The first three ordinals have words of their own; the later ones here add vaan
// to the cardinal, so 100vaan becomes "ek sauvaan". The suffix must be in small letters and touch
// the digits, and zero has no ordinal.
INSTANTIATE_TEST_SUITE_P(Hindi, HindiOrdinalTable, ::testing::Values(
    SpanCase{"1st", "pehla"}, SpanCase{"1th", "pehla"}, SpanCase{"1veen", "pehli"}, SpanCase{"2nd", "doosra"},
    SpanCase{"5th", "paanchvaan"}, SpanCase{"10th", "dasvaan"}, SpanCase{"11th", "gyaarahvaan"},
    SpanCase{"21st", "ikkeesvaan"}, SpanCase{"100vaan", "ek sauvaan"}, SpanCase{" 3rd ", "teesra"},
    SpanCase{"0th", DECLINED}, SpanCase{"11 th", DECLINED}, SpanCase{"th", DECLINED}, SpanCase{"vaan", DECLINED},
    SpanCase{"-5th", DECLINED}, SpanCase{"5TH", DECLINED}, SpanCase{"5", DECLINED}, SpanCase{"t", DECLINED},
    SpanCase{"9223372036854775808th", DECLINED}, SpanCase{"+5th", DECLINED}));

class HindiDecimalTable : public SpanTable {};
TEST_P(HindiDecimalTable, Speaks) { EXPECT_EQ(decimal::parse(GetParam().span), GetParam().spoken); }
// The whole part is spoken as a number and the digits after the point one by one, so 1.25 crore is
// "ek dashmlav do paanch crore". A missing whole part is spoken as "shunya", and "-.5" keeps its
// sign even though that part is zero. Digits are needed after the point, and a comma declines even
// as a thousands mark. A scale word may touch the number but must be in small letters.
INSTANTIATE_TEST_SUITE_P(Hindi, HindiDecimalTable, ::testing::Values(
    SpanCase{"3.14", "teen dashmlav ek chaar"}, SpanCase{"0.05", "shunya dashmlav shunya paanch"},
    SpanCase{"-2.5", "rhin do dashmlav paanch"}, SpanCase{".5", "shunya dashmlav paanch"},
    SpanCase{"-.5", "rhin shunya dashmlav paanch"}, SpanCase{"2.5 lakh", "do dashmlav paanch lakh"},
    SpanCase{"1.25 crore", "ek dashmlav do paanch crore"}, SpanCase{"7.5 hazaar", "saat dashmlav paanch hazaar"},
    SpanCase{"1.5crore", "ek dashmlav paanch crore"}, SpanCase{"1.2.3", DECLINED}, SpanCase{"5.", DECLINED},
    SpanCase{"1,5", DECLINED}, SpanCase{"2.5 Lakh", DECLINED}, SpanCase{"5 lakh", DECLINED},
    SpanCase{"+5.5", DECLINED}, SpanCase{"1,000.5", DECLINED}, SpanCase{"lakh", DECLINED},
    SpanCase{"9223372036854775808.5", DECLINED}));

}  // namespace
}  // namespace veve::tn::hi
