// English spoken to written in running speech: clock times of every hour, years, number pairs
// before a noun, a street or a unit, prices without a currency word, decimals with "nought" and
// "oh", ordinal ranges and counts before a compound measure. Each property builds its sentences
// from templates, random values and random words around them (at the start, in the middle, at the
// end, after a disfluency, two in one sentence, inside a long sentence) and states what must hold
// whatever was drawn: the numbers written are the numbers spoken, every other word stays once and
// in its order, a time is written only where a time word or marker stands. A failure prints its
// seed and sentence.

#include <gtest/gtest.h>

#include "../../SentenceClasses.h"
#include "../../SentenceProperties.h"

#include "itn/en/cardinal.h"
#include "itn/en/ordinal.h"
#include "itn/en/phrases.h"
#include "tn/en/mod.h"
#include "veve.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace veve::sentence_time_amount_tests {
namespace {

using testing::Draw;
using testing::joined;

std::string read(const std::string& spoken) { return testing::read_sentence(spoken); }

std::string failure(const Draw& draw, const std::string& spoken, const std::string& written) {
    return testing::failed_draw(draw, spoken, written);
}

std::string words_for(int64_t value) { return tn::en::number_to_words(value); }

std::string two_digits(int64_t value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// Words that say nothing about numbers, to stand around the sentence's numbers.
const std::vector<std::string> PLAIN{"the",   "team",  "said",   "that",     "we",    "should", "review", "it",
                                     "with",  "everyone", "later", "and",    "then",  "maybe",  "send",   "notes",
                                     "about", "this",  "project", "because", "it",    "was",    "really", "good"};
const std::vector<std::string> OPENINGS{"", "well", "so", "um", "uh", "okay so", "you know", "I think", "honestly"};
const std::vector<std::string> CLOSINGS{"", "okay", "then", "thanks", "right", "please", "if that works"};

// The sentence around the middle part: an opening (a disfluency or nothing), and in one draw of
// four the middle inside a sentence of twenty to forty words.
using Frame = testing::SpokenFrame;
Frame draw_frame(Draw& draw) { return testing::draw_spoken_frame(draw, {PLAIN, OPENINGS, CLOSINGS, {8, 16}, {8, 16}}); }

// Minutes as spoken after an hour: "oh five" (or "o", "nought", "zero"), "ten", "forty five".
std::string spoken_minutes(Draw& draw, int64_t minutes) {
    if (minutes >= 10) return words_for(minutes);
    static const std::vector<std::string> zeros{"oh", "oh", "o", "nought", "zero"};
    return draw.pick(zeros) + " " + words_for(minutes);
}

// The time words before which a pair of numbers is a clock time; the ones marked also say a year
// where the pair reads as one ("since twenty twelve", "by eighteen forty four"), and are drawn for
// other pairs only.
struct TimeWord {
    std::string words;
    bool year_too;
};
const std::vector<TimeWord> TIME_WORDS{{"see you at", false}, {"we meet at", false}, {"it's", false},
                                       {"the call is at", false}, {"be there by", true}, {"wait until", true},
                                       {"stay till", true},      {"open from", true},  {"we waited since", true},
                                       {"call before", true},    {"it starts after", true}, {"around", true},
                                       {"at about", false},      {"it's around", true}};

// Whether "H M" after "since", "by", "until" and their like is a century and a year of it: a
// century from thirteen to eighteen and a year of ten or more, or nineteen and twenty with any.
bool reads_as_year(int64_t hour, int64_t minutes) {
    return hour == 19 || hour == 20 || (hour >= 13 && hour <= 18 && minutes >= 10);
}

// One clock time "H M" with its time word or marker, and the written time it must give.
struct ClockDraw {
    std::string spoken;
    std::string written;
};
// With `bare`, only the hour and minutes: the second time of "at ten fifteen or ten thirty".
ClockDraw draw_clock(Draw& draw, bool bare = false) {
    const bool marked = !bare && draw.chance(0.3);
    int64_t hour = draw.between(1, 23);
    const int64_t minutes = draw.between(0, 59);
    if (marked && hour > 12) hour -= 12;
    // On the hour: "ten o'clock"; else the minutes after the hour.
    std::string said = words_for(hour) + " " + (minutes == 0 ? "o'clock" : spoken_minutes(draw, minutes));
    std::string time = two_digits(hour) + ":" + two_digits(minutes);
    if (marked) {
        static const std::vector<std::pair<std::string, std::string>> markers{
            {"a m", " a.m."}, {"p m", " p.m."}, {"am", " a.m."}, {"pm", " p.m."},
            {"in the morning", " a.m."}, {"in the afternoon", " p.m."}, {"tonight", " tonight"},
            {"this morning", " this morning"}};
        const auto& [marker, written] = draw.pick(markers);
        said += " " + marker;
        time += written;
        // Without a time word, or after any of them.
        if (draw.chance(0.5)) return {said, time};
    }
    if (bare) return {said, time};
    const TimeWord* word = &draw.pick(TIME_WORDS);
    while (word->year_too && reads_as_year(hour, minutes)) word = &draw.pick(TIME_WORDS);
    // Now and then a disfluency between the time word and the time.
    const std::string filler = draw.chance(0.15) ? draw.pick(std::vector<std::string>{"um ", "uh ", "er "}) : "";
    return {word->words + " " + filler + said, word->words + " " + filler + time};
}

// "H M" after a time word or before a marker is H:M for every hour and minute, whatever stands
// around it, one or two of them in a sentence.
TEST(EnglishClockTimes, APairAfterATimeWordIsTheSameClockForEveryHour) {
    for (uint64_t seed = 1; seed <= 3000; ++seed) {
        Draw draw(seed);
        const Frame frame = draw_frame(draw);
        const ClockDraw first = draw_clock(draw);
        const bool two = draw.chance(0.3);
        // The second time has a time word of its own, or follows the first after "or" ("at ten
        // fifteen or ten thirty").
        const bool listed = two && draw.chance(0.3) && first.spoken.find(" m") == std::string::npos &&
                            first.spoken.find("this morning") == std::string::npos &&
                            first.spoken.find("tonight") == std::string::npos &&
                            first.spoken.find("in the") == std::string::npos &&
                            first.spoken.find("o'clock") == std::string::npos;
        const ClockDraw second = two ? draw_clock(draw, listed) : ClockDraw{};
        const std::string between = !two ? "" : listed ? "or" : "and again";
        const std::string sentence = joined({frame.before, first.spoken, between, second.spoken, frame.after});
        const std::string written = read(sentence);
        EXPECT_TRUE(testing::holds_phrase(written, first.written)) << failure(draw, sentence, written)
                                                                   << " (wanted " << first.written << ")";
        if (two) {
            EXPECT_TRUE(testing::holds_phrase(written, second.written)) << failure(draw, sentence, written);
        }
        const std::vector<std::string> words = testing::words_of(joined({frame.before, between, frame.after}));
        EXPECT_TRUE(testing::holds_in_order(written, words)) << failure(draw, sentence, written);
        const size_t times = static_cast<size_t>(std::count(written.begin(), written.end(), ':'));
        EXPECT_EQ(times, two ? 2u : 1u) << failure(draw, sentence, written);
    }
}

// "M past H", "M to H", "quarter past H", "a quarter to H", "half past H" are times for every hour.
TEST(EnglishClockTimes, PastAndToAreTimesForEveryHour) {
    for (uint64_t seed = 1; seed <= 2000; ++seed) {
        Draw draw(seed);
        const Frame frame = draw_frame(draw);
        const int64_t hour = draw.between(1, 12);
        std::string said;
        int64_t shownHour = hour;
        int64_t shownMinutes = 0;
        switch (draw.between(0, 4)) {
        case 0: {
            shownMinutes = draw.pick(std::vector<int64_t>{5, 10, 20, 25});
            said = words_for(shownMinutes) + (draw.chance(0.3) ? " minutes" : "") + " past " + words_for(hour);
            break;
        }
        case 1: {
            const int64_t count = draw.between(1, 29);
            said = words_for(count) + (count == 1 ? " minute" : " minutes") + " to " + words_for(hour);
            shownHour = hour == 1 ? 12 : hour - 1;
            shownMinutes = 60 - count;
            break;
        }
        case 2:
            said = std::string(draw.chance(0.5) ? "a " : "") + "quarter past " + words_for(hour);
            shownMinutes = 15;
            break;
        case 3:
            said = std::string(draw.chance(0.5) ? "a " : "") + "quarter to " + words_for(hour);
            shownHour = hour == 1 ? 12 : hour - 1;
            shownMinutes = 45;
            break;
        default:
            said = "half past " + words_for(hour);
            shownMinutes = 30;
            break;
        }
        const std::string& word = draw.pick(TIME_WORDS).words;
        const std::string sentence = joined({frame.before, word, said, frame.after});
        const std::string written = read(sentence);
        const std::string time = two_digits(shownHour) + ":" + two_digits(shownMinutes);
        EXPECT_TRUE(testing::holds_phrase(written, word + " " + time)) << failure(draw, sentence, written)
                                                                       << " (wanted " << time << ")";
        EXPECT_TRUE(testing::holds_in_order(written, testing::words_of(joined({frame.before, word, frame.after}))))
            << failure(draw, sentence, written);
    }
}

// A year stays a year where a year is meant: after "in", "of", "the year", and a century and a
// year after "since", "by", "until" and their like. Two numbers before a quantity are no year.
TEST(EnglishClockTimes, AYearStaysAYear) {
    const std::vector<std::string> before{"in", "since", "by", "until", "the class of", "back in", "before",
                                          "the year", "after", "from"};
    for (uint64_t seed = 1; seed <= 1500; ++seed) {
        Draw draw(seed);
        const Frame frame = draw_frame(draw);
        const std::string& word = draw.pick(before);
        const bool century = word != "the class of" || draw.chance(0.2);
        const int64_t year = century ? draw.between(1901, 2099) : draw.between(10, 99);
        if (year % 100 == 0) continue;
        std::string said;
        if (!century) {
            said = words_for(year);
        } else {
            const int64_t rest = year % 100;
            said = words_for(year / 100) + " " + (rest < 10 ? "oh " + words_for(rest) : words_for(rest));
        }
        const std::string sentence = joined({frame.before, word, said, frame.after});
        const std::string written = read(sentence);
        EXPECT_TRUE(testing::holds_phrase(written, word + " " + std::to_string(year))) << failure(draw, sentence, written);
        EXPECT_EQ(written.find(':'), std::string::npos) << failure(draw, sentence, written);
    }
    for (uint64_t seed = 1; seed <= 500; ++seed) {
        Draw draw(seed);
        const int64_t first = draw.between(11, 19);
        const int64_t second = draw.between(10, 19);
        const std::string quantity = draw.pick(std::vector<std::string>{"years old", "years", "days", "dollars"});
        const std::string sentence = joined({"they are", words_for(first), words_for(second), quantity});
        const std::string written = read(sentence);
        EXPECT_NE(testing::written_numbers(written, {}), std::vector<std::string>{std::to_string(first * 100 + second)})
            << failure(draw, sentence, written);
    }
}

// Two number words before a street word, a counted noun or a unit are no clock time, even after
// "at": a house number keeps its digits in order, and a count before a compound measure is the
// count and the measure.
TEST(EnglishClockTimes, APairBeforeANounAStreetOrAUnitIsNoTime) {
    const std::vector<std::string> streets{"oak avenue", "main street", "elm road", "park lane", "sunset boulevard",
                                           "high street", "river drive"};
    const std::vector<std::string> measures{"minute", "hour", "page", "day", "mile", "week", "dollar"};
    const std::vector<std::string> nouns{"rooms", "breaks", "essays", "meetings", "walks", "sessions", "bills"};
    const std::vector<std::string> before{"our warehouse is at", "we live at", "it is at", "send it to", "at"};
    const std::vector<std::string> counting{"we booked", "they had", "at", "we need", "she wrote", "plan"};
    for (uint64_t seed = 1; seed <= 3000; ++seed) {
        Draw draw(seed);
        const Frame frame = draw_frame(draw);
        const int64_t first = draw.between(1, 12);
        const int64_t second = draw.between(10, 59);
        const std::string pair = words_for(first) + " " + words_for(second);
        std::string sentence;
        std::vector<std::string> kept;
        std::vector<std::string> numbers;
        std::string compound;
        if (draw.chance(0.5)) {
            const std::string& word = draw.pick(before);
            const std::string& street = draw.pick(streets);
            sentence = joined({frame.before, word, pair, street, frame.after});
            kept = testing::words_of(joined({frame.before, word, street, frame.after}));
            numbers = {std::to_string(first) + std::to_string(second)};
        } else {
            const std::string& word = draw.pick(counting);
            const std::string& measure = draw.pick(measures);
            const std::string& noun = draw.pick(nouns);
            sentence = joined({frame.before, word, pair, measure, noun, frame.after});
            kept = testing::words_of(joined({frame.before, word, noun, frame.after}));
            numbers = {std::to_string(first), std::to_string(second)};
            compound = std::to_string(first) + " " + std::to_string(second) + "-" + measure;
        }
        const std::string written = read(sentence);
        EXPECT_EQ(written.find(':'), std::string::npos) << failure(draw, sentence, written);
        EXPECT_EQ(testing::written_numbers(written, {}), numbers) << failure(draw, sentence, written);
        EXPECT_TRUE(testing::holds_in_order(written, kept)) << failure(draw, sentence, written);
        if (!compound.empty()) {
            EXPECT_TRUE(testing::holds_phrase(written, compound)) << failure(draw, sentence, written);
        }
    }
}

// A count before a compound measure ("two five minute breaks") is the count and the measure,
// never one number; a count that is one well-formed number with the measure is that number.
TEST(EnglishClockTimes, ACountBeforeACompoundMeasureStaysApart) {
    const std::vector<std::string> measures{"minute", "page", "hour", "day", "mile", "year", "man", "inch"};
    const std::vector<std::string> nouns{"breaks", "essays", "sessions", "hikes", "plans", "teams", "pipes"};
    for (uint64_t seed = 1; seed <= 2000; ++seed) {
        Draw draw(seed);
        const Frame frame = draw_frame(draw);
        const int64_t count = draw.between(1, 12);
        const int64_t measure = draw.chance(0.5) ? draw.between(1, 9) : draw.between(10, 99);
        const std::string& unit = draw.pick(measures);
        const std::string& noun = draw.pick(nouns);
        const std::string sentence =
            joined({frame.before, "we had", words_for(count), words_for(measure), unit, noun, frame.after});
        const std::string written = read(sentence);
        EXPECT_TRUE(testing::holds_phrase(written, std::to_string(count) + " " + std::to_string(measure) + "-" + unit))
            << failure(draw, sentence, written);
        EXPECT_TRUE(testing::holds_in_order(written, testing::words_of(joined({frame.before, "we had", noun, frame.after}))))
            << failure(draw, sentence, written);
    }
}

// A pair of numbers after a paying or pricing word, or before "each", "apiece", "a head", "per
// person", is an amount: whole units and hundredths, never a clock time or one number.
TEST(EnglishAmounts, APairThatIsPricedIsAnAmount) {
    const std::vector<std::string> before{"it costs", "the ticket cost", "we paid", "they charged", "it came to",
                                          "it was priced at", "I had to pay", "she paid", "the price is",
                                          "there is a fee of"};
    const std::vector<std::string> after{"each", "apiece", "a head", "per person"};
    for (uint64_t seed = 1; seed <= 3000; ++seed) {
        Draw draw(seed);
        const Frame frame = draw_frame(draw);
        const int64_t whole = draw.chance(0.7) ? draw.between(1, 19) : draw.between(20, 99);
        const int64_t cents = draw.chance(0.15) ? draw.between(1, 9) : draw.between(10, 99);
        // A whole count below twenty and a tens word would make one number ("twenty five") only
        // when the count is a tens word: such amounts are drawn with hundredths of two words.
        if (whole % 10 == 0 && whole >= 20 && cents < 10) continue;
        const std::string said = words_for(whole) + " " + (cents < 10 ? "oh " + words_for(cents) : words_for(cents));
        std::string sentence;
        std::vector<std::string> kept;
        const int64_t where = draw.between(0, 2);
        const std::string& word = draw.pick(before);
        const std::string& tail = draw.pick(after);
        if (where == 0) {
            // Now and then a disfluency between the pricing word and the amount.
            sentence = joined({frame.before, word, draw.chance(0.15) ? "um" : "", said, frame.after});
            kept = testing::words_of(joined({frame.before, word, frame.after}));
        } else if (where == 1) {
            sentence = joined({frame.before, "they are", said, tail, frame.after});
            kept = testing::words_of(joined({frame.before, "they are", tail, frame.after}));
        } else {
            sentence = joined({frame.before, word, said, tail, frame.after});
            kept = testing::words_of(joined({frame.before, word, tail, frame.after}));
        }
        const std::string amount = std::to_string(whole) + "." + two_digits(cents);
        const std::string written = read(sentence);
        EXPECT_TRUE(testing::holds_phrase(written, amount)) << failure(draw, sentence, written) << " (wanted " << amount << ")";
        EXPECT_EQ(written.find(':'), std::string::npos) << failure(draw, sentence, written);
        EXPECT_TRUE(testing::holds_in_order(written, kept)) << failure(draw, sentence, written);
    }
}

// "nought" and "oh" are digits inside a decimal: before the point and after it.
TEST(EnglishAmounts, NoughtAndOhAreDigitsInDecimals) {
    const std::vector<std::string> zeros{"nought", "oh", "zero"};
    const std::vector<std::pair<std::string, std::string>> units{{"", ""}, {"percent", " %"}};
    const std::vector<std::string> before{"the rate is", "it grew by", "we saw", "about", ""};
    for (uint64_t seed = 1; seed <= 2000; ++seed) {
        Draw draw(seed);
        const Frame frame = draw_frame(draw);
        const bool leading = draw.chance(0.6);
        std::string said = leading ? draw.pick(zeros) + " point" : "point";
        std::string digits;
        for (int64_t i = draw.between(1, 3); i > 0; --i) {
            const int64_t digit = draw.between(0, 9);
            said += " " + (digit == 0 ? draw.pick(zeros) : words_for(digit));
            digits += static_cast<char>('0' + digit);
        }
        if (digits.back() == '0') continue;
        const auto& [unit, symbol] = draw.pick(units);
        const std::string& word = draw.pick(before);
        const std::string sentence = joined({frame.before, word, said, unit, frame.after});
        const std::string written = read(sentence);
        const std::string wanted = (leading ? "0." : ".") + digits + symbol;
        EXPECT_TRUE(testing::holds_phrase(written, wanted)) << failure(draw, sentence, written) << " (wanted " << wanted << ")";
        EXPECT_TRUE(testing::holds_in_order(written, testing::words_of(joined({frame.before, word, frame.after}))))
            << failure(draw, sentence, written);
    }
}

const std::vector<std::pair<std::string, std::string>> ORDINALS{
    {"first", "1st"},    {"second", "2nd"},   {"third", "3rd"},   {"fourth", "4th"},       {"fifth", "5th"},
    {"sixth", "6th"},    {"seventh", "7th"},  {"eighth", "8th"},  {"ninth", "9th"},        {"tenth", "10th"},
    {"twelfth", "12th"}, {"twentieth", "20th"}, {"twenty first", "21st"}, {"thirtieth", "30th"}};

// Both ends of an ordinal range or list are written alike.
TEST(EnglishOrdinals, BothEndsOfARangeAreWrittenAlike) {
    const std::vector<std::pair<std::string, std::string>> ranges{
        {"from the", "to the"}, {"between the", "and the"}, {"the", "or the"}, {"from the", "through the"},
        {"from", "to"}};
    // (Not "of june", a date, nor "time": "the first time" is a fixed expression.)
    const std::vector<std::string> after{"", "place", "week", "floor", "round"};
    for (uint64_t seed = 1; seed <= 2000; ++seed) {
        Draw draw(seed);
        const Frame frame = draw_frame(draw);
        const auto& [low, lowDigits] = draw.pick(ORDINALS);
        const auto& [high, highDigits] = draw.pick(ORDINALS);
        const auto& [opening, joining] = draw.pick(ranges);
        const std::string& last = draw.pick(after);
        const std::string sentence = joined({frame.before, "it runs", opening, low, joining, high, last, frame.after});
        const std::string written = read(sentence);
        EXPECT_TRUE(testing::holds_phrase(written, joined({opening, lowDigits, joining, highDigits})))
            << failure(draw, sentence, written);
        EXPECT_TRUE(testing::holds_in_order(written, testing::words_of(joined({frame.before, "it runs", last, frame.after}))))
            << failure(draw, sentence, written);
    }
}

// "a" right before hundred, thousand, million, billion or dozen is the number's one: the number
// is written in digits without it ("a hundred guests" is 100 guests, "a hundred and twenty acres"
// 120 acres, "a dozen eggs" 1 dozen eggs), as "one" there would be, and every other word stays.
// After a number, a unit or "half" the "a" says "each" ("five dollars a dozen") and stays, and
// so it does before a compound whose singular unit the number measures ("a thousand foot drop").
TEST(EnglishFixedExpressions, AnArticleBeforeAScaleWordIsTheNumbersOne) {
    const std::vector<std::pair<std::string, int64_t>> scales{
        {"hundred", 100}, {"thousand", 1000}, {"million", 1'000'000}, {"billion", 1'000'000'000}, {"dozen", 1}};
    const std::vector<std::string> nouns{"people", "copies", "dollars", "users", "votes", "reasons", "acres", "guests", ""};
    const std::vector<std::string> before{"we sold", "there were", "she has", "it took", "about", "we invited",
                                          "they own", "nearly", ""};
    const std::vector<std::pair<std::string, int>> written_scales{{"million", 6}, {"billion", 9}, {"dozen", 0}};
    for (uint64_t seed = 1; seed <= 2000; ++seed) {
        Draw draw(seed);
        const Frame frame = draw_frame(draw);
        const auto& [scale, value] = draw.pick(scales);
        // (Not "and one": "a million and one" is a fixed expression.)
        const int64_t rest = scale != "dozen" && draw.chance(0.3) ? draw.between(2, 99) : 0;
        const std::string number = "a " + scale + (rest > 0 ? " and " + words_for(rest) : "");
        std::string noun = draw.pick(nouns);
        // "a dozen" counts only what follows it ("a dozen are only a chorus" keeps its words).
        while (scale == "dozen" && (noun.empty() || noun == "dollars")) noun = draw.pick(nouns);
        const std::string& word = draw.pick(before);
        const bool each = scale != "dozen" && rest == 0 && draw.chance(0.15);
        // "they cost five dollars a hundred": after an amount the "a" says "each".
        const std::string sentence = each ? joined({frame.before, "they cost five dollars", number, frame.after})
                                          : joined({frame.before, word, number, noun, frame.after});
        const std::string written = read(sentence);
        if (draw.chance(0.1) && scale != "dozen" && rest == 0) {
            const std::string compound = joined({frame.before, word, "a", scale, "foot drop", frame.after});
            const std::string read_compound = read(compound);
            EXPECT_TRUE(testing::holds_phrase(read_compound, "a " + std::to_string(value) + " ft drop"))
                << failure(draw, compound, read_compound);
        }
        if (each) {
            EXPECT_TRUE(testing::holds_phrase(written, "$5 a " + std::to_string(value))) << failure(draw, sentence, written);
            continue;
        }
        // "dollars" goes into the amount ($100).
        const std::string counted = noun == "dollars" ? "" : noun;
        const std::vector<std::string> kept = testing::words_of(joined({frame.before, word, counted, frame.after}));
        EXPECT_TRUE(testing::holds_in_order(written, kept)) << failure(draw, sentence, written);
        EXPECT_FALSE(testing::holds_in_order(written, {"a"})) << failure(draw, sentence, written);
        const std::vector<std::string> numbers = testing::written_numbers(written, written_scales);
        const std::string digits = std::to_string(value + rest);
        EXPECT_EQ(numbers, std::vector<std::string>{digits}) << failure(draw, sentence, written);
        if (scale == "dozen") {
            EXPECT_TRUE(testing::holds_phrase(written, "1 dozen")) << failure(draw, sentence, written);
        }
    }
}

// The fixed expressions, each as its words joined by single spaces.
std::vector<std::string> fixed_expressions() {
    std::vector<std::string> all;
    for (const std::vector<std::string_view>& words : itn::en::phrases::fixed_expressions().phrases) {
        std::string phrase;
        for (const std::string_view word : words) phrase += (phrase.empty() ? "" : " ") + std::string(word);
        all.push_back(phrase);
    }
    return all;
}

// Every entry of the fixed-expression table comes back unchanged inside a sentence, whatever
// stands around it, while a number elsewhere in the sentence is still read.
TEST(EnglishFixedExpressions, EveryEntryStaysAsItWasInsideASentence) {
    const std::vector<std::string> expressions = fixed_expressions();
    ASSERT_GT(expressions.size(), 300u);
    for (size_t i = 0; i < expressions.size(); ++i) {
        Draw draw(i + 1);
        const std::string& phrase = expressions[i];
        const Frame frame = draw_frame(draw);
        const int64_t counted = draw.between(2, 999);
        const bool withNumber = draw.chance(0.5);
        const std::string clause = withNumber ? "we counted " + words_for(counted) + " boxes and" : "";
        const std::string sentence = joined({clause, frame.before, phrase, frame.after});
        const std::string written = read(sentence);
        EXPECT_TRUE(testing::holds_phrase(written, phrase)) << failure(draw, sentence, written);
        EXPECT_TRUE(testing::holds_in_order(written, testing::words_of(joined({frame.before, phrase, frame.after}))))
            << failure(draw, sentence, written);
        if (withNumber) {
            EXPECT_TRUE(testing::holds_phrase(written, "we counted " + std::to_string(counted) + " boxes"))
                << failure(draw, sentence, written);
        }
    }
}

// The same number words in a counting use, the expression cut after one of them and a measure
// following ("in two minds" against "in two kilometers"), are digits: an expression is kept only
// when it stands whole.
TEST(EnglishFixedExpressions, TheirNumberWordsCountWhereTheExpressionIsNotWhole) {
    const std::vector<std::string> units{"kilometers", "dollars", "percent", "minutes"};
    size_t checked = 0;
    const std::vector<std::string> expressions = fixed_expressions();
    for (size_t i = 0; i < expressions.size(); ++i) {
        Draw draw(i + 1);
        const std::vector<std::string> words = testing::words_of(expressions[i]);
        for (size_t at = 0; at < words.size(); ++at) {
            const bool cardinal = itn::en::cardinal::ONES->contains(words[at]) ||
                                  itn::en::cardinal::TENS->contains(words[at]);
            if (!cardinal || words[at] == "zero") continue;
            const std::vector<std::string> prefix(words.begin(), words.begin() + static_cast<ptrdiff_t>(at) + 1);
            const std::string sentence = joined({"well", joined(prefix), draw.pick(units), "they said"});
            const std::string written = read(sentence);
            // The number word that the measure follows is read, whatever the words before it do.
            const std::vector<std::string> spokenWords = testing::words_of(sentence);
            const std::vector<std::string> writtenWords = testing::words_of(written);
            EXPECT_LT(std::count(writtenWords.begin(), writtenWords.end(), words[at]),
                      std::count(spokenWords.begin(), spokenWords.end(), words[at]))
                << failure(draw, sentence, written);
            EXPECT_FALSE(testing::written_numbers(written, {}).empty()) << failure(draw, sentence, written);
            ++checked;
        }
    }
    EXPECT_GT(checked, 150u);
}

// Counting uses of the expressions' own words, and sentence-initial "one day".
TEST(EnglishFixedExpressions, ACountingUseOfTheSameWordsIsDigits) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"we have two heads and one body", "we have 2 heads and 1 body"},
        {"it took one day", "it took 1 day"},
        {"one day she will see it", "one day she will see it"},
        {"and one day we will know", "and one day we will know"},
        {"we stayed one day in paris", "we stayed 1 day in paris"},
        {"take five minutes", "take 5 minutes"},
        {"a stitch in time saves nine", "a stitch in time saves nine"},
        {"she saved nine dollars", "she saved $9"},
    };
    for (const auto& [spoken, wanted] : cases) EXPECT_EQ(read(spoken), wanted) << spoken;
}

}  // namespace
}  // namespace veve::sentence_time_amount_tests
