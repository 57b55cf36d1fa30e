// German telephone numbers said in digit groups apart by commas, in running speech: the whole
// number is written, every group in digits with its commas kept, however many groups and digits
// it has and with or without "plus" and a country code before it; groups of two digit words alone
// stay words. Every draw has a seed of its own, printed with its sentence on failure.

#include <gtest/gtest.h>

#include "../../SentenceClasses.h"

#include <string>
#include <vector>

namespace veve::itn::de::telephone_groups_tests {
namespace {

using testing::Draw;
using testing::joined;

const std::vector<std::string> DIGITS{"null", "eins", "zwei", "drei", "vier", "fünf", "sechs", "sieben", "acht", "neun"};
const std::vector<std::string> BEFORE{"", "ruf mich an unter", "Telefon", "erreichbar unter", "also"};
const std::vector<std::string> AFTER{"", "bitte", "oder per Mail", "danke"};

// A group of `size` digits as said and as written.
void add_group(Draw& draw, int64_t size, std::vector<std::string>& said, std::string& written) {
    std::string group;
    for (int64_t i = 0; i < size; ++i) {
        const int64_t digit = draw.between(0, 9);
        group.push_back(static_cast<char>('0' + digit));
        said.push_back(DIGITS[static_cast<size_t>(digit)]);
    }
    written += group;
}

TEST(GermanSpokenTelephoneGroups, AreWrittenWhole) {
    for (uint64_t seed = 1; seed <= 2000; ++seed) {
        Draw draw(seed);
        std::vector<std::string> said;
        std::string written;
        if (draw.chance(0.4)) {
            said.push_back("plus");
            written += "+";
            add_group(draw, draw.between(1, 3), said, written);
            said.back() += ",";
            written += ", ";
        }
        const int64_t groups = draw.between(2, 5);
        const int64_t longest = draw.between(0, groups - 1);
        for (int64_t group = 0; group < groups; ++group) {
            if (group > 0) {
                said.back() += ",";
                written += ", ";
            }
            add_group(draw, group == longest ? draw.between(3, 8) : draw.between(2, 4), said, written);
        }
        const std::string& before = draw.pick(BEFORE);
        const std::string& after = draw.pick(AFTER);
        const std::string sentence = joined({before, joined(said), after});
        const std::string out = testing::read_sentence(sentence, "de");
        EXPECT_EQ(out, joined({before, written, after})) << testing::failed_draw(draw, sentence, out);
    }
}

TEST(GermanSpokenTelephoneGroups, OfTwoDigitWordsAloneStayWords) {
    for (uint64_t seed = 1; seed <= 500; ++seed) {
        Draw draw(seed);
        std::vector<std::string> said;
        std::string ignored;
        for (int64_t group = draw.between(2, 4); group > 0; --group) {
            if (!said.empty()) said.back() += ",";
            add_group(draw, 2, said, ignored);
        }
        const std::string sentence = joined({draw.pick(BEFORE), joined(said), draw.pick(AFTER)});
        const std::string out = testing::read_sentence(sentence, "de");
        EXPECT_EQ(out, sentence) << testing::failed_draw(draw, sentence, out);
    }
}

}  // namespace
}  // namespace veve::itn::de::telephone_groups_tests
