// English spoken to written in running speech: numbers said in two groups after a word that
// takes a code, clock times in lists, ranges and after more time words, prices after paying
// words, both ends of an ordinal range, and digit strings of zeros. Each property builds its
// sentences from templates, random values and random words around them (at the start, in the
// middle, at the end, after a disfluency, two in one sentence, inside a long sentence) and states
// what must hold whatever was drawn: the numbers written are the numbers spoken, every other word
// stays once and in its order, a time is written only where a time is said. A failure prints its
// seed and sentence.

#include <gtest/gtest.h>

#include "../../SentenceClasses.h"
#include "../../SentenceProperties.h"

#include "tn/en/mod.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace veve::sentence_code_time_price_tests {
namespace {

using testing::Draw;
using testing::joined;

std::string read(const std::string& spoken) { return testing::read_sentence(spoken); }

std::string failure(const Draw& draw, const std::string& spoken, const std::string& written) {
    return testing::failed_draw(draw, spoken, written);
}

std::string words_for(int64_t value) { return tn::en::number_to_words(value); }

std::string two_digits(int64_t value) { return (value < 10 ? "0" : "") + std::to_string(value); }

size_t colons(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), ':')); }

const std::vector<std::string> PLAIN{"the",   "team",  "said",   "that",     "we",    "should", "review", "it",
                                     "with",  "everyone", "later", "and",    "then",  "maybe",  "send",   "notes",
                                     "about", "this",  "project", "because", "it",    "was",    "really", "good"};
const std::vector<std::string> OPENINGS{"", "well", "so", "um", "uh", "okay so", "you know", "I think"};
const std::vector<std::string> CLOSINGS{"", "okay", "then", "thanks", "right", "please", "if that works"};

// An opening and a closing, and in one draw of four a sentence of twenty five to forty words
// around the part drawn.
using Around = testing::SpokenFrame;
Around draw_around(Draw& draw) { return testing::draw_spoken_frame(draw, {PLAIN, OPENINGS, CLOSINGS, {10, 18}, {12, 20}}); }

// Minutes or a second group after an hour or a first group: "oh five", "twelve", "forty five".
std::string second_group(Draw& draw, int64_t value) {
    if (value >= 10) return words_for(value);
    return draw.pick(std::vector<std::string>{"oh", "o"}) + " " + words_for(value);
}

// A code in two groups said after its word ("room four twelve" is 412), with a letter before it
// now and then after a name ("the thinkpad t four eighty" is t480): one number, never a time,
// whatever stands around it.
TEST(EnglishCodes, NumbersInTwoGroupsAfterACodeWordAreOneCode) {
    const std::vector<std::string> codeWords{"room", "bus", "office", "flight", "gate", "suite", "platform",
                                             "seat", "channel", "route", "apartment", "locker", "table"};
    const std::vector<std::string> named{"the thinkpad", "flight", "gate", "the model", "vitamin", "platform"};
    const std::vector<std::string> letters{"t", "b", "x", "c", "k", "d"};
    for (uint64_t seed = 1; seed <= 3000; ++seed) {
        Draw draw(seed);
        const Around around = draw_around(draw);
        const int64_t first = draw.chance(0.8) ? draw.between(1, 9) : draw.between(11, 19);
        const int64_t second = draw.chance(0.8) ? draw.between(10, 99) : draw.between(1, 9);
        const std::string said = words_for(first) + " " + second_group(draw, second);
        const bool lettered = draw.chance(0.3);
        const std::string word = lettered ? draw.pick(named) : draw.pick(codeWords);
        const std::string letter = lettered ? draw.pick(letters) : "";
        const std::string code = letter + std::to_string(first) + two_digits(second);
        const bool timed = draw.chance(0.2);
        const std::string later = timed ? "at ten thirty" : "";
        const std::string filler = draw.chance(0.1) && !lettered ? "uh" : "";
        const std::string sentence = joined({around.before, word, filler, letter, said, later, around.after});
        const std::string written = read(sentence);
        EXPECT_TRUE(testing::holds_phrase(written, code)) << failure(draw, sentence, written) << " (wanted " << code << ")";
        EXPECT_EQ(colons(written), timed ? 1u : 0u) << failure(draw, sentence, written);
        EXPECT_TRUE(testing::holds_in_order(written, testing::words_of(joined({around.before, word, filler, around.after}))))
            << failure(draw, sentence, written);
    }
}

