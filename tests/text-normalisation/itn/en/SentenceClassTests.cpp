// English spoken to written in running speech, one property per class of sentences: a generator
// builds sentences from templates, random numbers and random words around them, and each property
// states what must hold whatever was drawn (the numbers spoken are the numbers written, every
// other word stays in its place, a fixed expression stays as it was), not what the output is.
// Every draw has a seed of its own; a failure prints it with the sentence.

#include <gtest/gtest.h>

#include "../../SentenceClasses.h"
#include "../../SentenceProperties.h"

#include "int128.h"
#include "itn/en/cardinal.h"
#include "tn/en/mod.h"
#include "veve.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace veve {
namespace {

using testing::Draw;
using testing::joined;

std::string read(const std::string& spoken) { return testing::read_sentence(spoken); }

const std::vector<std::pair<std::string, int>> SCALES{{"million", 6}, {"billion", 9}, {"trillion", 12}};

std::vector<std::string> numbers_in(const std::string& written) { return testing::written_numbers(written, SCALES); }

// A spoken number: one to twelve half of the time (the words a clock reads), else below a
// thousand; with "and" after "hundred" or without.
int64_t small_number(Draw& draw) { return draw.chance(0.5) ? draw.between(1, 12) : draw.between(1, 999); }

std::string spoken(Draw& draw, uint64_t value) {
    return draw.chance(0.5) ? tn::en::number_to_words(static_cast<int64_t>(value))
                            : tn::en::number_to_words_and(static_cast<uint128>(value));
}

std::string failure(const Draw& draw, const std::string& spoken, const std::string& written) {
    return testing::failed_draw(draw, spoken, written);
}

// Units the measure class writes as symbols; every other noun stays as it is.
std::string as_written(const std::string& noun) {
    static const std::vector<std::pair<std::string, std::string>> symbols{
        {"kilometers", "km"}, {"percent", "%"}, {"hours", "h"}, {"miles", "mi"}};
    for (const auto& [spoken, written] : symbols)
        if (noun == spoken) return written;
    return noun;
}

// "N to M" with a noun, a unit or nothing after it, and no word before it that says time: the two
// numbers come back as spoken, "to" between them, and no clock time is written.
TEST(EnglishSentenceClasses, ARangeIsNoClockTime) {
    const std::vector<std::string> before{"it takes", "bring",       "we need",   "a team of", "the kids are",
                                          "they sold", "expect",     "roughly",   "she ran",   "we invited",
                                          "add",       "there were", "plan for",  "the ratio is", ""};
    const std::vector<std::string> nouns{"minutes", "chairs", "engineers", "years old", "people", "days",  "weeks",
                                         "odds",    "boxes",  "times",     "miles",     "kilometers", "percent",
                                         "hours",   ""};
    const std::vector<std::string> after{"", "today", "or so", "in total", "every week", "for the party"};
    for (uint64_t seed = 1; seed <= 3000; ++seed) {
        Draw draw(seed);
        const int64_t low = small_number(draw);
        const int64_t high = small_number(draw);
        const std::string& noun = draw.pick(nouns);
        const std::string& first = draw.pick(before);
        const std::string& last = draw.pick(after);
        const std::string sentence = joined({first, spoken(draw, low), "to", spoken(draw, high), noun, last});
        const std::string written = read(sentence);
        EXPECT_EQ(numbers_in(written), (std::vector<std::string>{std::to_string(low), std::to_string(high)}))
            << failure(draw, sentence, written);
        EXPECT_EQ(written.find(':'), std::string::npos) << failure(draw, sentence, written);
        const std::vector<std::string> words = testing::words_of(joined({first, "to", as_written(noun), last}));
        EXPECT_TRUE(testing::holds_in_order(written, words)) << failure(draw, sentence, written);
    }
}

// A count of minutes "to" an hour after a word that says time, or named as minutes, is a clock
// time: the hour before, and the minutes left to it.
TEST(EnglishSentenceClasses, ACountToAnHourIsATimeWhereTheWordsSayTime) {
    const std::vector<std::string> before{"meet me at", "be there by", "wait until",   "we waited since",
                                          "call before", "it starts after", "it's", "we left at"};
    const std::vector<std::string> counts{"five", "ten", "twenty", "twenty five", "quarter"};
    const std::vector<std::pair<std::string, std::string>> markers{
        {"", ""}, {"tonight", " tonight"}, {"p m", " p.m."}, {"a m", " a.m."}};
    for (uint64_t seed = 1; seed <= 2000; ++seed) {
        Draw draw(seed);
        const int64_t hour = draw.between(1, 12);
        std::string count;
        int64_t minutes = 0;
        if (draw.chance(0.3)) {
            minutes = draw.between(1, 29);
            count = tn::en::number_to_words(minutes) + (minutes == 1 ? " minute" : " minutes");
        } else {
            count = draw.pick(counts);
            minutes = count == "quarter" ? 15 : count == "twenty five" ? 25 : count == "twenty" ? 20 : count == "ten" ? 10 : 5;
        }
        const std::string& first = draw.pick(before);
        const auto& [marker, writtenMarker] = draw.pick(markers);
        const std::string sentence = joined({first, count, "to", tn::en::number_to_words(hour), marker});
        const std::string written = read(sentence);
        const int64_t shown = hour == 1 ? 12 : hour - 1;
        const auto two = [](int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
        const std::string time = two(shown) + ":" + two(60 - minutes) + writtenMarker;
        EXPECT_NE(written.find(time), std::string::npos) << failure(draw, sentence, written) << " (wanted " << time << ")";
        EXPECT_TRUE(testing::holds_in_order(written, testing::words_of(first))) << failure(draw, sentence, written);
    }
}

// Fixed expressions whose ordinal, fraction or "one" counts nothing, and "one" after a determiner
// and the words that modify it: whatever stands around them, they come back as they were, while a
// number elsewhere in the sentence is still read.
TEST(EnglishSentenceClasses, FixedExpressionsAndThePronounOneStayWords) {
    const std::vector<std::string> expressions{
        "at first",          "at first glance",      "at first sight",    "on second thought", "second to none",
        "a third of the team", "one of these days",  "one thing at a time", "a one off",       "one another",
        "one after another", "one after the other", "at one point",      "first of all",      "for the first time",
        "in the first place", "first come first served", "one by one",   "one at a time",     "no one",
        "second nature",     "at one time",          "one way or another", "first aid",       "third party",
        "love at first sight", "first things first", "on second thoughts", "second hand"};
    const std::vector<std::string> determiners{"the", "this", "that", "which", "every", "each", "any",
                                               "my",  "your", "their", "another", "a"};
    const std::vector<std::string> modifiers{"blue", "big",  "red",   "old",   "new",  "small", "other",
                                             "last", "only", "right", "wrong", "green", "cheap", "whole"};
    const std::vector<std::string> before{"", "well", "I think", "honestly", "she said", "we saw", "and then"};
    const std::vector<std::string> after{"", "is mine", "was better", "for me", "again", "is fine"};
    const std::vector<std::string> afterNoun{"", "looks fine", "please", "came back", "broke down"};
    for (uint64_t seed = 1; seed <= 3000; ++seed) {
        Draw draw(seed);
        std::string phrase;
        std::string last;
        if (draw.chance(0.5)) {
            phrase = draw.pick(expressions);
            last = draw.pick(draw.chance(0.5) ? after : afterNoun);
        } else {
            // "the blue one", "a big one"; with two modifiers no noun follows ("the big red one is").
            const int64_t count = draw.between(0, 2);
            std::vector<std::string> words{draw.pick(determiners)};
            for (int64_t i = 0; i < count; ++i) words.push_back(draw.pick(modifiers));
            if (words.front() == "a" && count == 0) words.push_back(draw.pick(modifiers));
            words.emplace_back("one");
            phrase = joined(words);
            last = draw.pick(count == 2 ? after : draw.chance(0.5) ? after : afterNoun);
        }
        const int64_t counted = draw.between(2, 999);
        const bool withNumber = draw.chance(0.5);
        const std::string clause = withNumber ? "we counted " + spoken(draw, static_cast<uint64_t>(counted)) + " boxes and" : "";
        const std::string sentence = joined({clause, draw.pick(before), phrase, last});
        const std::string written = read(sentence);
        EXPECT_TRUE(testing::holds_phrase(written, phrase)) << failure(draw, sentence, written);
        EXPECT_TRUE(testing::holds_in_order(written, testing::words_of(joined({phrase, last}))))
            << failure(draw, sentence, written);
        const std::vector<std::string> numbers =
            withNumber ? std::vector<std::string>{std::to_string(counted)} : std::vector<std::string>{};
        EXPECT_EQ(numbers_in(written), numbers) << failure(draw, sentence, written);
    }
}

// Where "one" or an ordinal counts or ranks a noun that is there, it is written in digits: "it took
// 1 day", "the 2nd floor", "1/3 of the budget".
TEST(EnglishSentenceClasses, OneAndOrdinalsBeforeTheirNounAreDigits) {
    const std::vector<std::string> nouns{"day", "week", "chair", "ticket", "floor", "visitor", "room", "car", "goal"};
    const std::vector<std::pair<std::string, std::string>> ordinals{
        {"first", "1st"},  {"second", "2nd"}, {"third", "3rd"},   {"fourth", "4th"},         {"fifth", "5th"},
        {"tenth", "10th"}, {"twelfth", "12th"}, {"twentieth", "20th"}, {"twenty first", "21st"}, {"hundredth", "100th"}};
    const std::vector<std::string> before{"it took", "we need", "he scored", "they booked", "she found"};
    for (uint64_t seed = 1; seed <= 1000; ++seed) {
        Draw draw(seed);
        const std::string& noun = draw.pick(nouns);
        std::string sentence;
        std::string wanted;
        switch (draw.between(0, 2)) {
        case 0:
            sentence = joined({draw.pick(before), "one", noun});
            wanted = "1 " + noun;
            break;
        case 1: {
            const auto& [ordinal, digits] = draw.pick(ordinals);
            sentence = joined({draw.pick(before), "the", ordinal, noun});
            wanted = "the " + digits + " " + noun;
            break;
        }
        default:
            sentence = joined({draw.pick(before), "one third of the", noun});
            wanted = "1/3 of the " + noun;
            break;
        }
        const std::string written = read(sentence);
        EXPECT_TRUE(testing::holds_phrase(written, wanted)) << failure(draw, sentence, written) << " (wanted " << wanted << ")";
    }
}

const std::vector<std::string> DIGIT_WORDS{"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};

// A digit string said digit by digit: every digit comes back in its place, the zeros in front
// included, whatever the words for zero ("zero", "oh", "nought") and "double" or "triple".
TEST(EnglishSentenceClasses, DigitStringsKeepEveryDigit) {
    const std::vector<std::string> before{"the code is", "my pin is",    "the order number is", "call extension",
                                          "the room is", "flight",       "my number is",        "the reference is",
                                          "dial"};
    const std::vector<std::string> after{"", "please", "thanks", "today", "for now"};
    const std::vector<std::string> zeros{"zero", "oh", "nought"};
    for (uint64_t seed = 1; seed <= 3000; ++seed) {
        Draw draw(seed);
        const std::string digits = testing::draw_digit_string(draw);
        const std::vector<std::string> words = testing::say_digits(
            draw, digits, [&](int digit) { return digit == 0 ? draw.pick(zeros) : DIGIT_WORDS[static_cast<size_t>(digit)]; },
            true, true);
        const std::string& first = draw.pick(before);
        const std::string& last = draw.pick(after);
        const std::string sentence = joined({first, joined(words), last});
        const std::string written = read(sentence);
        EXPECT_EQ(testing::written_digits(written), digits) << failure(draw, sentence, written);
        EXPECT_TRUE(testing::holds_in_order(written, testing::words_of(joined({first, last}))))
            << failure(draw, sentence, written);
    }
}

// A value of one to seven groups of three digits, below 10^21, spoken in up to 30 words.
uint128 long_number(Draw& draw) {
    const int64_t groups = draw.between(1, 7);
    uint128 value = static_cast<uint128>(draw.between(1, 999));
    for (int64_t i = 1; i < groups; ++i) {
        const int64_t group = draw.chance(0.2) ? 0 : draw.between(0, 999);
        value = value * 1000 + static_cast<uint128>(group);
    }
    return value;
}

// A well-formed cardinal of one to thirty words is one number, also where it has more words than
// the sentence search's span limit.
TEST(EnglishSentenceClasses, LongCardinalsStayOneNumber) {
    const std::vector<std::pair<std::string, std::string>> frames{
        {"we counted", "votes"}, {"", "people signed up"}, {"the total was", ""}, {"there were", "entries in the list"}};
    size_t beyondLimit = 0;
    for (uint64_t seed = 1; seed <= 3000; ++seed) {
        Draw draw(seed);
        const uint128 value = long_number(draw);
        const bool fitsInt64 = value <= static_cast<uint128>(INT64_MAX);
        const std::string number = draw.chance(0.5) || !fitsInt64 ? tn::en::number_to_words_and(value)
                                                                 : tn::en::number_to_words(static_cast<int64_t>(value));
        const size_t words = testing::words_of(number).size();
        if (words > 30) continue;
        beyondLimit += words > 16 ? 1 : 0;
        const auto& [first, last] = draw.pick(frames);
        const std::string sentence = joined({first, number, last});
        const std::string written = read(sentence);
        EXPECT_EQ(numbers_in(written), std::vector<std::string>{to_decimal(value)})
            << failure(draw, sentence, written);
        EXPECT_TRUE(testing::holds_in_order(written, testing::words_of(joined({first, last}))))
            << failure(draw, sentence, written);
    }
    EXPECT_GT(beyondLimit, 500u);
}

// Whether "a and b" is itself one well-formed number ("two hundred and five", "three hundred and
// six thousand"), as the one-span cardinal reader reads it: then "and" belongs to the number.
bool joins_with_and(const std::string& a, const std::string& b) {
    return itn::en::cardinal::words_to_number(a + " and " + b).has_value();
}

// Lists and ranges of numbers: every number comes back as spoken, and "and", "or", "to",
// "between", "from", "either" and the commas between them stay where they were.
TEST(EnglishSentenceClasses, RangesAndListsKeepTheirConnectives) {
    const std::vector<std::string> nouns{"people", "chairs", "boxes", "votes", "items", "years", ""};
    for (uint64_t seed = 1; seed <= 3000; ++seed) {
        Draw draw(seed);
        const auto number = [&draw] { return testing::draw_list_number(draw); };
        std::vector<int64_t> values{number(), number()};
        std::vector<std::string> said;
        for (const int64_t value : values) said.push_back(spoken(draw, static_cast<uint64_t>(value)));
        std::string sentence;
        std::vector<std::string> connectives;
        switch (draw.between(0, 5)) {
        case 0:
            if (joins_with_and(said[0], said[1])) continue;
            sentence = joined({"between", said[0], "and", said[1]});
            connectives = {"between", "and"};
            break;
        case 1:
            sentence = joined({said[0], "or", said[1]});
            connectives = {"or"};
            break;
        case 2:
            sentence = joined({"from", said[0], "to", said[1]});
            connectives = {"from", "to"};
            break;
        case 3:
            sentence = joined({"either", said[0], "or", said[1]});
            connectives = {"either", "or"};
            break;
        case 4: {
            values.push_back(number());
            said.push_back(spoken(draw, static_cast<uint64_t>(values[2])));
            sentence = said[0] + ", " + joined({said[1], "or", said[2]});
            connectives = {"or"};
            break;
        }
        default: {
            values.push_back(number());
            said.push_back(spoken(draw, static_cast<uint64_t>(values[2])));
            if (joins_with_and(said[1], said[2])) continue;
            sentence = said[0] + ", " + joined({said[1], "and", said[2]});
            connectives = {"and"};
            break;
        }
        }
        const std::string& noun = draw.pick(nouns);
        sentence = joined({"we need", sentence, noun});
        connectives.insert(connectives.begin(), {"we", "need"});
        if (!noun.empty()) connectives.push_back(noun);
        const std::string written = read(sentence);
        std::vector<std::string> wanted;
        for (const int64_t value : values) wanted.push_back(std::to_string(value));
        EXPECT_EQ(numbers_in(written), wanted) << failure(draw, sentence, written);
        EXPECT_TRUE(testing::holds_in_order(written, connectives)) << failure(draw, sentence, written);
        EXPECT_EQ(testing::commas_in(written), testing::commas_in(sentence)) << failure(draw, sentence, written);
    }
}

// The round trip: a number spoken by the library's own written-to-spoken speller, in a sentence of
// plain words, comes back as the same value with the same words around it.
TEST(EnglishSentenceClasses, TheSpellersNumbersReadBack) {
    const std::vector<std::string> plain{"we", "saw", "cats", "dogs", "people", "today", "meeting", "report",
                                         "new", "items", "were", "sold", "later", "good", "houses", "votes"};
    const std::vector<std::string> joining{"and", "to", "or", "of", "with"};
    for (uint64_t seed = 1; seed <= 2000; ++seed) {
        Draw draw(seed);
        std::vector<std::string> values;
        const testing::MixedSentence sentence = testing::random_mixed_sentence(draw.random(), plain, joining, [&] {
            const uint128 value = draw.chance(0.3) ? static_cast<uint128>(draw.between(1, 99)) : long_number(draw);
            values.push_back(to_decimal(value));
            const bool fitsInt64 = value <= static_cast<uint128>(INT64_MAX);
            const std::string words = draw.chance(0.5) || !fitsInt64 ? tn::en::number_to_words_and(value)
                                                                     : tn::en::number_to_words(static_cast<int64_t>(value));
            return testing::SentencePiece{words, "", true};
        });
        const std::string written = read(sentence.spoken);
        EXPECT_EQ(numbers_in(written), values) << failure(draw, sentence.spoken, written);
        EXPECT_TRUE(testing::holds_in_order(written, sentence.plain_words)) << failure(draw, sentence.spoken, written);
    }
}

}  // namespace
}  // namespace veve
