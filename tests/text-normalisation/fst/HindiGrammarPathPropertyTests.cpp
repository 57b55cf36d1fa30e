// The Hindi grammar path speaks whole numbers, decimals, measures, amounts and times word for word
// as the rule-based classes.
#include "text-normalisation/fst/GrammarPathChecks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using veve::testing::call;

// Random whole numbers over every scale of the speller up to the largest 64-bit value, some
// negative, decimals with and without a scale word, and quantities with units.
std::vector<std::string> hindiGrammarPathPropertySamples() {
    std::mt19937_64 random(85);
    std::uniform_int_distribution<uint64_t> small(0, 99'999), crore(0, 9'999'999'999), kharab(0, 999'999'999'999'999),
        top(0, static_cast<uint64_t>(std::numeric_limits<int64_t>::max()));
    std::vector<std::string> out;
    const char* units[] = {" km", "km", " h", " hr", " kg", "%", " \u00B0C", " m"};
    for (int i = 0; i < 60; ++i) {
        out.push_back(std::to_string(small(random)));
        out.push_back(std::to_string(crore(random)));
        out.push_back(std::to_string(kharab(random)));
        out.push_back(std::to_string(top(random)));
        // Longer negatives have seven digits and a separator: the telephone class reads them.
        out.push_back("-" + std::to_string(small(random)));
        const std::string fraction = std::to_string(small(random) % 1000);
        out.push_back(std::to_string(crore(random) % 1'000'000) + "." + fraction);
        out.push_back("-" + std::to_string(small(random) % 100) + "." + fraction);
        out.push_back(std::to_string(small(random) % 1000) + "." + fraction + (i % 2 ? " lakh" : "crore"));
        out.push_back(std::to_string(small(random)) + units[i % 8]);
        out.push_back(std::to_string(small(random) % 100) + "." + fraction + units[(i + 3) % 8]);
    }
    for (const char* fixed : {"0", "-0", "007", "10", "100", "1000", "1500", "12345", "100000", "1000000000",
                              "100000000000", "10000000000000", "9223372036854775807", "0009223372036854775807",
                              ".5", "-.5", "0.05", "2.5 lakh", "1.25 crore", "7.5hazaar", "1 h", "2 hr", "1.0 h",
                              "-5 \u00B0C", "-1 h", "100 km/h", "1 km"})
        out.push_back(fixed);
    return out;
}

TEST(HindiGrammarPath, SpeaksNumbersAsTheRuleBasedClasses) {
    veve::testing::expect_grammars_speak_as_classes(hindiGrammarPathPropertySamples(), "hi");
}

TEST(HindiGrammarPath, SpeaksTheNumbersInsideASentence) {
    EXPECT_EQ(call(veve_tn_fst("mere paas 12 kele hain", "hi")), "mere paas baarah kele hain");
    EXPECT_EQ(call(veve_tn_fst("doori 5 km hai", "hi")), "doori paanch kilometre hai");
    EXPECT_EQ(call(veve_tn_fst("9223372036854775808", "hi")), "9223372036854775808");
    // Amounts, grouped numbers and times with their clock word as the classes say them.
    EXPECT_EQ(call(veve_tn_fst("\u20B92,750", "hi")), "do hazaar saat sau pachaas rupaye");
    EXPECT_EQ(call(veve_tn_fst("kul 1,00,000 log", "hi")), "kul ek lakh log");
    EXPECT_EQ(call(veve_tn_fst("sabha 5:00 \u092C\u091C\u0947 shuru hui", "hi")), "sabha paanch baje shuru hui");
}

}  // namespace