// The second time of a list or range whose first end is an hour alone ("at five or six fifty",
// "between ten and eleven ten", "from nine to ten forty five") is a clock time, and so is a
// pair after "no later than", "as of", a verb that moves a meeting and "to", or one that sets it
// and "for"; a zone after a time is written in capitals after it, and "on the dot" stays words.
TEST(EnglishClockTimes, ListsRangesAndMoreTimeWordsTakeAClockTime) {
    const std::vector<std::pair<std::string, std::string>> ranges{
        {"at", "or"}, {"between", "and"}, {"from", "to"}, {"at about", "or"}, {"by", "or"}, {"from", "until"}};
    const std::vector<std::string> timeWords{"no later than", "as of", "let's move the standup to", "push it to",
                                             "we moved the call to", "bump the meeting to", "reschedule it for",
                                             "can we book it for", "it was pushed back to"};
    const std::vector<std::pair<std::string, std::string>> zones{
        {"cet", "CET"}, {"c e t", "CET"}, {"utc", "UTC"}, {"gmt", "GMT"}, {"e s t", "EST"}, {"pdt", "PDT"}};
    for (uint64_t seed = 1; seed <= 3000; ++seed) {
        Draw draw(seed);
        const Around around = draw_around(draw);
        const int64_t hour = draw.between(1, 12);
        const int64_t minutes = draw.between(1, 59);
        const std::string said = words_for(hour) + " " + second_group(draw, minutes);
        const std::string time = two_digits(hour) + ":" + two_digits(minutes);
        std::string sentence;
        std::string wanted;
        std::vector<std::string> kept;
        const int64_t kind = draw.between(0, 3);
        if (kind == 0) {
            const auto& [opening, joining] = draw.pick(ranges);
            const int64_t first = draw.between(1, 12);
            sentence = joined({around.before, "we meet", opening, words_for(first), joining, said, around.after});
            wanted = joined({opening, std::to_string(first), joining, time});
            kept = testing::words_of(joined({around.before, "we meet", opening, joining, around.after}));
        } else if (kind == 1) {
            const std::string& word = draw.pick(timeWords);
            sentence = joined({around.before, word, said, around.after});
            wanted = joined({word, time});
            kept = testing::words_of(joined({around.before, word, around.after}));
        } else if (kind == 2) {
            const int64_t hours = draw.between(0, 23);
            const auto& [zone, capitals] = draw.pick(zones);
            const std::string zoned = words_for(hours == 0 ? 12 : hours) + " " + second_group(draw, minutes);
            sentence = joined({around.before, "the call is at", zoned, zone, around.after});
            wanted = "at " + two_digits(hours == 0 ? 12 : hours) + ":" + two_digits(minutes) + " " + capitals;
            kept = testing::words_of(joined({around.before, "the call is at", around.after}));
        } else {
            sentence = joined({around.before, "be there at", said, "on the dot", around.after});
            wanted = joined({"at", time, "on the dot"});
            kept = testing::words_of(joined({around.before, "be there at", "on the dot", around.after}));
        }
        const std::string written = read(sentence);
        EXPECT_TRUE(testing::holds_phrase(written, wanted)) << failure(draw, sentence, written) << " (wanted " << wanted << ")";
        EXPECT_EQ(colons(written), 1u) << failure(draw, sentence, written);
        EXPECT_TRUE(testing::holds_in_order(written, kept)) << failure(draw, sentence, written);
    }
}

