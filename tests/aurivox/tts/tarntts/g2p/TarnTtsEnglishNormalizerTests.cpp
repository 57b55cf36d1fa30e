/*
 * Runs tables of input and exact expected text through the normaliser's static functions. The
 * first test passes whole texts through normalize; the other two call the punctuation, cardinal
 * and ordinal functions on their own. The expected strings are exact to the space, and the tests
 * share no state, so their order is free.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "aurivox/tts/tarntts/g2p/TarnTtsEnglishNormalizer.h"

namespace aurivox {
namespace {

using N = TarnTtsEnglishNormalizer;

struct TarnTtsEnglishNormalizerCase {
    std::string input;
    std::string output;
};

// 1984 is read as two pairs and 1905 with "oh", while 2000, 2005 and 3000 are read as thousands.
// The twenty-digit number is above INT64_MAX, about 9.2 * 10^18, and is expected as "zero". With
// "th" behind it, ordinalWords gives the text back unchanged, as the last test shows, and the
// digits then become " zero " with "th" left standing.
TEST(TarnTtsEnglishNormalizerTest, NormalizesTheWholeTextInItsThreeSteps) {
    // Spaces are significant: the passes pad what they write, and runs of spaces stay for the
    // phonemiser to collapse.
    const std::vector<TarnTtsEnglishNormalizerCase> cases = {
        {"Nothing to change here, really.", "Nothing to change here, really."},
        {"Mrs. and Mr.", "misess. and mister."},
        {"MR Smith, mr smith", "mister Smith, mister smith"},
        {"Dr. Lane", "doctor. Lane"},
        // No word boundary inside "1st"; a word "st" on its own is expanded.
        {"1st st", " first  saint"},
        {"Jr Maj Gen Drs Rev Lt Hon Sgt Capt Esq Ltd Col Ft etc btw Co",
         "junior major general doctors reverend lieutenant honorable sergeant captain esquire limited colonel fort "
         "et cetera by the way company"},
        {"doctors stay", "doctors stay"},
        {"$2.50", "  two  dollars,  fifty  cents "},
        {"$1", "  one  dollar "},
        {"$0.01", "  one  cent "},
        {"$0", " zero dollars "},
        {"$1.5", "  one  dollar,  five  cents "},
        {"$1,000,000", "  one million  dollars "},
        {"\u00A31,000", " one thousand  pounds"},
        {"3.14", " three  point  fourteen "},
        {"50%", " fifty  percent"},
        {"1/2", " one half "},
        {"1/4", " one quarter "},
        {"3/4", " three quarters "},
        {"3/2", " three halves "},
        {"2/3", " two third "},
        {"12/25", " twelve twenty-fifth "},
        {"21st", " twenty-first "},
        {"12th", " twelfth "},
        {"3rd", " third "},
        {"20th", " twentieth "},
        {"1th", " first "},
        {"2000", " two thousand "},
        {"2005", " two thousand five "},
        {"1905", " nineteen oh five "},
        {"1900", " nineteen hundred "},
        {"2010", " twenty ten "},
        {"1984", " nineteen eighty-four "},
        {"1000", " one thousand "},
        {"3000", " three thousand "},
        {"1001", " ten oh one "},
        {"2999", " twenty-nine ninety-nine "},
        {"1234567", " one million, two hundred thirty-four thousand, five hundred sixty-seven "},
        {"12345678901234567890", " zero "},
        {"12345678901234567890th", "  zero th "},
        {"in 42 days", "in  forty-two  days"},
    };
    for (const auto& c : cases) EXPECT_EQ(N::normalize(c.input), c.output) << c.input;
}

TEST(TarnTtsEnglishNormalizerTest, FoldsTheFifteenPunctuationPairs) {
    const std::vector<TarnTtsEnglishNormalizerCase> cases = {
        {"\uFF0C\u3002\uFF01\uFF1F\uFF1B\uFF1A\u3001", ",.!?;:,"},
        {"\u2018a\u2019 \u201Cb\u201D", "'a' \"b\""},
        {"\u2026 ... \u22EF \u00B7\u00B7\u00B7 \u30FB\u30FB\u30FB", "\u2026 \u2026 \u2026 \u2026 \u2026"},
        // Two middle dots are no ellipsis; four dots are an ellipsis and a period.
        {"\u00B7\u00B7 ....", "\u00B7\u00B7 \u2026."},
    };
    for (const auto& c : cases) EXPECT_EQ(N::mapPunctuations(c.input), c.output) << c.input;
}

TEST(TarnTtsEnglishNormalizerTest, SpellsCardinalsAndOrdinals) {
    struct Number {
        std::int64_t n;
        std::string words;
    };
    // Groups of three digits are joined by commas, and trillion is the largest scale, so whatever
    // lies above it is spelled as one count: 10^15 is "one thousand trillion", and INT64_MIN
    // begins with 9,223,372 trillion. The magnitude of INT64_MIN is one more than INT64_MAX, so
    // negating it as a signed 64-bit value would overflow.
    const std::vector<Number> cardinals = {
        {0, "zero"},
        {19, "nineteen"},
        {20, "twenty"},
        {42, "forty-two"},
        {100, "one hundred"},
        {305, "three hundred five"},
        {999, "nine hundred ninety-nine"},
        {1'000'000, "one million"},
        {1'000'001, "one million, one"},
        {1'000'000'000'000'000, "one thousand trillion"},
        {-7, "minus seven"},
        {INT64_MIN, "minus nine million, two hundred twenty-three thousand, three hundred seventy-two trillion, "
                    "thirty-six billion, eight hundred fifty-four million, seven hundred seventy-five thousand, eight "
                    "hundred eight"},
    };
    for (const auto& c : cardinals) EXPECT_EQ(N::cardinalWords(c.n), c.words) << c.n;
    // The exceptions, "y" to "ieth", "th" otherwise; only the last word changes.
    const std::vector<TarnTtsEnglishNormalizerCase> ordinals = {
        {"one", "first"},         {"two", "second"},        {"three", "third"},           {"five", "fifth"},
        {"eight", "eighth"},      {"nine", "ninth"},        {"twelve", "twelfth"},        {"zero", "zeroth"},
        {"twenty", "twentieth"},  {"twenty-one", "twenty-first"}, {"one hundred", "one hundredth"},
        {"one million, one", "one million, first"},
    };
    for (const auto& c : ordinals) EXPECT_EQ(N::ordinalize(c.input), c.output) << c.input;
    // The digits are spelled as a cardinal, "one hundred two", and its last word alone becomes an
    // ordinal.
    EXPECT_EQ(N::ordinalWords("102nd"), "one hundred second");
    EXPECT_EQ(N::ordinalWords("th"), "th");
    // Twenty nines do not fit in 64 bits, so the text comes back whole.
    EXPECT_EQ(N::ordinalWords("99999999999999999999th"), "99999999999999999999th");
}

}  // namespace
}  // namespace aurivox
