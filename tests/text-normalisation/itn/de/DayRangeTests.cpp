// German ranges of days in running speech: both days of "vom vierten bis zwanzigsten November" are
// written alike ("vom 4. bis 20. Nov."), whatever joins them, with or without an article after the
// joining word and a year after the month, and the words around keep their place. Every draw has a
// seed of its own, printed with its sentence on failure.

#include <gtest/gtest.h>

#include "../../SentenceClasses.h"
#include "../../TranscriptNumbers.h"
#include "tn/de/ordinal.h"

#include <string>
#include <utility>
#include <vector>

namespace veve::itn::de::day_range_tests {
namespace {

using testing::Draw;
using testing::joined;

// The day's ordinal with the ending that follows "vom", "dem" or "zum": "vierten", "zwanzigsten".
std::string day_word(int64_t day) {
    std::string word = testing::respelled(tn::de::ordinal::ordinal_word_ter(static_cast<uint64_t>(day)),
                                          testing::german_spelling());
    word.back() = 'n';
    return word;
}

struct Frame {
    std::string opening;  // before the first day
    std::string join;     // between the days
};

const std::vector<Frame> FRAMES{{"vom", "bis"},      {"vom", "bis zum"}, {"zwischen dem", "und"},
                                {"zwischen dem", "und dem"}, {"am", "oder"}, {"Vom", "bis"}};

const std::vector<std::pair<std::string, std::string>> MONTHS{
    {"Januar", "Jan."}, {"Februar", "Feb."}, {"März", "Mär."},     {"April", "Apr."},
    {"Mai", "Mai"},     {"Juni", "Jun."},    {"Juli", "Jul."},     {"August", "Aug."},
    {"September", "Sep."}, {"Oktober", "Okt."}, {"November", "Nov."}, {"Dezember", "Dez."}};

const std::vector<std::string> BEFORE{"", "wir sind", "Urlaub ist", "die Messe läuft", "also"};
const std::vector<std::string> AFTER{"", "in Berlin", "bitte", "oder so", "kommt er"};

TEST(GermanDayRanges, WriteBothDaysAlike) {
    for (uint64_t seed = 1; seed <= 1500; ++seed) {
        Draw draw(seed);
        const int64_t first = draw.between(1, 31);
        const int64_t last = draw.between(1, 31);
        const Frame& frame = draw.pick(FRAMES);
        const auto& [month, written_month] = draw.pick(MONTHS);
        const int64_t year = draw.chance(0.3) ? draw.between(1950, 2099) : 0;
        const std::string year_said = year ? testing::german_words(year) : "";
        const std::string year_written = year ? std::to_string(year) : "";
        const std::string& before = draw.pick(BEFORE);
        const std::string& after = draw.pick(AFTER);
        const std::string sentence = joined({before, frame.opening, day_word(first), frame.join, day_word(last), month,
                                             year_said, after});
        const std::string expected =
            joined({before, frame.opening, std::to_string(first) + ".", frame.join, std::to_string(last) + ".",
                    written_month, year_written, after});
        const std::string written = testing::read_sentence(sentence, "de");
        EXPECT_EQ(written, expected) << testing::failed_draw(draw, sentence, written);
    }
}

}  // namespace
}  // namespace veve::itn::de::day_range_tests
