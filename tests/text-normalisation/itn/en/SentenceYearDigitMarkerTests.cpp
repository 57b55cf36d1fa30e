// English spoken to written in running speech: years after a time word, digits said one by one
// with "one" among them, and clock times with a marker before any words. Each property builds its
// sentences from templates, random values and random words around them (at the start, in the
// middle, at the end, after a disfluency, two in one sentence, inside a long sentence) and states
// what must hold whatever was drawn: the numbers written are the numbers spoken, every other word
// stays once and in its order, a time is written only where a time is said and a year of every
// century where a year is said. A failure prints its seed and sentence.

#include <gtest/gtest.h>

#include "../../SentenceClasses.h"
#include "../../SentenceProperties.h"

#include "tn/en/mod.h"

#include <string>
#include <utility>
#include <vector>

namespace veve::sentence_year_digit_tests {
namespace {

using testing::Draw;
using testing::joined;

std::string read(const std::string& spoken) { return testing::read_sentence(spoken); }

std::string failure(const Draw& draw, const std::string& spoken, const std::string& written) {
    return testing::failed_draw(draw, spoken, written);
}

std::string words_for(int64_t value) { return tn::en::number_to_words(value); }

std::string two_digits(int64_t value) { return (value < 10 ? "0" : "") + std::to_string(value); }

const std::vector<std::string> PLAIN{"the",  "town",  "grew",  "slowly", "and",    "people", "said", "that",
                                     "it",   "was",   "built", "well",   "with",   "stone",  "then", "later",
                                     "they", "moved", "there", "because", "of",    "the",    "river", "nearby"};
const std::vector<std::string> OPENINGS{"", "well", "so", "um", "uh", "okay so", "you know", "I think"};
const std::vector<std::string> CLOSINGS{"", "okay", "then", "right", "I think", "or so"};

// The words before and after the part drawn: an opening (a disfluency or nothing), a closing, and
// in one draw of four a sentence of twenty five to forty words around it.
using Around = testing::SpokenFrame;
Around draw_around(Draw& draw) { return testing::draw_spoken_frame(draw, {PLAIN, OPENINGS, CLOSINGS, {10, 18}, {12, 20}}); }

// The words of a century and a year of it: "sixteen eighteen", "nineteen oh five".
std::string said_year(Draw& draw, int64_t year) {
    const int64_t rest = year % 100;
    const std::string century = words_for(year / 100);
    if (rest >= 10) return century + " " + words_for(rest);
    return century + " " + (draw.chance(0.5) ? "oh " : "o ") + words_for(rest);
}

const std::vector<std::string> TIME_WORDS{"since", "until", "by", "from", "around", "after", "before", "till"};

// After a time word other than "at", a century from thirteen to twenty and a year of ten or more
// of it is a year, of every century; so is "nineteen" or "twenty" with "oh" and a digit, a year
// after "in" from the eleventh century on ("in ten sixty six"), and "the eighteen hundreds".
TEST(EnglishYears, ACenturyAndAYearAfterATimeWordIsAYearOfEveryCentury) {
    for (uint64_t seed = 1; seed <= 3000; ++seed) {
        Draw draw(seed);
        const Around around = draw_around(draw);
        const int64_t kind = draw.between(0, 3);
        int64_t year = 0;
        std::string word;
        if (kind == 0) {  // a time word and a year of thirteen hundred to two thousand ninety nine
            year = draw.between(13, 20) * 100 + draw.between(10, 99);
            word = draw.pick(TIME_WORDS);
        } else if (kind == 1) {  // nineteen or twenty with "oh"
            year = draw.between(19, 20) * 100 + draw.between(1, 9);
            word = draw.pick(TIME_WORDS);
        } else if (kind == 2) {  // "in" and any century from the tenth
            year = draw.between(10, 20) * 100 + draw.between(10, 99);
            word = draw.pick(std::vector<std::string>{"in", "back in", "the year"});
        } else {  // "the C hundreds"
            const int64_t century = draw.between(11, 20);
            const std::string sentence =
                joined({around.before, "it was built in the", words_for(century), "hundreds", around.after});
            const std::string written = read(sentence);
            EXPECT_TRUE(testing::holds_phrase(written, "in the " + std::to_string(century * 100) + "s"))
                << failure(draw, sentence, written);
            EXPECT_TRUE(testing::holds_in_order(written, testing::words_of(joined({around.before, "it was built", around.after}))))
                << failure(draw, sentence, written);
            continue;
        }
        // Two years now and then: "since sixteen eighteen and until seventeen forty".
        const bool two = draw.chance(0.2);
        const int64_t second = draw.between(13, 19) * 100 + draw.between(10, 99);
        const std::string secondWord = draw.pick(TIME_WORDS);
        const std::string filler = draw.chance(0.15) ? "uh" : "";
        const std::string sentence =
            joined({around.before, "the town grew", word, filler, said_year(draw, year),
                    two ? "and " + secondWord + " " + said_year(draw, second) : "", around.after});
        const std::string written = read(sentence);
        std::vector<std::string> years{std::to_string(year)};
        if (two) years.push_back(std::to_string(second));
        EXPECT_EQ(testing::written_numbers(written, {}), years) << failure(draw, sentence, written);
        EXPECT_EQ(written.find(':'), std::string::npos) << failure(draw, sentence, written);
        EXPECT_TRUE(testing::holds_in_order(
            written, testing::words_of(joined({around.before, "the town grew", word, filler, two ? "and " + secondWord : "",
                                                around.after}))))
            << failure(draw, sentence, written);
    }
}

// The neighbours stay times: a pair after "at", an hour and "oh" and a digit after any time word,
// an hour below thirteen after any time word, and a pair with a marker after it.
TEST(EnglishYears, TheirNeighboursStayClockTimes) {
    for (uint64_t seed = 1; seed <= 2000; ++seed) {
        Draw draw(seed);
        const Around around = draw_around(draw);
        int64_t hour = 0;
        int64_t minutes = 0;
        std::string word;
        std::string marker;
        switch (draw.between(0, 3)) {
        case 0:
            hour = draw.between(13, 20);
            minutes = draw.between(10, 59);
            word = draw.pick(std::vector<std::string>{"at", "at about", "it's"});
            break;
        case 1:
            hour = draw.between(13, 18);
            minutes = draw.between(1, 9);
            word = draw.pick(TIME_WORDS);
            break;
        case 2:
            hour = draw.between(1, 12);
            minutes = draw.between(10, 59);
            word = draw.pick(TIME_WORDS);
            break;
        default:
            hour = draw.between(1, 12);
            minutes = draw.between(10, 59);
            word = draw.pick(TIME_WORDS);
            marker = draw.pick(std::vector<std::string>{"p m", "a m", "pm", "am"});
            break;
        }
        const std::string said = words_for(hour) + " " + (minutes < 10 ? "oh " : "") + words_for(minutes);
        const std::string sentence = joined({around.before, "we stay", word, said, marker, around.after});
        const std::string written = read(sentence);
        const std::string time = two_digits(hour) + ":" + two_digits(minutes);
        EXPECT_TRUE(testing::holds_phrase(written, word + " " + time)) << failure(draw, sentence, written);
        EXPECT_TRUE(testing::holds_in_order(written, testing::words_of(joined({around.before, "we stay", word, around.after}))))
            << failure(draw, sentence, written);
    }
}

// The words that take a code or a number said digit by digit.
const std::vector<std::string> CODE_WORDS{"gate",   "bus",        "platform", "press", "extension", "the serial number is",
                                          "dial",   "the pin is", "line",     "seat",  "option",    "channel"};

// Digits said one by one are one number, "one" among them wherever it stands: "gate one five" is
// gate 15, "press one one" 11. A "one" before a digit that counts or measures what follows ("one
// five dollars") is a count and a number of its own.
TEST(EnglishDigitRuns, DigitsSaidOneByOneAreOneNumberWithEveryOne) {
    for (uint64_t seed = 1; seed <= 3000; ++seed) {
        Draw draw(seed);
        const Around around = draw_around(draw);
        const std::string& word = draw.pick(CODE_WORDS);
        if (draw.chance(0.8)) {
            // Two to six digits, "1" first or among them, no leading zero.
            std::string digits = "1";
            for (int64_t n = draw.between(1, 5); n > 0; --n)
                digits += draw.chance(0.4) ? '1' : static_cast<char>('0' + draw.between(1, 9));
            if (draw.chance(0.3)) std::swap(digits[0], digits[digits.size() - 1]);
            if (digits[0] == '0') continue;
            std::vector<std::string> said;
            for (const char digit : digits) said.push_back(words_for(digit - '0'));
            const std::string sentence = joined({around.before, word, joined(said), around.after});
            const std::string written = read(sentence);
            EXPECT_EQ(testing::written_numbers(written, {}), std::vector<std::string>{digits})
                << failure(draw, sentence, written);
            EXPECT_TRUE(testing::holds_in_order(written, testing::words_of(joined({around.before, word, around.after}))))
                << failure(draw, sentence, written);
        } else {
            // "one" and a digit before a unit: one of them, a number with its unit.
            const int64_t digit = draw.between(2, 9);
            const auto [unit, symbol] = draw.pick(std::vector<std::pair<std::string, std::string>>{
                {"kilometers", "km"}, {"dollars", "$"}, {"percent", "%"}, {"point five", "."}});
            const std::string sentence = joined({around.before, "we had", "one", words_for(digit), unit, around.after});
            const std::string written = read(sentence);
            const std::vector<std::string> numbers = testing::written_numbers(written, {});
            EXPECT_TRUE(!numbers.empty() && numbers.front() != "1" + std::to_string(digit))
                << failure(draw, sentence, written);
        }
    }
}

// A clock time with a marker keeps its reading whatever words follow it, a compound noun too
// ("ten oh five p m department heads met"), and the marker is written one way for one way of
// saying it: the same as where nothing follows.
TEST(EnglishClockMarkers, AMarkedTimeReadsTheSameWhateverFollows) {
    const std::vector<std::string> markers{"a m", "p m", "am", "pm", "AM", "PM", "P M", "A M"};
    const std::vector<std::string> followers{"department heads met", "team leads",     "status updates follow",
                                             "board members voted",  "sales calls",    "project reviews start",
                                             "staff meetings",       "tomorrow",       "sharp",
                                             "and then we left",     "client demos",   "budget numbers came in"};
    for (uint64_t seed = 1; seed <= 2000; ++seed) {
        Draw draw(seed);
        const Around around = draw_around(draw);
        const int64_t hour = draw.between(1, 12);
        const int64_t minutes = draw.between(0, 59);
        const std::string said =
            words_for(hour) + (minutes == 0 ? "" : " " + (minutes < 10 ? "oh " + words_for(minutes) : words_for(minutes)));
        const std::string& marker = draw.pick(markers);
        const std::string word = draw.pick(std::vector<std::string>{"at", "the train leaves at", "by", "until", ""});
        const std::string& follower = draw.pick(followers);
        const std::string alone = joined({word, said, marker});
        const std::string expected = read(alone);
        const std::string sentence = joined({around.before, alone, follower, around.after});
        const std::string written = read(sentence);
        const std::string time = two_digits(hour) + ":" + two_digits(minutes);
        EXPECT_TRUE(testing::holds_phrase(expected, time)) << failure(draw, alone, expected);
        EXPECT_TRUE(testing::holds_phrase(written, expected)) << failure(draw, sentence, written)
                                                               << " (wanted " << expected << ")";
        EXPECT_TRUE(testing::holds_in_order(written, testing::words_of(joined({around.before, follower, around.after}))))
            << failure(draw, sentence, written);
    }
}

}  // namespace
}  // namespace veve::sentence_year_digit_tests
