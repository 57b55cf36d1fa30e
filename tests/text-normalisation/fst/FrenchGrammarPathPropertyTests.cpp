// The French grammars speak numbers and quantities word for word as the rule-based classes.
#include "text-normalisation/fst/GrammarPathChecks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Random numbers in the shapes the grammars cover, below 10^18.
std::vector<std::string> frenchGrammarPathPropertySamples() {
    // The fixed seed makes a failure repeatable in the same build. The draws share one generator,
    // so adding or moving one changes the samples after it.
    std::mt19937_64 random(83);
    std::uniform_int_distribution<uint64_t> small(0, 999), any(0, 999'999'999), large(0, 999'999'999'999'999'999ULL);
    std::uniform_int_distribution<int> digits(1, 3), unit(0, 9);
    const char* units[] = {"km", "kg", "m", "km/h", "%", "°C", "GB", "L", "min", "kHz"};
    std::vector<std::string> out;
    for (int i = 0; i < 60; ++i) {
        out.push_back(std::to_string(small(random)));
        out.push_back(std::to_string(any(random)));
        out.push_back(std::to_string(large(random)));
        out.push_back("-" + std::to_string(any(random)));
        // Built as text so that zeros at either end survive, as in "050". The decimals of one
        // round share this fraction.
        std::string fraction;
        for (int d = digits(random); d > 0; --d) fraction += static_cast<char>('0' + small(random) % 10);
        out.push_back(std::to_string(any(random)) + "," + fraction);
        out.push_back("-" + std::to_string(small(random)) + "." + fraction);
        out.push_back(std::to_string(small(random)) + "," + fraction + " millions");
        out.push_back(std::to_string(any(random)) + " " + units[unit(random)]);
        // Values from 0 to 39 with the first three units only, written without a space, such as
        // "21km".
        out.push_back(std::to_string(small(random) % 40) + units[unit(random) % 3]);
        out.push_back("-" + std::to_string(small(random)) + " " + units[unit(random)]);
        out.push_back(std::to_string(small(random)) + "," + fraction + " " + units[unit(random)]);
    }
    // Edge cases that random draws would seldom hit: one against several, a missing whole part,
    // leading zeros, a negative zero and scale words with or without a space.
    for (const char* fixed : {"1 km", "-1 °C", "21 km", "71 km", "80 km", "200 m", "201 m", "1200", "80000",
                              "200000000", "0,5", ",5", "-,5", "007", "100", "1000000", "2,3 milliard", "3,5mille",
                              "50%", "1%", "1,0 kg", "5 L", "-0"})
        out.push_back(fixed);
    return out;
}

TEST(FrenchGrammarPath, SpeaksNumbersAsTheRuleBasedClasses) {
    // No spoken forms are listed here: 60 rounds of 11 samples and 23 fixed ones, 683 in all, are
    // checked for agreement between the two paths.
    veve::testing::expect_grammars_speak_as_classes(frenchGrammarPathPropertySamples(), "fr");
}

}  // namespace
