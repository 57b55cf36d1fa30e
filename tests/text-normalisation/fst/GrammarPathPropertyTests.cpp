// The English grammars speak numbers and quantities word for word as the rule-based classes.
#include "text-normalisation/fst/GrammarPathChecks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using veve::testing::call;

std::string grouped(uint64_t value) {
    std::string digits = std::to_string(value), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// Random numbers in the shapes the grammars cover, kept to those the rule-based chain leaves to
// its cardinal, decimal and measure classes: four-digit numbers without commas read as years,
// and long negative numbers and decimals with many digits as telephone numbers, first.
std::vector<std::string> grammarPathPropertySamples() {
    std::mt19937_64 random(79);
    std::uniform_int_distribution<uint64_t> small(0, 999), large(10'000, 999'999'999'999'999ULL),
        any(0, 999'999'999'999ULL), negative(0, 999'999);
    std::uniform_int_distribution<int> digits(1, 2), unit(0, 9);
    const char* units[] = {"km", "kg", "m", "mph", "%", "ft", "GB", "lbs", "min", "sq ft"};
    std::vector<std::string> out;
    for (int i = 0; i < 60; ++i) {
        out.push_back(std::to_string(small(random)));
        out.push_back(std::to_string(large(random)));
        out.push_back(grouped(any(random)));
        out.push_back("-" + std::to_string(negative(random)));
        std::string fraction;
        for (int d = digits(random); d > 0; --d) fraction += static_cast<char>('0' + small(random) % 10);
        out.push_back(std::to_string(small(random)) + "." + fraction);
        out.push_back("-" + std::to_string(small(random)) + "." + fraction);
        out.push_back(std::to_string(any(random)) + " " + units[unit(random)]);
        out.push_back(grouped(any(random)) + " " + units[unit(random)]);
        out.push_back(std::to_string(small(random)) + "." + fraction + " " + units[unit(random)]);
        out.push_back(std::to_string(small(random)) + " million " + units[unit(random)]);
        out.push_back(std::to_string(small(random)) + "." + fraction + " billion");
    }
    for (const char* fixed : {"1 km", "-1 kg", "0.5", ".5", "1,000", "007", "12 km", "5 K", "25%"}) out.push_back(fixed);
    return out;
}

TEST(GrammarPath, SpeaksNumbersAsTheRuleBasedClasses) {
    for (const std::string& text : grammarPathPropertySamples())
        EXPECT_EQ(call(veve_tn_fst(text.c_str(), "en")), call(veve_tn_normalize(text.c_str()))) << text;
}

}  // namespace
