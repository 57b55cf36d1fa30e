// The Japanese grammar path speaks whole numbers, decimals, times, dates and percentages word for
// word as the rule-based classes.
#include "text-normalisation/fst/GrammarPathChecks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using veve::testing::call;

// Random whole numbers over every group count of the speller's range (below 10^16), some
// negative, with the sound changes and the zero groups among them, and decimals.
std::vector<std::string> japaneseGrammarPathPropertySamples() {
    std::mt19937_64 random(86);
    std::uniform_int_distribution<uint64_t> small(0, 9999), man(0, 99'999'999), oku(0, 999'999'999'999),
        man_oku(0, 9'999'999'999'999'999);
    std::vector<std::string> out;
    for (int i = 0; i < 60; ++i) {
        out.push_back(std::to_string(small(random)));
        out.push_back(std::to_string(man(random)));
        out.push_back(std::to_string(oku(random)));
        out.push_back(std::to_string(man_oku(random)));
        // Longer negatives have seven digits and a separator: the telephone class reads them.
        out.push_back("-" + std::to_string(small(random)));
        std::string fraction = std::to_string(small(random));
        out.push_back(std::to_string(oku(random)) + "." + fraction);
        out.push_back("-" + std::to_string(small(random) % 100) + "." + fraction.substr(0, 3));
        out.push_back(std::to_string(small(random)) + "." + fraction + (i % 2 ? " man" : "oku"));
    }
    for (const char* fixed : {"0", "-0", "007", "10", "100", "1000", "300", "600", "800", "3000", "8000", "6000",
                              "10000", "100000000", "100010000", "1000000000000", "1000000010000", "1234567890123",
                              "9999999999999999", ".5", "-.5", "0.05", "1.50", "3.14 man", "2.5man", "1.2 oku"})
        out.push_back(fixed);
    return out;
}

TEST(JapaneseGrammarPath, SpeaksNumbersAsTheRuleBasedClasses) {
    veve::testing::expect_grammars_speak_as_classes(japaneseGrammarPathPropertySamples(), "ja");
}

TEST(JapaneseGrammarPath, SpeaksTheNumbersInsideASentence) {
    EXPECT_EQ(call(veve_tn_fst("りんごが12個", "ja")), "りんごがjuu ni ko");
    EXPECT_EQ(call(veve_tn_fst("10000000000000000", "ja")), "10000000000000000");
    // Grouped numbers, times, dates with their day readings and percentages as the classes say them.
    EXPECT_EQ(call(veve_tn_fst("参加者は 1 200 000 人です", "ja")), "参加者は hyaku ni juu man 人です");
    EXPECT_EQ(call(veve_tn_fst("10:30に", "ja")), "juu ji san juppunに");
    EXPECT_EQ(call(veve_tn_fst("2024年5月1日", "ja")), "ni sen ni juu yon nen go gatsu tsuitachi");
    EXPECT_EQ(call(veve_tn_fst("会議は5月20日に", "ja")), "会議はgo gatsu hatsukaに");
    EXPECT_EQ(call(veve_tn_fst("電車は10:30時に出ます", "ja")), "電車はjuu ji san juppunに出ます");
    EXPECT_EQ(call(veve_tn_fst("割合は35%です", "ja")), "割合はsan juu go paasentoです");
}

}  // namespace
