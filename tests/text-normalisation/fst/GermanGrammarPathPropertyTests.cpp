// The German grammars speak numbers and quantities word for word as the rule-based classes.
#include "text-normalisation/fst/GrammarPathChecks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Random numbers in the shapes the grammars cover, within the speller's range (below 10^15).
std::vector<std::string> germanGrammarPathPropertySamples() {
    std::mt19937_64 random(82);
    // The top of large is 10^15 - 1, the last value in range; the fixed list adds 10^15 itself to
    // compare the paths just past it.
    std::uniform_int_distribution<uint64_t> small(0, 999), any(0, 999'999'999), large(0, 999'999'999'999'999),
        six(0, 999'999);
    std::uniform_int_distribution<int> digits(1, 3), unit(0, 9);
    const char* units[] = {"km", "kg", "m", "km/h", "%", "°C", "GB", "t", "min", "kHz"};
    std::vector<std::string> out;
    for (int i = 0; i < 60; ++i) {
        out.push_back(std::to_string(small(random)));
        out.push_back(std::to_string(any(random)));
        out.push_back(std::to_string(large(random)));
        // From seven digits on, a "-" in front makes a telephone number for the chain.
        out.push_back("-" + std::to_string(six(random)));
        std::string fraction;
        for (int d = digits(random); d > 0; --d) fraction += static_cast<char>('0' + small(random) % 10);
        out.push_back(std::to_string(any(random)) + "," + fraction);
        // With three digits drawn this gives texts like "12.345", the same shape as the grouped
        // "1.000" below, so both paths must settle on the same reading.
        out.push_back(std::to_string(small(random)) + "." + fraction);
        out.push_back("-" + std::to_string(small(random)) + "," + fraction);
        out.push_back(std::to_string(any(random)) + " " + units[unit(random)]);
        // The remainder makes small values common: 25 of the 1000 draws give 1, against one in
        // 1000 without it, so the singular is met more often.
        out.push_back(std::to_string(small(random) % 40) + units[unit(random) % 3]);
        out.push_back("-" + std::to_string(small(random)) + " " + units[unit(random)]);
        out.push_back(std::to_string(small(random)) + "," + fraction + " " + units[unit(random)]);
        out.push_back(std::to_string(small(random)) + "." + fraction + " " + units[unit(random)]);
    }
    // Edge cases by hand: ones inside larger numbers, four-digit values such as 1990, grouping
    // points, leading zeros, and "5m" beside "5mm", where one unit begins another.
    for (const char* fixed : {"1 km", "-1 °C", "1 t", "2 t", "21 km", "101 km", "1001 m", "2024", "1990", "1100",
                              "101000", "1000000", "1001000", "2500000000", "1000000000001", "999999999999999",
                              "1.000", "1.000.000", "0,5", ",5 kg", "007", "01 km", "5m", "5mm", "50%", "1,0 kg",
                              "5 L", "1000000000000000", "2,5milliarden", "3,2 tausend", "-,5"})
        out.push_back(fixed);
    return out;
}

TEST(GermanGrammarPath, SpeaksNumbersAsTheRuleBasedClasses) {
    // Compares 751 samples, 60 rounds of 12 and 31 fixed ones. A failure shows that the paths
    // differ, not which of them is wrong.
    veve::testing::expect_grammars_speak_as_classes(germanGrammarPathPropertySamples(), "de");
}

}  // namespace
