// The Spanish grammars speak numbers and quantities word for word as the rule-based classes.
#include "text-normalisation/fst/GrammarPathChecks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Random numbers in the shapes the grammars cover, within the speller's range (below 10^9, and
// billones with an empty 10^9 group).
std::vector<std::string> spanishGrammarPathPropertySamples() {
    // The fixed seed repeats the same samples from run to run with the same build. All shapes draw
    // from this one generator, so adding or moving a draw changes the samples that come after it.
    std::mt19937_64 random(81);
    std::uniform_int_distribution<uint64_t> small(0, 999), any(0, 999'999'999), billones(1, 999);
    std::uniform_int_distribution<int> digits(1, 3), unit(0, 9);
    const char* units[] = {"km", "kg", "m", "km/h", "%", "°C", "GB", "L", "min", "kHz"};
    std::vector<std::string> out;
    for (int i = 0; i < 60; ++i) {
        out.push_back(std::to_string(small(random)));
        out.push_back(std::to_string(any(random)));
        // Multiplying by 10^12 leaves the three digits above any's nine at zero: 12 and 345 give
        // 12000000000345. The largest sum stays below 10^15, well within 64 bits.
        out.push_back(std::to_string(billones(random) * 1'000'000'000'000ULL + any(random)));
        out.push_back("-" + std::to_string(any(random)));
        // One to three digits kept as text, so zeros at either end survive ("05", "50"). The four
        // decimal shapes of this round share it, with a comma or a full stop before it.
        std::string fraction;
        for (int d = digits(random); d > 0; --d) fraction += static_cast<char>('0' + small(random) % 10);
        out.push_back(std::to_string(any(random)) + "," + fraction);
        out.push_back("-" + std::to_string(small(random)) + "." + fraction);
        out.push_back(std::to_string(small(random)) + "," + fraction + " millones");
        out.push_back(std::to_string(any(random)) + " " + units[unit(random)]);
        // A whole number from 0 to 39 with km, kg or m glued to it. For "5m" the shared check
        // gives the classes "5 m", while "5km" reaches them unchanged.
        out.push_back(std::to_string(small(random) % 40) + units[unit(random) % 3]);
        out.push_back("-" + std::to_string(small(random)) + " " + units[unit(random)]);
        out.push_back(std::to_string(small(random)) + "," + fraction + " " + units[unit(random)]);
    }
    // Forms the random draws seldom or never give: one and numbers ending in one before a unit,
    // leading zeros, a decimal without its whole part, and scale words apart or glued.
    for (const char* fixed : {"1 km", "-1 °C", "21 km", "101 km", "1001 m", "21000 km", "0,5", ",5", "007", "100",
                              "1000000", "2,3 mil millones", "2.5mil", "50%", "1%", "1,0 kg", "5 L"})
        out.push_back(fixed);
    return out;
}

TEST(SpanishGrammarPath, SpeaksNumbersAsTheRuleBasedClasses) {
    veve::testing::expect_grammars_speak_as_classes(spanishGrammarPathPropertySamples(), "es");
}

}  // namespace
