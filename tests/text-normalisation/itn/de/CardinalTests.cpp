// The German spoken-number reader: compounds, the reader's arithmetic and the cardinal class.

#include "../../en/SpanCase.h"

#include "itn/de/cardinal.h"
#include "tn/de/mod.h"

#include <random>
#include <string>

namespace veve::itn::de::cardinal {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

// Checks the German cardinal reader in three steps: splitting a glued compound into number words,
// the arithmetic of words_to_number over such words, and parse, which writes a whole span as
// digits or declines it. words_to_number takes glued and spaced spellings alike and gives an empty
// optional for words that do not form one number. A seeded round trip through the speller in
// tn::de tries values the hand-written rows do not name. The table at the end pins what parse
// adds, such as the minus sign, capitals and small numbers left as words.
TEST(GermanCompounds, SplitIntoNumberWords) {
    EXPECT_EQ(decompose_compound("einundzwanzig"), "ein und zwanzig");
    EXPECT_EQ(decompose_compound("dreihundertvierundzwanzigtausend"), "drei hundert vier und zwanzig tausend");
    EXPECT_EQ(decompose_compound("neunzehnhundertneunundneunzig"), "neunzehn hundert neun und neunzig");
    EXPECT_EQ(decompose_compound("zweitausendeins"), "zwei tausend eins");
    EXPECT_EQ(decompose_compound("achtzehn achtzig"), "achtzehn achtzig");
    EXPECT_EQ(decompose_compound("hallo"), "hallo");
    // A partial split is thrown away; hyphens are spaces.
    EXPECT_EQ(decompose_compound("dreihundertx"), "dreihundertx");
    EXPECT_EQ(decompose_compound("zwei-hundert"), "zwei hundert");
    EXPECT_EQ(decompose_compound_public("einundzwanzig"), "ein und zwanzig");
}

TEST(GermanReader, ReadsValues) {
    // Hundert multiplies the 3 before it and tausend multiplies the resulting 300, while the
    // millions stay a separate group: 2 * 1'000'000 + 3 * 100 * 1000.
    EXPECT_EQ(words_to_number("zwei millionen drei hundert tausend"), 2'300'000);
    EXPECT_EQ(words_to_number("dreiundzwanzigtausendvierhundertelf"), 23'411);
    EXPECT_EQ(words_to_number("hundert tausend"), 100'000);
    // A leading tausend counts as one thousand once another number word follows, 1000 + 1; alone
    // it declines, as the check below on "tausend" shows.
    EXPECT_EQ(words_to_number("tausend eins"), 1001);
    EXPECT_EQ(words_to_number("zwanzig drei"), 23);
    EXPECT_EQ(words_to_number("dreissig"), 30);
    EXPECT_EQ(words_to_number("dreißig"), 30);
    EXPECT_FALSE(words_to_number("tausend"));
    EXPECT_FALSE(words_to_number("null"));
    // The reader matches lower case only, whereas parse accepts "Einundzwanzig" in the table
    // below.
    EXPECT_FALSE(words_to_number("Eins"));
    EXPECT_FALSE(words_to_number(""));
}

// "und" joins a units word to a tens word, or follows hundert or tausend; between two other
// numbers it is the word "and" of the sentence.
TEST(GermanReader, UndJoinsOnlyTheWordsOfOneNumber) {
    EXPECT_EQ(words_to_number("drei und zwanzig"), 23);
    EXPECT_EQ(words_to_number("zwei und fünfzig"), 52);
    EXPECT_EQ(words_to_number("tausendundeins"), 1001);
    EXPECT_EQ(words_to_number("hundertundzehn"), 110);
    EXPECT_FALSE(words_to_number("zwanzig und dreißig"));
    EXPECT_FALSE(words_to_number("eins und zwei"));
    EXPECT_FALSE(words_to_number("einundzwanzig und zweiundzwanzig"));
    EXPECT_FALSE(words_to_number("zwölf und drei"));
    EXPECT_EQ(parse("zwanzig und dreißig"), std::nullopt);
}

TEST(GermanReader, RunsOfScaleWordsPastTheRangeDecline) {
    std::string hundreds = "eins";
    // Forty factors of 100 make 10^80, while an int128 ends near 1.7 * 10^38. Signed overflow is
    // undefined, so the reader has to notice the limit before it multiplies.
    for (int i = 0; i < 40; ++i) hundreds += " hundert";
    EXPECT_FALSE(words_to_number(hundreds));
    // 9 * 10^18 * 10^18 fits; ten times that does not.
    std::string fits = "neun";
    for (int i = 0; i < 9; ++i) fits += " hundert";
    // No integer literal can hold 9 * 10^36, so the expected value is a product, with both factors
    // cast first to make the multiplication 128 bits wide.
    EXPECT_EQ(words_to_number(fits + " trillionen"), static_cast<int128>(9'000'000'000'000'000'000ULL) *
                                                         static_cast<int128>(1'000'000'000'000'000'000ULL));
    // One more hundert makes the product 9 * 10^38, above the int128 limit.
    EXPECT_FALSE(words_to_number(fits + " hundert trillionen"));
}

// The speller's words, umlauts written back, read as the value they were spelled from.
TEST(GermanReader, ReadsWhatTheSpellerSays) {
    const auto umlauts = [](std::string words) {
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"ue", "ü"}, {"oe", "ö"}}) {
            // The search resumes behind the replacement, so text already written back is not
            // scanned again.
            for (size_t at = words.find(from); at != std::string::npos; at = words.find(from, at + to.size()))
                words.replace(at, from.size(), to);
        }
        return words;
    };
    // The fixed seed repeats the same draws on each run with the same standard library, so a
    // failing value can be reproduced.
    std::mt19937_64 random(82);
    // The range starts at 1 because words_to_number declines "null".
    std::uniform_int_distribution<int64_t> values(1, 999'999);
    for (int i = 0; i < 2000; ++i) {
        const int64_t value = values(random);
        const std::string words = umlauts(tn::de::number_to_words(value));
        EXPECT_EQ(words_to_number(words), static_cast<int128>(value)) << words;
    }
}

class GermanSpokenCardinalTable : public veve::testing::SpanTable {};

TEST_P(GermanSpokenCardinalTable, ReadsTheSpan) { EXPECT_EQ(parse(GetParam().span), GetParam().spoken); }

// One-digit values come back as lower-case words ("Drei" gives "drei"), but a minus forces digits
// ("-5"). Minus has to be a separate word at the front, so "minusfünf" and "drei minus vier"
// decline.
INSTANTIATE_TEST_SUITE_P(German, GermanSpokenCardinalTable, ::testing::Values(
    SpanCase{"tausend", DECLINED}, SpanCase{"hundert", DECLINED}, SpanCase{"eintausend", "1000"},
    SpanCase{"einhundert", "100"}, SpanCase{"null", "null"}, SpanCase{"Drei", "drei"}, SpanCase{"null null", DECLINED},
    SpanCase{"minus fünf", "-5"}, SpanCase{"minusfünf", DECLINED}, SpanCase{"drei minus vier", DECLINED},
    SpanCase{"zwei-hundert", "200"}, SpanCase{"Einundzwanzig", "21"}, SpanCase{"eine million", "1000000"},
    SpanCase{"zwei millionen", "2000000"}, SpanCase{"und zwanzig", DECLINED}, SpanCase{"dreissig", "30"},
    SpanCase{"dreißig", "30"}, SpanCase{"drei vier", DECLINED}, SpanCase{"drei hundert", "300"},
    SpanCase{"einundzwanzig dreiundzwanzig", "44"}, SpanCase{"zwanzig", "20"}, SpanCase{"zehn", "10"},
    SpanCase{"zweitausendvierundzwanzig", "2024"}, SpanCase{"minus zwei millionen", "-2000000"},
    SpanCase{"hundert millionen", "100000000"}));

}  // namespace
}  // namespace veve::itn::de::cardinal
