// Spanish quantities and ranges of quantities in running speech: a percentage is written with "%"
// ("por ciento" never "por 100"), both ends of "entre A y B" before a unit are written with the
// unit after the second, and a "y" inside a compound ("cincuenta y dos") makes one number, never
// the end of a range. Every draw has a seed of its own, printed with its sentence on failure.

#include <gtest/gtest.h>

#include "../../SentenceClasses.h"
#include "../../TranscriptNumbers.h"

#include <string>
#include <utility>
#include <vector>

namespace veve::itn::es::range_percent_tests {
namespace {

using testing::Draw;
using testing::joined;

const std::vector<std::pair<std::string, std::string>> UNITS{
    {"por ciento", "%"}, {"kilómetros", "km"}, {"litros", "l"}, {"metros", "m"}};
const std::vector<std::string> BEFORE{"", "hay", "subió", "la tasa es de", "pues"};
const std::vector<std::string> AFTER{"", "de la gente", "más o menos", "este año"};

int64_t draw_value(Draw& draw) {
    return draw.chance(0.3) ? draw.between(2, 9) : draw.chance(0.7) ? draw.between(10, 99) : draw.between(100, 999);
}

// Whether "entre A y B" could also be read as one compound number: A ending in a tens word of
// thirty or more ("cincuenta", "ochocientos treinta") and B a units word.
bool reads_as_compound(int64_t a, int64_t b) { return a % 100 >= 30 && a % 10 == 0 && b >= 1 && b <= 9; }

TEST(SpanishRangesAndPercentages, AreWrittenWhole) {
    for (uint64_t seed = 1; seed <= 2000; ++seed) {
        Draw draw(seed);
        const auto& [unit, symbol] = draw.pick(UNITS);
        const std::string& before = draw.pick(BEFORE);
        const std::string& after = draw.pick(AFTER);
        std::string said;
        std::string written;
        const int64_t a = draw_value(draw);
        if (draw.chance(0.6)) {
            const int64_t b = draw_value(draw);
            said = joined({"entre", testing::spanish_words(a), "y", testing::spanish_words(b), unit});
            written = reads_as_compound(a, b)
                          ? joined({"entre", std::to_string(a + b), symbol})
                          : joined({"entre", std::to_string(a), "y", std::to_string(b), symbol});
        } else {
            said = joined({testing::spanish_words(a), unit});
            written = joined({std::to_string(a), symbol});
        }
        const std::string sentence = joined({before, said, after});
        const std::string out = testing::read_sentence(sentence, "es");
        EXPECT_EQ(out, joined({before, written, after})) << testing::failed_draw(draw, sentence, out);
    }
}

// "por ciento" after a word that is no number stays words.
TEST(SpanishRangesAndPercentages, KeepPorCientoAfterAWord) {
    for (const std::string sentence : {"el tanto por ciento", "qué tanto por ciento sube", "ciento"})
        EXPECT_EQ(testing::read_sentence(sentence, "es"), sentence);
}

}  // namespace
}  // namespace veve::itn::es::range_percent_tests
