// English spoken to written in running speech: where a number, a time, an ordinal or a telephone
// number is read and where the same words stay words. A table of whole sentences per rule, and
// two properties over random numbers: a spelled number inside a sentence comes back as its
// digits, and no plain word around numbers is ever dropped or moved.

#include <gtest/gtest.h>

#include "sentence.h"
#include "veve.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace veve {
namespace {

// The returned optional keeps a null result apart from an empty string. The rule table compares it
// directly with the expected text, and an empty optional equals no text, so a null from the
// library shows up as a failed expectation with its sentence instead of a crash.
std::optional<std::string> sentenceNumbersCall(const std::string& text) {
    // The string handed back belongs to the caller and has to go back through veve_free_string,
    // not delete or free. Holding it in a unique_ptr with that deleter releases it on each way
    // out, and a unique_ptr never runs its deleter on null. The input travels as a C string, so a
    // zero byte inside it would end the sentence early.
    std::unique_ptr<char, decltype(&veve_free_string)> owned(veve_normalize_sentence(text.c_str()), &veve_free_string);
    if (!owned) return std::nullopt;
    // The text is copied before the owner goes out of scope. Returning the raw pointer would leave
    // the caller with memory already released.
    return std::string(owned.get());
}

struct SentenceRuleCase {
    // Doubles as the name of the generated test, so it has to be unique in the table and made of
    // letters, digits and underscores, which is what GoogleTest accepts in a test name.
    const char* rule;
    // Both halves are bare pointers that own nothing. The table fills them with string literals,
    // which live as long as the program; a pointer into a temporary string would dangle by the
    // time the test runs.
    std::vector<std::pair<const char*, const char*>> sentences;  // spoken, written
};

// GoogleTest finds this by argument lookup when it prints a parameter, so it has to stay in the
// same namespace as the struct. Without it a failure or a test listing would show the raw bytes of
// the case instead of its rule.
std::ostream& operator<<(std::ostream& out, const SentenceRuleCase& c) { return out << c.rule; }

// Nothing is set up or shared between cases: the fixture exists to carry the parameter, so the
// rules can run in any order or alone.
class EnglishSentenceRule : public ::testing::TestWithParam<SentenceRuleCase> {};

// One test runs per rule, not per sentence. The expectation does not stop the loop, so one run
// reports each broken sentence of a rule, with the spoken form as the message because the
// comparison itself shows just the two written forms.
TEST_P(EnglishSentenceRule, ReadsEachSentenceWhole) {
    for (const auto& [spoken, written] : GetParam().sentences)
        EXPECT_EQ(sentenceNumbersCall(spoken), written) << spoken;
}

// The closing lambda names each test after its rule, so one rule can be run by filter. Many rows
// work in pairs that differ by a few words, and both sides have to hold after a change: "ten to
// twelve" is the range 10 to 12, while "it's ten to twelve" is ten minutes before twelve, 11:50.
// Likewise "one dog" takes a digit and "this one" does not. The whole output is compared, spaces
// and punctuation included, so "two plus two" has to give "2 + 2" with its spaces.
INSTANTIATE_TEST_SUITE_P(
    Rules, EnglishSentenceRule,
    ::testing::Values(
        SentenceRuleCase{"a_well_formed_cardinal_is_one_number",
                         {
                             {"one hundred and twenty one items", "121 items"},
                             {"twelve thousand five hundred and six people", "12506 people"},
                             {"three million four hundred thousand", "3400000"},
                             {"we counted nine hundred ninety nine million nine hundred ninety nine thousand nine "
                              "hundred ninety nine votes",
                              "we counted 999999999 votes"},
                             // "a" before a scale word is the number's one; a fixed expression
                             // keeps its words.
                             {"a thousand and five people", "1005 people"},
                             {"a thousand and one nights", "a thousand and one nights"},
                             // A word that cannot follow the one before starts a new number.
                             {"ages twenty one thirty two", "ages 21 32"},
                             // Longer than the span limit of 16 tokens.
                             {"one hundred and twenty eight million seven hundred and forty five thousand five "
                              "hundred and thirty eight",
                              "128745538"},
                         }},
        SentenceRuleCase{"a_connective_between_two_numbers_stays",
                         {
                             {"between forty and sixty", "between 40 and 60"},
                             {"twenty or thirty", "20 or 30"},
                             {"two, three or four people", "2, 3 or 4 people"},
                             {"from seven hundred to nine hundred", "from 700 to 900"},
                             {"between two hundred and five hundred people", "between 200 and 500 people"},
                             {"a thousand and two thousand", "1000 and 2000"},
                             {"between one million and two million", "between 1 million and 2 million"},
                             {"five hundred and nine and two thousand", "509 and 2000"},
                         }},
        SentenceRuleCase{"digit_words_are_one_digit_string",
                         {
                             {"one two three four five", "12345"},
                             {"the pin is four two one nine zero six", "the pin is 421906"},
                             {"agent zero zero seven", "agent 007"},
                             {"double oh seven", "007"},
                             {"(one two three)", "(123)"},
                             // "oh" before a number is the interjection.
                             {"oh one more thing", "oh 1 more thing"},
                             // Every digit, the zeros in front first.
                             {"the code is oh oh four two", "the code is 0042"},
                             {"my number is oh one six one four nine six zero seven five seven",
                              "my number is 01614960757"},
                             {"the pin is nought nought seven", "the pin is 007"},
                             {"zero zero seven dollars", "007 dollars"},
                         }},
        SentenceRuleCase{"and_and_a_only_inside_a_number",
                         {
                             {"two cats and three dogs", "2 cats and 3 dogs"},
                             {"add one and two", "add 1 and 2"},
                             {"nineteen ninety nine a month", "1999 a month"},
                             {"he ran a five k", "he ran a 5 k"},
                             {"three and a half percent", "3 and a half %"},
                             {"mix in two and a half cups", "mix in 2 and a half cups"},
                             {"one hundred and five", "105"},
                             {"two thousand and nine", "2009"},
                             {"a hundred people", "100 people"},
                             {"it costs five dollars and fifty cents", "it costs $5.50"},
                             {"wake me at seven a m", "wake me at 07:00 a.m."},
                         }},
        SentenceRuleCase{"a_time_only_where_one_is_meant",
                         {
                             {"quarter to five", "04:45"},
                             {"meet at ten to six", "meet at 05:50"},
                             {"twenty minutes to eight", "07:40"},
                             {"call me at ten to five p m", "call me at 04:50 p.m."},
                             {"from five to fifteen people", "from 5 to 15 people"},
                             {"we are open from ten to six", "we are open from 10 to 6"},
                             {"open from ten to five p m", "open from 10 to 05:00 p.m."},
                             {"two to three people", "2 to 3 people"},
                             {"room four oh four", "room 404"},
                             {"version ten oh five", "version 1005"},
                             {"the code is four two", "the code is 42"},
                             {"at ten oh five", "at 10:05"},
                             {"we leave by nine oh five", "we leave by 09:05"},
                             {"open until eleven oh five", "open until 11:05"},
                             {"four oh five p m", "04:05 p.m."},
                             {"the meeting is at three thirty p m", "the meeting is at 03:30 p.m."},
                             // A count to an hour is a range unless the words around say time.
                             {"it takes five to ten minutes", "it takes 5 to 10 minutes"},
                             {"bring ten to twelve chairs", "bring 10 to 12 chairs"},
                             {"ten to one odds", "10 to 1 odds"},
                             {"a team of ten to twelve engineers", "a team of 10 to 12 engineers"},
                             {"the kids are five to ten years old", "the kids are 5 to 10 years old"},
                             {"increase by five to ten percent", "increase by 5 to 10 %"},
                             {"ten to twelve", "10 to 12"},
                             {"it's ten to twelve", "it's 11:50"},
                             {"ten to twelve tonight", "11:50 tonight"},
                             {"be there by twenty five to nine a m", "be there by 08:35 a.m."},
                         }},
        SentenceRuleCase{"second_is_the_unit_after_its_words_and_at_the_end",
                         {
                             {"give me a second", "give me a second"},
                             {"give me a second, please", "give me a second, please"},
                             {"wait one second", "wait 1 second"},
                             {"ten meters per second", "10 m/s"},
                             {"every second counts", "every second counts"},
                             {"this second", "this second"},
                             {"he came second", "he came second"},
                             {"He came second. Then he left.", "He came second. Then he left."},
                             {"the second floor", "the 2nd floor"},
                             {"on the second of june", "on 2 june"},
                             {"he finished twenty second", "he finished 22nd"},
                         }},
        SentenceRuleCase{"the_pronoun_one_stays_a_word",
                         {
                             {"no one came", "no one came"},
                             {"one of them", "one of them"},
                             {"one at a time", "one at a time"},
                             {"they help one another", "they help one another"},
                             {"one by one", "one by one"},
                             {"the one I like", "the one I like"},
                             {"this one", "this one"},
                             {"that one is mine", "that one is mine"},
                             {"each one", "each one"},
                             {"every one of us", "every one of us"},
                             {"any one", "any one"},
                             {"which one", "which one"},
                             {"the second one", "the 2nd one"},
                             {"the last one", "the last one"},
                             // Inside a number it is the number.
                             {"twenty one of them", "21 of them"},
                             {"one hundred and one of them", "101 of them"},
                             {"the one hundred days", "the 100 days"},
                             {"the one thousandth visitor", "the 1000th visitor"},
                             {"one dog", "1 dog"},
                             // After a determiner and the words that modify it.
                             {"the blue one", "the blue one"},
                             {"a big one", "a big one"},
                             {"the big red one is mine", "the big red one is mine"},
                             {"the only one", "the only one"},
                             {"the price is one dollar", "the price is $1"},
                             {"either one or two", "either 1 or 2"},
                         }},
        SentenceRuleCase{"fixed_expressions_stay_words",
                         {
                             {"at first we thought", "at first we thought"},
                             {"at first glance", "at first glance"},
                             {"on second thought", "on second thought"},
                             {"second to none", "second to none"},
                             {"a third of the team", "a third of the team"},
                             {"one of these days", "one of these days"},
                             {"one thing at a time", "one thing at a time"},
                             {"a one off", "a one off"},
                             {"one after another", "one after another"},
                             {"at one point", "at one point"},
                             {"at one point five meters", "at 1.5 m"},
                             // Where it counts or ranks what is there, it is a number.
                             {"it took one day", "it took 1 day"},
                             {"one third of the budget", "1/3 of the budget"},
                             {"from the first to the third of june", "from the 1st to the 3rd of june"},
                         }},
        SentenceRuleCase{"whole_thousands_in_digits",
                         {
                             {"ten thousand users", "10000 users"},
                             {"four hundred thousand", "400000"},
                             {"the budget is three thousand.", "the budget is 3000."},
                             {"ten thousand dollars", "$10000"},
                             // A decimal count of thousands, and millions, keep the scale word.
                             {"two point five thousand", "2.5 thousand"},
                             {"five million people", "5 million people"},
                         }},
        SentenceRuleCase{"two_two_digit_groups_are_a_year",
                         {
                             {"in twenty twenty", "in 2020"},
                             {"by twenty thirty", "by 2030"},
                             {"in twenty twenty one", "in 2021"},
                             {"in nineteen ninety eight", "in 1998"},
                             {"in twenty ten", "in 2010"},
                         }},
        SentenceRuleCase{"dotted_versions",
                         {
                             {"two point three point one", "2.3.1"},
                             {"update to version one point ten point oh", "update to version 1.10.0"},
                             {"pi is about three point one four", "pi is about 3.14"},
                         }},
        SentenceRuleCase{"telephone_numbers_are_one_number",
                         {
                             {"call me at five five five one two three four", "call me at 555-1234"},
                             {"call five five five one two three four five six seven", "call 555-123-4567"},
                             {"five five five one two three four.", "555-1234."},
                             {"plus one four one five five five five zero one nine nine", "+1 415-555-0199"},
                             {"plus forty four two zero seven nine four six zero nine five eight",
                              "+44 207-946-0958"},
                             {"plus one two three four five six seven", "+ 1234567"},
                             {"two plus two", "2 + 2"},
                         }}),
    [](const auto& info) { return std::string(info.param.rule); });

// An English speller of its own, so that the property below does not lean on the library's
// written-to-spoken side: "and" after "hundred" and before a last group below one hundred when
// asked for ("one hundred and five million two thousand and nine"), none otherwise.
constexpr std::array<const char*, 20> SPELLER_ONES = {
    "zero",    "one",     "two",       "three",    "four",     "five",    "six",
    "seven",   "eight",   "nine",      "ten",      "eleven",   "twelve",  "thirteen",
    "fourteen", "fifteen", "sixteen",  "seventeen", "eighteen", "nineteen"};
// Indexed by the tens digit. The first two entries are blank placeholders that keep the index
// equal to the digit; the speller looks here from 20 upwards, so they are never read.
constexpr std::array<const char*, 10> SPELLER_TENS = {"",      "",      "twenty",  "thirty", "forty",
                                                      "fifty", "sixty", "seventy", "eighty", "ninety"};

// Appends the words of one group of up to three digits to the list and leaves what is already
// there. The caller keeps n below 1000, since the hundreds digit indexes a table of twenty words.
// Zero appends nothing. With "and" asked for, 342 becomes "three hundred and forty two".
void spellBelowThousandForSentence(uint64_t n, bool withAnd, std::vector<std::string>& words) {
    if (n >= 100) {
        words.emplace_back(SPELLER_ONES[n / 100]);
        words.emplace_back("hundred");
        // What is left after the hundreds goes on to the tens below. "and" is added when something
        // remains, so 500 ends at "hundred" and 505 gives "five hundred and five".
        n %= 100;
        if (n > 0 && withAnd) words.emplace_back("and");
    }
    // From 20 up the tens and ones are separate words, and a zero in the ones is not said: 45 is
    // "forty five", 40 just "forty". From 1 to 19 a single table word covers the whole remainder.
    if (n >= 20) {
        words.emplace_back(SPELLER_TENS[n / 10]);
        if (n % 10 > 0) words.emplace_back(SPELLER_ONES[n % 10]);
    } else if (n > 0) {
        words.emplace_back(SPELLER_ONES[n]);
    }
}

// Cuts the number into groups of three digits, spells each with the helper above and puts the
// scale word after it. With "and", 1002005 is "one million two thousand and five"; without, "one
// million two thousand five". Numbers from a million million up would lose their top digits, as no
// scale above the billion is listed.
std::vector<std::string> spellForSentence(uint64_t n, bool withAnd) {
    // Zero needs its own answer: each group would be skipped below and the list would come back
    // empty.
    if (n == 0) return {"zero"};
    std::vector<std::string> words;
    // Largest scale first, because the words are appended in the order they are spoken.
    const std::pair<uint64_t, const char*> scales[] = {{1000000000, "billion"}, {1000000, "million"}, {1000, "thousand"}};
    for (const auto& [scale, name] : scales) {
        // Division runs before the remainder, which isolates one group: for 3400000 the thousands
        // are 3400000 / 1000 = 3400, then 3400 % 1000 = 400. The result stays below 1000, as the
        // helper requires.
        const uint64_t count = n / scale % 1000;
        // A group of zeros is not spoken, scale word included: 5000000 is "five million", with no
        // "thousand" after it.
        if (count == 0) continue;
        spellBelowThousandForSentence(count, withAnd, words);
        words.emplace_back(name);
    }
    const uint64_t rest = n % 1000;
    // This "and" joins a last group below one hundred to the scales before it: 2009 is "two
    // thousand and nine". From 100 up the helper puts in its own, so 2109 is "two thousand one
    // hundred and nine". Below 1000 nothing stands before the group to join, and a last group of
    // zero has nothing to join to.
    if (rest > 0 && rest < 100 && n >= 1000 && withAnd) words.emplace_back("and");
    spellBelowThousandForSentence(rest, withAnd, words);
    return words;
}

std::string joinedForSentence(const std::vector<std::string>& words) {
    std::string out;
    // The space depends on what is already written, so the result has none at either end, and an
    // empty list gives an empty string. An entry may itself hold several words, as the sentence
    // pieces in the last test do.
    for (const auto& word : words) out += (out.empty() ? "" : " ") + word;
    return out;
}

// What the sentence search writes for the number: its digits, except that a lone "zero" is kept
// as the word and a whole number of millions keeps its scale word ("5 million", "1 billion").
std::string writtenForSentence(uint64_t n) {
    // Has to come before the test for whole millions, which zero would pass as well and come out
    // as "0 million".
    if (n == 0) return "zero";
    // Also ahead of the millions, where it would read "1000 million". One billion is the largest
    // number the generator below returns, so no other count of billions needs a form.
    if (n == 1000000000) return "1 billion";
    // Applies to exact millions: 5000000 is "5 million" and 999000000 is "999 million", while
    // 3400000 leaves a remainder and is written out as 3400000.
    if (n % 1000000 == 0) return std::to_string(n / 1000000) + " million";
    return std::to_string(n);
}

// Numbers of every length from one digit to ten, some of them round.
uint64_t randomNumberForSentence(std::mt19937_64& random) {
    // The length is drawn before the value so that small numbers turn up as often as large ones. A
    // single even draw up to one billion would give nine digits about nine times in ten.
    const int digits = std::uniform_int_distribution<int>(1, 10)(random);
    // Ten digits stands for exactly one billion, which keeps the results inside what the
    // expected-text function above can write.
    if (digits == 10) return 1000000000;
    uint64_t top = 1;
    for (int i = 0; i < digits; ++i) top *= 10;
    // The length is an upper limit, since the draw starts at zero: with three digits top is 1000
    // and n lies between 0 and 999.
    uint64_t n = std::uniform_int_distribution<uint64_t>(0, top - 1)(random);
    // One draw in three is rounded down, half of those to thousands and half to millions: 3456789
    // becomes 3456000 or 3000000. This brings up the forms that end in a scale word. A number
    // smaller than the rounding step becomes 0, so zero is drawn more often than its share.
    switch (std::uniform_int_distribution<int>(0, 5)(random)) {
    case 0: return n - n % 1000;
    case 1: return n - n % 1000000;
    default: return n;
    }
}

// Speaks a random number with the speller above, puts it in a frame and expects the frame back
// unchanged around the written number. It calls the C++ function directly, where the table of
// rules goes through the C interface.
TEST(EnglishSentenceNumbers, ARandomSpelledNumberComesBackAsItsDigitsWithItsWordsAround) {
    // Each frame carries its own spaces next to the number. The third has nothing before it, so
    // the number opens the sentence.
    const std::pair<const char*, const char*> frames[] = {
        {"we counted ", " items"},
        {"there were ", " people at the meeting"},
        {"", " new users signed up"},
        {"she sold ", " tickets today"},
    };
    // A fixed seed repeats the same numbers on each run, so a failure can be reproduced. The
    // standard fixes the engine's output but not that of the distributions, so another standard
    // library may draw other numbers from the same seed.
    std::mt19937_64 random(115);
    for (int i = 0; i < 2000; ++i) {
        const uint64_t n = randomNumberForSentence(random);
        // The frames are taken in turn, which gives each of the four 500 of the 2000 numbers.
        const auto& [before, after] = frames[i % std::size(frames)];
        // Both spellings of the same number have to give the same text: 2009 comes from "two
        // thousand nine" and from "two thousand and nine". Where no "and" applies, as in 45, the
        // two sentences are identical.
        for (const bool withAnd : {false, true}) {
            const std::vector<std::string> words = spellForSentence(n, withAnd);
            const std::string spoken = before + joinedForSentence(words) + after;
            ASSERT_EQ(normalize_sentence(spoken), before + writtenForSentence(n) + after)
                << spoken << " (" << n << ")";
        }
    }
}

// Plain words: none of them is a number word, a unit, a class's marker or a word the whitelist
// or the punctuation class rewrites.
constexpr std::array<const char*, 40> PLAIN_WORDS = {
    "we",   "the",   "a",     "and",    "to",    "at",     "from",    "by",     "of",     "no",
    "this", "that",  "each",  "every",  "which", "any",    "meeting", "team",   "report", "cats",
    "dogs", "people", "items", "room",  "floor", "today",  "later",   "with",   "for",    "in",
    "on",   "is",    "was",   "about",  "nearly", "more",  "than",    "new",    "since",  "until"};

// Words that may join the numbers on either side of them into one reading ("one hundred and
// five", "ten to six"): a gap between two numbers always holds another word too.
bool joinsNumbersForSentence(const std::string& word) { return word == "and" || word == "to"; }

// Builds sentences of plain words with up to three numbers among them, then checks that the plain
// words come out in their order. It does not look at how the numbers are written, nor notice an
// added word; exact output is the business of the tests above.
TEST(EnglishSentenceNumbers, NoPlainWordAroundNumbersIsDroppedOrMoved) {
    std::mt19937_64 random(1150);
    // Gives an index from 0 to count - 1. The count has to be at least 1, since zero would wrap
    // round to the largest size_t.
    const auto pick = [&random](size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(random); };
    const std::vector<std::string> digitRuns = {"four oh four", "one two three", "zero zero seven",
                                                "five five five one two three four", "ten oh five"};
    for (int i = 0; i < 1500; ++i) {
        std::vector<std::string> plain;
        std::vector<std::string> pieces;
        const size_t numbers = pick(4);
        // Set when a number is placed and cleared by the first word that is neither "and" nor
        // "to", so it tells whether another number here could merge with the last one.
        bool gapJoins = false;  // whether the plain words since the last number could join two
        bool afterNumber = false;
        // The limit is drawn again on each pass, between 3 and 11. A sentence therefore has at
        // least three pieces and at most eleven, and shorter ones are more frequent than longer
        // ones.
        for (size_t piece = 0; piece < 3 + pick(9); ++piece) {
            // Numbers may stand at odd positions, the first of them at 1: with two numbers drawn
            // the places are 1 and 3. Position 0 is even, so a sentence always opens with a plain
            // word and the expected list is never empty.
            const bool number = piece % 2 == 1 && piece / 2 < numbers;
            // The first number is always let in. A later one needs a separating word since the
            // last: after "five to" the place goes to a plain word instead, because "five to" and
            // "ten" could be read together as a time. A place lost this way is not made up later,
            // so a sentence can hold fewer numbers than were drawn.
            if (number && (!afterNumber || !gapJoins)) {
                if (pick(4) == 0) {
                    pieces.push_back(digitRuns[pick(digitRuns.size())]);
                } else {
                    pieces.push_back(joinedForSentence(spellForSentence(randomNumberForSentence(random), pick(2) == 0)));
                }
                // Stays true for the rest of the sentence, so each later number is subject to the
                // gap check. The number's words are left out of the expected list, since they come
                // back as digits or a scale word.
                afterNumber = true;
                gapJoins = true;
                continue;
            }
            const std::string word = PLAIN_WORDS[pick(PLAIN_WORDS.size())];
            if (!joinsNumbersForSentence(word)) gapJoins = false;
            pieces.push_back(word);
            // The same word goes into the spoken sentence and into the expected list, which keeps
            // the two in step, repeated words included.
            plain.push_back(word);
        }
        const std::string spoken = joinedForSentence(pieces);
        const std::string written = normalize_sentence(spoken);
        std::istringstream out(written);
        // Counts how many expected words have been met so far, in order. Each written word is
        // compared with the next one expected and skipped if it differs, so digits between the
        // words do no harm. For "the", "team" in "the 404 team" the count goes 1, 1, 2. The loop
        // ends once all are found, which also keeps the index inside the list.
        size_t found = 0;
        for (std::string word; out >> word && found < plain.size();)
            if (word == plain[found]) ++found;
        // A dropped or displaced word leaves the count short, because the search never goes back.
        // Matching is by whole word between spaces, so a plain word written with a comma attached
        // would count as missing too.
        ASSERT_EQ(found, plain.size()) << spoken << "\n  gave " << written;
    }
}

}  // namespace
}  // namespace veve
