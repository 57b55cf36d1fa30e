// English spoken to written: the idioms of everyday speech that hold a number word keep their
// words, while the same number words counting something beside them are digits. The idioms here
// are written by hand, apart from the fixed-expression table, so that they judge whether the table
// holds the idioms people say; each is put at the start, in the middle or at the end of a sentence
// of 25 to 40 words with a count of the same number word elsewhere in it, and cut short before a
// unit. A failure prints its seed and sentence.

#include <gtest/gtest.h>

#include "../../SentenceClasses.h"
#include "../../SentenceProperties.h"

#include "tn/en/mod.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace veve::everyday_idiom_tests {
namespace {

using testing::Draw;
using testing::joined;

const std::vector<std::string> EVERYDAY_IDIOMS{
    // one
    "one foot in the grave", "one heck of a", "one hell of a", "a million to one", "one for the road",
    "a one horse town", "one in a million", "one of these days", "one too many", "in one fell swoop",
    "two heads are better than one", "one good turn deserves another", "the one that got away",
    "the odd one out", "put all your eggs in one basket", "one brick short of a load",
    "there's more than one way to skin a cat", "one man's trash is another man's treasure",
    "one man's loss is another man's gain", "one thing led to another", "the last but one", "one and all",
    "one for the books", "a one trick pony", "a one way street", "a one hit wonder", "a one stop shop",
    "one step at a time", "one day at a time", "one way or another", "one of a kind", "in one piece",
    "all in one", "one on one", "back to square one", "at one time", "one and the same",
    "sleep with one eye open", "of one mind", "as one man", "bite off more than one can chew",
    "one swallow doesn't make a summer", "in one ear and out the other", "a thing or two",
    "one thing after another", "you've seen one you've seen them all", "one hand washes the other",
    "one bad apple spoils the whole bunch", "one foot out the door", "take one for the team", "one and done",
    "one fine day", "go one better", "at one go", "in one go", "a one man band", "a one night stand",
    "one size fits all", "the one and only", "on the one hand", "one at a time", "one by one",
    "all rolled into one", "it takes one to know one", "a hole in one", "one track mind", "one or the other",
    "from day one", "buy one get one free", "one small step for man", "not one iota", "not one bit",
    "one up on", "a one sided argument",
    // two, three and the other cardinals
    "kill two birds with one stone", "two's company three's a crowd", "like two peas in a pod", "two left feet",
    "a two bit crook",
    "of two minds", "in two minds", "my two cents", "put two and two together", "two can play at that game",
    "a bird in the hand is worth two in the bush", "the lesser of two evils", "fall between two stools",
    "stand on your own two feet", "two a penny", "as thick as two short planks", "it takes two to tango",
    "two wrongs don't make a right", "in two shakes of a lamb's tail", "two sides of the same coin",
    "two sides to every story", "two thumbs up", "a two horse race", "two faced", "two of a kind",
    "three sheets to the wind", "three cheers", "three strikes and you're out", "the big three",
    "a four leaf clover", "a four legged friend", "the four corners of the earth", "high five",
    "take five", "give me five", "five o'clock shadow", "six feet under", "the deep six", "at sixes and sevens",
    "six of one and half a dozen of the other", "hit for six", "six ways from sunday", "the seven seas",
    "the seven year itch", "seven league boots", "behind the eight ball", "have one over the eight",
    "dressed to the nines", "the whole nine yards", "on cloud nine", "a cat has nine lives",
    "nine times out of ten", "a stitch in time saves nine", "cat o' nine tails", "a nine days' wonder",
    "possession is nine tenths of the law", "hang ten", "ten a penny", "touch it with a ten foot pole",
    "the ten commandments", "talk nineteen to the dozen", "play twenty questions", "catch forty winks",
    "a dime a dozen", "a baker's dozen", "two is company", "two timing", "the three musketeers",
    "six degrees of separation", "sweet sixteen", "forty days and forty nights",
    // hundred, thousand, million
    "a picture is worth a thousand words", "a journey of a thousand miles begins with a single step",
    "a thousand apologies", "feel like a million dollars", "look like a million bucks",
    "thanks a million", "not in a million years", "the million dollar question",
    "a million miles away", "a million apologies",
    // ordinals
    "at the eleventh hour", "play second fiddle", "first come first served", "second to none", "third wheel",
    "fifth wheel", "at first glance", "first things first", "in seventh heaven", "give him the third degree",
    "a sixth sense", "third time's a charm", "third time lucky", "ladies first", "safety first",
    "the first step is the hardest", "the second coming", "second nature", "second wind", "second guess",
    "first hand", "cast the first stone", "make the first move", "first past the post", "a second helping",
    "in a split second", "at first sight", "love at first sight", "first of all", "first and foremost",
    "in the first place", "first dibs", "draw first blood", "the first and last", "second banana",
    "second childhood", "the third rail", "third eye", "the seventh inning stretch",
    "the eighth wonder of the world", "of the first water", "the second time around", "on second thought",
    "have second thoughts", "not my first rodeo", "the nineteenth hole", "the fourth estate", "zero in on", "ground zero",
};

// Words that say nothing about numbers and join nothing to a number beside them.
const std::vector<std::string> QUIET{"the", "team", "said", "that", "we", "should", "review", "it", "with",
                                     "everyone", "later", "and", "then", "maybe", "send", "about", "this",
                                     "project", "because", "was", "really", "good", "honestly", "so"};

std::string quiet_words(Draw& draw, int64_t count) {
    std::vector<std::string> words;
    for (int64_t i = 0; i < count; ++i) words.push_back(draw.pick(QUIET));
    return joined(words);
}

const std::map<std::string, std::string> ORDINALS{
    {"first", "1st"},   {"second", "2nd"}, {"third", "3rd"},    {"fourth", "4th"},      {"fifth", "5th"},
    {"sixth", "6th"},   {"seventh", "7th"}, {"eighth", "8th"},  {"ninth", "9th"},       {"tenth", "10th"},
    {"eleventh", "11th"}, {"twelfth", "12th"}, {"nineteenth", "19th"}};
const std::map<std::string, std::string> SCALES{{"hundred", "100"}, {"thousand", "1000"}, {"million", "1 million"}};

// The value of a cardinal word from zero to ninety, or nothing.
std::optional<int64_t> cardinal_value(const std::string& word) {
    for (int64_t value = 0; value <= 90; ++value)
        if (tn::en::number_to_words(value) == word) return value;
    return std::nullopt;
}

// A count of the idiom's own number word ("we ordered nine boxes", "we ordered a thousand boxes",
// "we walked to the eleventh floor"), as spoken and as written; a draw from two to ninety nine
// where the idiom has no number word this counts with.
std::pair<std::string, std::string> count_of_the_same_word(Draw& draw, const std::vector<std::string>& words) {
    std::vector<std::pair<std::string, std::string>> counts;
    for (size_t at = 0; at < words.size(); ++at) {
        const std::string& word = words[at];
        if (const auto ordinal = ORDINALS.find(word); ordinal != ORDINALS.end())
            counts.emplace_back("we walked to the " + word + " floor", "we walked to the " + ordinal->second + " floor");
        else if (const auto scale = SCALES.find(word); scale != SCALES.end())
            counts.emplace_back("we ordered a " + word + " boxes", "we ordered " + scale->second + " boxes");
        else if (const std::optional<int64_t> value = cardinal_value(word); value && *value > 0)
            counts.emplace_back("we ordered " + word + (*value == 1 ? " box" : " boxes"),
                                "we ordered " + std::to_string(*value) + (*value == 1 ? " box" : " boxes"));
    }
    if (counts.empty()) {
        const int64_t value = draw.between(2, 99);
        return {"we ordered " + tn::en::number_to_words(value) + " boxes", "we ordered " + std::to_string(value) + " boxes"};
    }
    return draw.pick(counts);
}

enum class Place { start, middle, end };

// Each idiom at the start, in the middle or at the end of a sentence of 25 to 40 words, with a
// count of its own number word elsewhere in the sentence: the idiom comes back word for word, the
// count in digits, and every other word once and in its order.
void check_idioms_beside_counts(const char* language) {
    for (size_t i = 0; i < EVERYDAY_IDIOMS.size(); ++i) {
        for (uint64_t round = 0; round < 6; ++round) {
            Draw draw(i * 16 + round + 1);
            const std::string& idiom = EVERYDAY_IDIOMS[i];
            const std::vector<std::string> idiomWords = testing::words_of(idiom);
            const auto [count, countWritten] = count_of_the_same_word(draw, idiomWords);
            const auto place = static_cast<Place>(round % 3);
            const int64_t total = draw.between(25, 40);
            const int64_t fill = std::max<int64_t>(6, total - static_cast<int64_t>(idiomWords.size()) -
                                                         static_cast<int64_t>(testing::words_of(count).size()));
            // Quiet words between the idiom and the count (none in one draw of four), and the rest
            // of the sentence around them as the place leaves room.
            const int64_t between = draw.chance(0.25) ? 0 : draw.between(1, fill - 3);
            const std::string gap = quiet_words(draw, between);
            std::vector<std::string> spoken;
            std::vector<std::string> written;
            if (place == Place::start) {
                // The sentence's first words, or a disfluency before them.
                const std::string opening = draw.pick(std::vector<std::string>{"", "", "um", "uh", "so um", "you know"});
                const std::string rest = quiet_words(draw, fill - between);
                spoken = {opening, idiom, gap, count, rest};
                written = {opening, idiom, gap, countWritten, rest};
            } else if (place == Place::end) {
                const std::string rest = quiet_words(draw, fill - between);
                spoken = {rest, count, gap, idiom};
                written = {rest, countWritten, gap, idiom};
            } else {
                const int64_t frontCount = draw.between(1, fill - between - 1);
                const std::string front = quiet_words(draw, frontCount);
                const std::string back = quiet_words(draw, fill - between - frontCount);
                const bool countFirst = draw.chance(0.5);
                spoken = countFirst ? std::vector<std::string>{front, count, gap, idiom, back}
                                    : std::vector<std::string>{front, idiom, gap, count, back};
                written = countFirst ? std::vector<std::string>{front, countWritten, gap, idiom, back}
                                     : std::vector<std::string>{front, idiom, gap, countWritten, back};
            }
            const std::string sentence = joined(spoken);
            const std::string wanted = joined(written);
            const std::string read = testing::read_sentence(sentence, language);
            EXPECT_TRUE(testing::holds_phrase(read, idiom)) << testing::failed_draw(draw, sentence, read);
            EXPECT_EQ(testing::words_of(read), testing::words_of(wanted)) << testing::failed_draw(draw, sentence, read);
        }
    }
}

TEST(EnglishFixedExpressions, EverydayIdiomsStayWordsBesideCountsOfTheirNumberWords) {
    check_idioms_beside_counts(nullptr);
}

TEST(EnglishFixedExpressions, EverydayIdiomsStayWordsBesideCountsInTheLanguageCall) {
    check_idioms_beside_counts("en");
}

// An idiom cut after one of its cardinal number words and followed by a unit is no idiom: the
// number word before the unit is read, whatever the idiom's words before it.
TEST(EnglishFixedExpressions, AnEverydayIdiomCutBeforeAUnitCounts) {
    const std::vector<std::string> units{"kilometers", "dollars", "percent", "minutes"};
    size_t checked = 0;
    for (size_t i = 0; i < EVERYDAY_IDIOMS.size(); ++i) {
        Draw draw(i + 1);
        const std::vector<std::string> words = testing::words_of(EVERYDAY_IDIOMS[i]);
        for (size_t at = 0; at < words.size(); ++at) {
            const std::optional<int64_t> value = cardinal_value(words[at]);
            if (!value || *value == 0) continue;
            const std::vector<std::string> prefix(words.begin(), words.begin() + static_cast<ptrdiff_t>(at) + 1);
            const std::string sentence = joined({quiet_words(draw, draw.between(8, 16)), joined(prefix), draw.pick(units),
                                                 "okay", quiet_words(draw, draw.between(8, 16))});
            const std::string read = testing::read_sentence(sentence);
            const std::vector<std::string> spokenWords = testing::words_of(sentence);
            const std::vector<std::string> readWords = testing::words_of(read);
            EXPECT_LT(std::count(readWords.begin(), readWords.end(), words[at]),
                      std::count(spokenWords.begin(), spokenWords.end(), words[at]))
                << testing::failed_draw(draw, sentence, read);
            EXPECT_FALSE(testing::written_numbers(read, {}).empty()) << testing::failed_draw(draw, sentence, read);
            ++checked;
        }
    }
    EXPECT_GT(checked, 100u);
}

// "not one" before a noun or a verb's "to" denies any at all ("not one word was said", "she is not
// one to complain"), and "one thing" and "one last" count nothing ("one thing is for sure", "he
// did not say one thing", "one last attempt"): all stay words in a sentence of 25 to 40 words
// beside a count, after a disfluency or not. Before a unit, a number word, a time marker or "but"
// the same "one" counts ("not one dollar", "not one hundred people", "not one o'clock", "not one
// but two").
TEST(EnglishFixedExpressions, NotOneOneThingAndOneLastStayWordsWhereTheyCountNothing) {
    const std::vector<std::string> nouns{"word", "person", "single", "soul", "car", "thing", "question",
                                         "email", "reason", "student", "complaint", "mistake"};
    const std::vector<std::string> frames{"not one {}", "there was not one {}", "not one {} came", "one thing is for sure",
                                          "one thing's for sure", "he did not say one thing", "one thing i know",
                                          "i only bought one thing", "and one thing is clear",
                                          "she is not one to complain", "she made one last attempt",
                                          "one last look at the {}"};
    const std::vector<std::string> counting{"dollar", "percent", "kilometer", "hour", "hundred people",
                                            "thousand users"};
    for (uint64_t seed = 1; seed <= 240; ++seed) {
        Draw draw(seed);
        std::string phrase = draw.pick(frames);
        if (const size_t hole = phrase.find("{}"); hole != std::string::npos) phrase.replace(hole, 2, draw.pick(nouns));
        const int64_t value = draw.between(2, 99);
        const std::string count = "we ordered " + tn::en::number_to_words(value) + " boxes";
        const std::string countWritten = "we ordered " + std::to_string(value) + " boxes";
        const std::string opening = draw.pick(std::vector<std::string>{"", "um", "uh", "you know"});
        const std::string front = quiet_words(draw, draw.between(0, 12));
        const std::string gap = quiet_words(draw, draw.between(0, 3));
        const std::string back = quiet_words(draw, draw.between(8, 20));
        const bool countFirst = draw.chance(0.5);
        const std::string sentence = countFirst ? joined({opening, front, count, gap, phrase, back})
                                                : joined({opening, front, phrase, gap, count, back});
        const std::string wanted = countFirst ? joined({opening, front, countWritten, gap, phrase, back})
                                              : joined({opening, front, phrase, gap, countWritten, back});
        const std::string read = testing::read_sentence(sentence);
        EXPECT_TRUE(testing::holds_phrase(read, phrase)) << testing::failed_draw(draw, sentence, read);
        EXPECT_EQ(testing::words_of(read), testing::words_of(wanted)) << testing::failed_draw(draw, sentence, read);

        // The same "not one" before what it counts is a number.
        const std::string unit = draw.pick(counting);
        const std::string measured = draw.pick(std::vector<std::string>{
            joined({front, "there was not one", unit, "left", back}), joined({front, "it is not one o'clock yet", back})});
        const std::string measuredRead = testing::read_sentence(measured);
        EXPECT_FALSE(testing::holds_phrase(measuredRead, "not one")) << testing::failed_draw(draw, measured, measuredRead);
        EXPECT_FALSE(testing::written_numbers(measuredRead, {}).empty()) << testing::failed_draw(draw, measured, measuredRead);
        const std::string two = tn::en::number_to_words(value);
        const std::string both = joined({front, "we have not one but", two, "cars", back});
        const std::string bothRead = testing::read_sentence(both);
        EXPECT_EQ(testing::written_numbers(bothRead, {}), (std::vector<std::string>{"1", std::to_string(value)}))
            << testing::failed_draw(draw, both, bothRead);
    }
}

}  // namespace
}  // namespace veve::everyday_idiom_tests