// A pair of numbers after a paying word, with its payer between or not and an "each" word after
// or not, is an amount ("they charged us thirty nine ninety nine" is 39.99, "she spent four oh
// eight" 4.08, "it was listed at twenty one oh five" 21.05), never a time nor one number; and a
// scale word after a word of vague quantity keeps its words ("a couple of hundred dollars").
TEST(EnglishAmounts, APairAfterAnyPayingWordIsAnAmount) {
    const std::vector<std::string> paying{"they charged us", "she spent", "it goes for", "it was listed at",
                                          "we paid", "he charged me", "it went for", "they spent", "we owe",
                                          "it sold for", "I paid them", "it costs"};
    const std::vector<std::string> each{"", "", "each", "apiece", "a head", "per person"};
    const std::vector<std::string> vague{"a couple of hundred dollars", "a few hundred dollars",
                                         "several thousand users",      "a couple hundred people",
                                         "a few thousand copies",       "many thousand votes"};
    for (uint64_t seed = 1; seed <= 3000; ++seed) {
        Draw draw(seed);
        const Around around = draw_around(draw);
        if (draw.chance(0.15)) {
            const std::string& phrase = draw.pick(vague);
            const std::string sentence = joined({around.before, "we spent on", phrase, around.after});
            const std::string written = read(sentence);
            EXPECT_TRUE(testing::holds_phrase(written, phrase)) << failure(draw, sentence, written);
            continue;
        }
        const int64_t whole = draw.chance(0.7) ? draw.between(1, 19) : draw.between(20, 99);
        const int64_t cents = draw.chance(0.15) ? draw.between(1, 9) : draw.between(10, 99);
        if (whole % 10 == 0 && whole >= 20 && cents < 10) continue;
        const std::string said = words_for(whole) + " " + (cents < 10 ? "oh " + words_for(cents) : words_for(cents));
        const std::string& word = draw.pick(paying);
        const std::string& tail = draw.pick(each);
        const std::string filler = draw.chance(0.1) ? "um" : "";
        const std::string sentence = joined({around.before, word, filler, said, tail, around.after});
        const std::string written = read(sentence);
        const std::string amount = std::to_string(whole) + "." + two_digits(cents);
        EXPECT_TRUE(testing::holds_phrase(written, amount)) << failure(draw, sentence, written) << " (wanted " << amount << ")";
        EXPECT_EQ(colons(written), 0u) << failure(draw, sentence, written);
        EXPECT_TRUE(testing::holds_in_order(written, testing::words_of(joined({around.before, word, filler, tail, around.after}))))
            << failure(draw, sentence, written);
    }
}

const std::vector<std::pair<std::string, std::string>> ORDINALS{
    {"first", "1st"},        {"second", "2nd"},        {"third", "3rd"},       {"fourth", "4th"},
    {"fifth", "5th"},        {"sixth", "6th"},         {"seventh", "7th"},     {"eighth", "8th"},
    {"ninth", "9th"},        {"tenth", "10th"},        {"eleventh", "11th"},   {"twelfth", "12th"},
    {"thirteenth", "13th"},  {"fifteenth", "15th"},    {"seventeenth", "17th"}, {"nineteenth", "19th"},
    {"twentieth", "20th"},   {"twenty first", "21st"}, {"twenty second", "22nd"}, {"twenty third", "23rd"},
    {"twenty eighth", "28th"}, {"thirtieth", "30th"},  {"thirty first", "31st"}};

// Both ends of a range or list of ordinals are written alike, past ten, with "through" and
// "or", with or without "the" before the second, and before "of" and a month too.
TEST(EnglishOrdinals, BothEndsOfEveryRangeAreWrittenAlike) {
    const std::vector<std::pair<std::string, std::string>> shapes{
        {"between the", "and the"}, {"between the", "and"},   {"the", "through the"}, {"the", "through"},
        {"on the", "or"},           {"on the", "or the"},     {"from the", "to the"}, {"from the", "to"},
        {"the", "or the"},          {"from the", "until the"}};
    const std::vector<std::string> after{"", "place", "week", "floor", "round", "of june", "of may"};
    for (uint64_t seed = 1; seed <= 3000; ++seed) {
        Draw draw(seed);
        const Around around = draw_around(draw);
        const auto& [low, lowDigits] = draw.pick(ORDINALS);
        const auto& [high, highDigits] = draw.pick(ORDINALS);
        const auto& [opening, joining] = draw.pick(shapes);
        const std::string& last = draw.pick(after);
        const std::string sentence = joined({around.before, "it runs", opening, low, joining, high, last, around.after});
        const std::string written = read(sentence);
        EXPECT_TRUE(testing::holds_phrase(written, joined({opening, lowDigits, joining, highDigits, last})))
            << failure(draw, sentence, written);
        EXPECT_TRUE(testing::holds_in_order(written, testing::words_of(joined({around.before, "it runs", last, around.after}))))
            << failure(draw, sentence, written);
    }
}

