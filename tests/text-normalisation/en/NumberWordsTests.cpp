// The English number spellers: the digit speller, the chunk speller, the plain speller and the
// speller with "and", with every worked example and edge row, and their properties over random
// values.

#include "tn/en/mod.h"
#include "tn/en/ordinal.h"

#include "text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <string>

namespace veve::tn::en {
namespace {

// Checks four spellers, from fixed rows to random values: number_to_words for signed numbers
// without "and", number_to_words_and for unsigned 128-bit ones, spell_digits for text and
// chunk_to_words for small groups. The rows fix exact wording at the edges, and the random tests
// then check rules that must hold for any size. Those random tests take their word list from
// number_to_words itself, so correct spelling rests on the rows.
constexpr uint128 QUINTILLION = 1'000'000'000'000'000'000ULL;

TEST(EnglishNumberWords, PlainSpeller) {
    // The smallest int64_t has a magnitude one above the largest, so its words end in "eight" and
    // not "seven". Negating it as a signed value would overflow, which makes this row guard the
    // way the sign is handled.
    const std::pair<int64_t, const char*> cases[] = {
        {0, "zero"},
        {-1, "minus one"},
        {7, "seven"},
        {10, "ten"},
        {19, "nineteen"},
        {20, "twenty"},
        {21, "twenty one"},
        {40, "forty"},
        {100, "one hundred"},
        {105, "one hundred five"},
        {110, "one hundred ten"},
        {999, "nine hundred ninety nine"},
        {1000, "one thousand"},
        {1001, "one thousand one"},
        {205000, "two hundred five thousand"},
        {1234567, "one million two hundred thirty four thousand five hundred sixty seven"},
        {-42, "minus forty two"},
        {1000000, "one million"},
        {1000001, "one million one"},
        {1000000000000000000, "one quintillion"},
        {std::numeric_limits<int64_t>::max(),
         "nine quintillion two hundred twenty three quadrillion three hundred seventy two trillion thirty six "
         "billion eight hundred fifty four million seven hundred seventy five thousand eight hundred seven"},
        {std::numeric_limits<int64_t>::min(),
         "minus nine quintillion two hundred twenty three quadrillion three hundred seventy two trillion thirty six "
         "billion eight hundred fifty four million seven hundred seventy five thousand eight hundred eight"},
    };
    for (const auto& [n, words] : cases) EXPECT_EQ(number_to_words(n), words) << static_cast<long long>(n);
}

TEST(EnglishNumberWords, SpellerWithAnd) {
    // The factor is a uint128 because 1500 quintillion already exceeds 64 bits. "And" needs both
    // hundreds and a remainder in the last three digits: 1101 has it, 1005 and 205000 do not. A
    // quintillion count of 1500 is spoken as "fifteen hundred", while a plain 1100 is "one
    // thousand one hundred". The largest value says "quintillion" twice, because its count of
    // quintillions, 340282366920938463463, is itself above a quintillion.
    const std::pair<uint128, const char*> cases[] = {
        {0, "zero"},
        {99, "ninety nine"},
        {100, "one hundred"},
        {101, "one hundred and one"},
        {105, "one hundred and five"},
        {300, "three hundred"},
        {1005, "one thousand five"},
        {1080, "one thousand eighty"},
        {1100, "one thousand one hundred"},
        {1101, "one thousand one hundred and one"},
        {1234, "one thousand two hundred and thirty four"},
        {1999, "one thousand nine hundred and ninety nine"},
        {100001, "one hundred thousand one"},
        {205000, "two hundred five thousand"},
        {1500 * QUINTILLION, "fifteen hundred quintillion"},
        {1999 * QUINTILLION, "nineteen hundred ninety nine quintillion"},
        // A quintillion count of two thousand or more is spelled in groups of its own.
        {2000 * QUINTILLION, "two thousand quintillion"},
        {UINT128_MAXIMUM,
         "three hundred forty quintillion two hundred eighty two quadrillion three hundred sixty six trillion "
         "nine hundred twenty billion nine hundred thirty eight million four hundred sixty three thousand four "
         "hundred sixty three quintillion three hundred seventy four quadrillion six hundred seven trillion four "
         "hundred thirty one billion seven hundred sixty eight million two hundred eleven thousand four hundred "
         "and fifty five"},
    };
    for (const auto& [n, words] : cases) EXPECT_EQ(number_to_words_and(n), words) << to_decimal(n);
}

// Anything other than an ASCII digit is passed over without leaving a gap, so "1-2a3" reads like
// "123". Text with no such digit gives an empty string, not a failure.
TEST(EnglishNumberWords, DigitSpeller) {
    EXPECT_EQ(spell_digits("2024"), "two zero two four");
    EXPECT_EQ(spell_digits("007"), "zero zero seven");
    EXPECT_EQ(spell_digits("1-2a3"), "one two three");
    EXPECT_EQ(spell_digits("\u0661\u0662 4"), "four");  // digits of other scripts are skipped
    EXPECT_EQ(spell_digits("abc"), "");
    EXPECT_EQ(spell_digits(""), "");
}

TEST(EnglishNumberWords, ChunkSpeller) {
    // A zero chunk has no words, whereas number_to_words(0) says "zero". An empty group can thus
    // be left out of a longer number.
    EXPECT_EQ(chunk_to_words(0), "");
    EXPECT_EQ(chunk_to_words(7), "seven");
    EXPECT_EQ(chunk_to_words(40), "forty");
    EXPECT_EQ(chunk_to_words(100), "one hundred");
    EXPECT_EQ(chunk_to_words(999), "nine hundred ninety nine");
    // Hundreds are counted up to nineteen, so 1900 is 19 hundreds and has no "thousand".
    EXPECT_EQ(chunk_to_words(1900), "nineteen hundred");
    EXPECT_EQ(chunk_to_words(1999), "nineteen hundred ninety nine");
    // Outside its range it reads no table past its end.
    EXPECT_EQ(chunk_to_words(2000), "two thousand");
    EXPECT_EQ(chunk_to_words(std::numeric_limits<uint32_t>::max()),
              "four billion two hundred ninety four million nine hundred sixty seven thousand two hundred ninety "
              "five");
}

// "And" is left out on purpose: the signed test must reject it, and the unsigned test allows it by
// a separate condition.
std::set<std::string> number_vocabulary() {
    std::set<std::string> words{"minus", "hundred", "thousand", "million", "billion", "trillion", "quadrillion",
                                "quintillion"};
    // Numbers below 100 bring in the units, teens and tens; above that, only the scale words
    // listed here are new.
    for (int n = 0; n < 100; ++n)
        for (const auto& word : text::split_white_space(number_to_words(n))) words.insert(word);
    return words;
}

TEST(EnglishNumberWords, RandomSignedValuesHaveNoAndAndTheirOrdinalChangesTheLastWordOnly) {
    std::mt19937_64 random(78);
    const std::set<std::string> vocabulary = number_vocabulary();
    for (int i = 0; i < 20000; ++i) {
        // Values of every size: a random number of random bits.
        const auto n = static_cast<int64_t>(random() >> (random() % 64));
        // One bit of a fresh draw decides the sign, so large and small magnitudes are met on both
        // sides of zero.
        const int64_t value = (random() & 1) ? n : -n;
        const std::string cardinal = number_to_words(value);
        // The variable has the same name as the namespace. This compiles because a name before
        // "::" is looked up among namespaces and types only, so the variable does not hide it.
        const std::string ordinal = ordinal::number_to_ordinal_words(value);
        SCOPED_TRACE(cardinal);
        EXPECT_EQ(cardinal.find('-'), std::string::npos);
        const std::vector<std::string> words = text::split_white_space(cardinal);
        for (const auto& word : words) EXPECT_TRUE(vocabulary.contains(word)) << word;
        EXPECT_EQ(std::count(words.begin(), words.end(), "and"), 0);
        // Splitting at white space would hide a stray blank, so the ends and the gaps between
        // words are checked on the unsplit text.
        EXPECT_EQ(text::trim(cardinal), cardinal);
        EXPECT_EQ(cardinal.find("  "), std::string::npos);

        const std::vector<std::string> ordinalWords = text::split_white_space(ordinal);
        // Equal lengths must be certain before the next comparison, which walks the ordinal's
        // words by the cardinal's count. For 21, "twenty one" and "twenty first" share the first
        // word and differ in the last.
        ASSERT_EQ(ordinalWords.size(), words.size());
        EXPECT_TRUE(std::equal(words.begin(), words.end() - 1, ordinalWords.begin()));
        EXPECT_NE(ordinalWords.back(), words.back());
    }
}

TEST(EnglishNumberWords, RandomUnsignedValuesHaveOneAndAtMostAfterTheLastHundred) {
    std::mt19937_64 random(128);
    const std::set<std::string> vocabulary = number_vocabulary();
    for (int i = 0; i < 20000; ++i) {
        // The random shift gives numbers of all lengths; 128 random bits alone would almost never
        // fall below a quintillion.
        const uint128 n = ((static_cast<uint128>(random()) << 64) | random()) >> (random() % 128);
        const std::string words = number_to_words_and(n);
        SCOPED_TRACE(to_decimal(n));
        const std::vector<std::string> split = text::split_white_space(words);
        // The search for "and" below needs at least one word to mean anything, so an empty reading
        // stops the test here.
        ASSERT_FALSE(split.empty());
        for (const auto& word : split) EXPECT_TRUE(word == "and" || vocabulary.contains(word)) << word;
        const auto and_at = std::find(split.begin(), split.end(), "and");
        if (and_at != split.end()) {
            EXPECT_EQ(std::count(split.begin(), split.end(), "and"), 1);
            EXPECT_EQ(*(and_at - 1), "hundred");
            // The position of "and" is tied to the value: 1234 leaves 234 after the thousands,
            // which has hundreds and a remainder of 34.
            EXPECT_TRUE(n % 100 != 0 && n % 1000 >= 100);
            // No "thousand" may follow, which places the "and" in the last group and not in an
            // earlier one.
            EXPECT_TRUE(std::none_of(and_at, split.end(), [&](const std::string& w) { return w == "thousand"; }));
        } else {
            // The converse of the check above. Together they say that "and" appears exactly when
            // the last group calls for it, so a speller that dropped it could not pass.
            EXPECT_FALSE(n % 1000 >= 100 && n % 100 != 0);
        }
    }
}

}  // namespace
}  // namespace veve::tn::en
