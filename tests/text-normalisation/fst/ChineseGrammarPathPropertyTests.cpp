// The Chinese grammar path speaks numbers, percentages, times, amounts and measures word for word
// as the rule-based classes.
#include "text-normalisation/fst/GrammarPathChecks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using veve::testing::call;

// Random numbers in the shapes the grammars cover: values below 10^16, negatives and decimals
// with fewer than seven digits (with seven and a "-" they are telephone numbers first).
std::vector<std::string> chineseGrammarPathPropertySamples() {
    std::mt19937_64 random(87);
    std::uniform_int_distribution<uint64_t> small(0, 99'999), any(0, 9'999'999'999'999'999ULL), wide(0, 99'999'999);
    std::uniform_int_distribution<int> digits(1, 3), zeros(0, 12);
    std::vector<std::string> out;
    for (int i = 0; i < 80; ++i) {
        out.push_back(std::to_string(small(random)));
        out.push_back(std::to_string(any(random)));
        out.push_back(std::to_string(wide(random)));
        // Values with empty groups inside, where the zero rules matter.
        uint64_t sparse = 1;
        for (int z = zeros(random); z > 0; --z) sparse *= 10;
        out.push_back(std::to_string(sparse * (small(random) % 10 + 1) + small(random) % 1000));
        out.push_back("-" + std::to_string(small(random)));
        std::string fraction;
        for (int d = digits(random); d > 0; --d) fraction += static_cast<char>('0' + small(random) % 10);
        out.push_back(std::to_string(wide(random)) + "." + fraction);
        out.push_back("-" + std::to_string(small(random) % 100) + "." + fraction);
        out.push_back(std::to_string(small(random) % 1000) + "." + fraction + "wan");
    }
    for (const char* fixed : {"0", "007", "10", "110", "10010", "100010000", "100926423", "100001234", "1000000000005",
                              "-0", ".5", "-.5", "3.14 wan", "1.2 yi", "9999999999999999"})
        out.push_back(fixed);
    return out;
}

TEST(ChineseGrammarPath, SpeaksNumbersAsTheRuleBasedClasses) {
    veve::testing::expect_grammars_speak_as_classes(chineseGrammarPathPropertySamples(), "zh");
}

TEST(ChineseGrammarPath, SpeaksNumbersInsideText) {
    EXPECT_EQ(call(veve_tn_fst("我有12个苹果。", "zh")), "我有shi er个苹果。");
    // Grouped numbers, percentages, times with their 点, amounts and measures as the classes say them.
    EXPECT_EQ(call(veve_tn_fst("1,234,567人", "zh")), "yi bai er shi san wan si qian wu bai liu shi qi人");
    EXPECT_EQ(call(veve_tn_fst("35%", "zh")), "bai fen zhi san shi wu");
    EXPECT_EQ(call(veve_tn_fst("我们9:00点见", "zh")), "我们jiu dian zheng见");
    EXPECT_EQ(call(veve_tn_fst("价格是¥1,250。", "zh")), "价格是yi qian er bai wu shi yuan。");
    EXPECT_EQ(call(veve_tn_fst("我跑了5 km。", "zh")), "我跑了wu gongli。");
}

}  // namespace