// A digit string that begins with "oh" keeps every digit, zeros said "zero" or "nought" among
// them ("oh zero zero zero" is 0000), while "oh" before a number of its own is the interjection.
TEST(EnglishDigitStrings, AStringOfZerosAfterOhKeepsEveryZero) {
    const std::vector<std::string> before{"the code is", "dial", "the pin is", "enter", "it was"};
    for (uint64_t seed = 1; seed <= 2000; ++seed) {
        Draw draw(seed);
        const Around around = draw_around(draw);
        std::vector<std::string> said{"oh"};
        std::string digits = "0";
        for (int64_t n = draw.between(2, 6); n > 0; --n) {
            const int64_t digit = draw.chance(0.6) ? 0 : draw.between(1, 9);
            said.push_back(digit == 0 ? draw.pick(std::vector<std::string>{"zero", "nought", "oh"}) : words_for(digit));
            digits += static_cast<char>('0' + digit);
        }
        // "oh oh oh" alone is no number.
        if (std::all_of(said.begin(), said.end(), [](const std::string& w) { return w == "oh"; })) continue;
        const std::string& word = draw.pick(before);
        const std::string sentence = joined({around.before, word, joined(said), around.after});
        const std::string written = read(sentence);
        EXPECT_EQ(testing::written_numbers(written, {}), std::vector<std::string>{digits})
            << failure(draw, sentence, written);
        EXPECT_TRUE(testing::holds_in_order(written, testing::words_of(joined({around.before, word, around.after}))))
            << failure(draw, sentence, written);
    }
}

// "one morning", "one night", "one summer" and their like begin a story at the start of a clause
// and stay words, as "one or two" before a plural noun does (a few of them); the same words
// counting something ("we stayed one night in town", "press one or two") are digits.
TEST(EnglishFixedExpressions, StoryTimesAndAFewStayWordsWhileCountsAreDigits) {
    const std::vector<std::string> times{"day", "morning", "night", "evening", "summer", "winter", "week", "year",
                                         "afternoon", "weekend", "spring", "monday", "friday"};
    const std::vector<std::string> clauses{"she woke up early", "we went out", "he called", "they drove north",
                                           "the team met", "it rained", "I saw it", "everyone left"};
    const std::vector<std::string> joins{"", "and", "but", "then", "well"};
    const std::vector<std::string> things{"questions", "ideas", "people", "issues", "notes", "things", "changes"};
    for (uint64_t seed = 1; seed <= 2000; ++seed) {
        Draw draw(seed);
        const Around around = draw_around(draw);
        const std::string& time = draw.pick(times);
        switch (draw.between(0, 3)) {
        case 0: {  // a story begins
            const std::string& join = draw.pick(joins);
            const std::string sentence = joined({join, "one", time, draw.pick(clauses), around.after});
            const std::string written = read(sentence);
            EXPECT_TRUE(testing::holds_phrase(written, "one " + time)) << failure(draw, sentence, written);
            break;
        }
        case 1: {  // a count of the same times
            const std::string sentence = joined({around.before, "we stayed one", time, "in town", around.after});
            const std::string written = read(sentence);
            EXPECT_TRUE(testing::holds_phrase(written, "stayed 1 " + time)) << failure(draw, sentence, written);
            break;
        }
        case 2: {  // a few things
            const std::string& thing = draw.pick(things);
            const std::string sentence = joined({around.before, "I have one or two", thing, around.after});
            const std::string written = read(sentence);
            EXPECT_TRUE(testing::holds_phrase(written, "one or two " + thing)) << failure(draw, sentence, written);
            break;
        }
        default: {  // a choice of numbers
            const std::string sentence = joined({around.before, "press one or two", around.after});
            const std::string written = read(sentence);
            EXPECT_TRUE(testing::holds_phrase(written, "press 1 or 2")) << failure(draw, sentence, written);
            break;
        }
        }
    }
}

}  // namespace
}  // namespace veve::sentence_code_time_price_tests
