/*
 * Checks the words that say-as content is read as, by kind and optional format. A table of cases
 * runs through one parameterised test that calls interpret, and a second test calls the ordinal
 * and year helpers directly with numbers. In the table, content that its kind cannot read comes
 * back exactly as given, blanks included, as " n/a " does for a year. Digits and telephone differ:
 * content without a digit gives the empty text.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "aurivox/tts/ssml/SayAsInterpreter.h"

namespace SayAs = aurivox::SayAsInterpreter;

namespace {

// One row of the table. The rows are filled by position, with the kind before the content, while
// interpret takes the content first. Both are plain strings, so swapping them in a row would still
// compile and would test something else.
struct SayAsInterpreterCase {
    const char* kind;
    const char* content;
    // Left as nullopt when the element names no format. A date is then read as month, day, year:
    // "03/15/2024" gives "March fifteenth twenty twenty-four". The unknown format "sideways" gives
    // the same order, and "DMY" works like "dmy".
    std::optional<std::string> format;
    // The whole result, compared exactly. Where the content must be refused this repeats it, as
    // with "12,34" for a cardinal, whose comma does not group three digits. Where only part of it
    // is read the rest is gone: "in 1984" as a year gives "nineteen eighty-four", and "#42!" as a
    // cardinal gives "forty-two".
    const char* expected;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// the case type; without it a failure would show the row as raw bytes. The format is not printed,
// so the "dmy" and "DMY" rows of the same date look alike and only their number in the test name
// tells them apart.
void PrintTo(const SayAsInterpreterCase& c, std::ostream* out) { *out << c.kind << " \"" << c.content << "\""; }

// Needs no state of its own: the base class supplies GetParam. Each row becomes a separate test
// numbered by its place in the table, so a row put in the middle shifts the numbers of those after
// it, which matters to filters that name a test by number.
class SayAsInterpreterTest : public ::testing::TestWithParam<SayAsInterpreterCase> {};

TEST_P(SayAsInterpreterTest, ReadsTheContent) {
    const auto& c = GetParam();
    // The arguments go in as content, kind, format, which is not the order of the fields.
    EXPECT_EQ(SayAs::interpret(c.content, c.kind, c.format), c.expected);
}

// Cardinal words come from ICU's spell-out rules for en_US_POSIX.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SayAsInterpreterTest,
    ::testing::Values(
        // Kind matching: case-blind, trimmed; unknown kinds give the content untouched.
        SayAsInterpreterCase{" Cardinal\t", "21", std::nullopt, "twenty-one"}, SayAsInterpreterCase{"NUMBER", "101", std::nullopt, "one hundred one"},
        SayAsInterpreterCase{"spell_out", " 12 ", std::nullopt, " 12 "}, SayAsInterpreterCase{"duration", " 2'30\" ", std::nullopt, " 2'30\" "},
        SayAsInterpreterCase{"currency", "$5", std::nullopt, "$5"},
        // Characters.
        SayAsInterpreterCase{"characters", " ABC ", std::nullopt, "A B C"}, SayAsInterpreterCase{"spell-out", "a1é", std::nullopt, "a 1 é"},
        // Cardinal: grouping commas dropped; a decimal or another comma is no integer (ruling).
        SayAsInterpreterCase{"cardinal", "1,234", std::nullopt, "one thousand two hundred thirty-four"},
        SayAsInterpreterCase{"cardinal", "1,234,567", std::nullopt, "one million two hundred thirty-four thousand five hundred sixty-seven"},
        SayAsInterpreterCase{"cardinal", "3.5", std::nullopt, "3.5"}, SayAsInterpreterCase{"cardinal", "12,34", std::nullopt, "12,34"},
        SayAsInterpreterCase{"cardinal", "1234,567", std::nullopt, "1234,567"}, SayAsInterpreterCase{"cardinal", "-5", std::nullopt, "minus five"},
        SayAsInterpreterCase{"cardinal", "5-3", std::nullopt, "5-3"}, SayAsInterpreterCase{"cardinal", "0", std::nullopt, "zero"},
        SayAsInterpreterCase{"cardinal", "#42!", std::nullopt, "forty-two"}, SayAsInterpreterCase{"cardinal", "abc", std::nullopt, "abc"},
        SayAsInterpreterCase{"cardinal", "99999999999999999999", std::nullopt, "99999999999999999999"},
        // Ordinal: a signed number is no ordinal (ruling).
        SayAsInterpreterCase{"ordinal", "3rd", std::nullopt, "third"}, SayAsInterpreterCase{"ordinal", "-3", std::nullopt, "-3"},
        SayAsInterpreterCase{"ordinal", "+3", std::nullopt, "+3"}, SayAsInterpreterCase{"ordinal", "12", std::nullopt, "twelfth"},
        SayAsInterpreterCase{"ordinal", "112", std::nullopt, "one hundred twelfth"}, SayAsInterpreterCase{"ordinal", "20", std::nullopt, "twentieth"},
        SayAsInterpreterCase{"ordinal", "21", std::nullopt, "twenty-first"}, SayAsInterpreterCase{"ordinal", "22", std::nullopt, "twenty-second"},
        SayAsInterpreterCase{"ordinal", "23", std::nullopt, "twenty-third"}, SayAsInterpreterCase{"ordinal", "25", std::nullopt, "twenty-fifth"},
        SayAsInterpreterCase{"ordinal", "28", std::nullopt, "twenty-eighth"}, SayAsInterpreterCase{"ordinal", "29", std::nullopt, "twenty-ninth"},
        SayAsInterpreterCase{"ordinal", "24", std::nullopt, "twenty-fourth"}, SayAsInterpreterCase{"ordinal", "100", std::nullopt, "one hundredth"},
        SayAsInterpreterCase{"ordinal", "0", std::nullopt, "zeroth"}, SayAsInterpreterCase{"ordinal", "111", std::nullopt, "one hundred eleventh"},
        SayAsInterpreterCase{"ordinal", "1,000", std::nullopt, "one thousandth"}, SayAsInterpreterCase{"ordinal", "first", std::nullopt, "first"},
        // Year: with "oh", hundreds and the two-thousands.
        SayAsInterpreterCase{"year", "1984", std::nullopt, "nineteen eighty-four"}, SayAsInterpreterCase{"year", "in 1984", std::nullopt, "nineteen eighty-four"},
        SayAsInterpreterCase{"year", " n/a ", std::nullopt, " n/a "}, SayAsInterpreterCase{"year", "1905", std::nullopt, "nineteen oh five"},
        SayAsInterpreterCase{"year", "1900", std::nullopt, "nineteen hundred"}, SayAsInterpreterCase{"year", "2000", std::nullopt, "two thousand"},
        SayAsInterpreterCase{"year", "2005", std::nullopt, "two thousand five"}, SayAsInterpreterCase{"year", "2024", std::nullopt, "twenty twenty-four"},
        SayAsInterpreterCase{"year", "999", std::nullopt, "nine hundred ninety-nine"}, SayAsInterpreterCase{"year", "10000", std::nullopt, "ten thousand"},
        // Digits and telephone: no digits give the empty text.
        SayAsInterpreterCase{"digits", "0123", std::nullopt, "zero one two three"}, SayAsInterpreterCase{"digits", "abc", std::nullopt, ""},
        SayAsInterpreterCase{"digits", "4-2", std::nullopt, "four two"},
        SayAsInterpreterCase{"telephone", "555-1234", std::nullopt, "five five five one two three four"},
        SayAsInterpreterCase{"telephone", "call me", std::nullopt, ""},
        // Dates.
        SayAsInterpreterCase{"date", "03/15/2024", std::nullopt, "March fifteenth twenty twenty-four"},
        SayAsInterpreterCase{"date", "15/03/2024", "dmy", "fifteenth March twenty twenty-four"},
        SayAsInterpreterCase{"date", "15/03/2024", "DMY", "fifteenth March twenty twenty-four"},
        SayAsInterpreterCase{"date", "2024-03-15", "ymd", "twenty twenty-four March fifteenth"},
        SayAsInterpreterCase{"date", "12/25", "md", "December twenty-fifth"}, SayAsInterpreterCase{"date", "25.12", "dm", "twenty-fifth December"},
        SayAsInterpreterCase{"date", "1999", "y", "nineteen ninety-nine"}, SayAsInterpreterCase{"date", "7", "m", "July"}, SayAsInterpreterCase{"date", "3", "d", "third"},
        SayAsInterpreterCase{"date", "3/15/2024", "sideways", "March fifteenth twenty twenty-four"},
        SayAsInterpreterCase{"date", "13/15/2024", std::nullopt, "13/15/2024"}, SayAsInterpreterCase{"date", "3/15", std::nullopt, "3/15"},
        SayAsInterpreterCase{"date", "no date", std::nullopt, "no date"}, SayAsInterpreterCase{"date", "0/1/2020", std::nullopt, "0/1/2020"},
        // Clock times and durations.
        SayAsInterpreterCase{"time", "3:05", std::nullopt, "three oh five"}, SayAsInterpreterCase{"time", "10:30", std::nullopt, "ten thirty"},
        SayAsInterpreterCase{"time", "3:00", std::nullopt, "three o'clock"}, SayAsInterpreterCase{"time", "12:00:30", std::nullopt, "twelve o'clock"},
        SayAsInterpreterCase{"time", "3 : 45", std::nullopt, "three forty-five"}, SayAsInterpreterCase{"time", "3:", std::nullopt, "3:"},
        SayAsInterpreterCase{"time", "1'", std::nullopt, "one minute"}, SayAsInterpreterCase{"time", "2'30\"", std::nullopt, "two minutes thirty seconds"},
        SayAsInterpreterCase{"time", "1\"", std::nullopt, "one second"}, SayAsInterpreterCase{"time", "0'0\"", std::nullopt, "0'0\""},
        SayAsInterpreterCase{"time", "noon", std::nullopt, "noon"},
        // Fractions: halves and quarters, ordinals otherwise.
        SayAsInterpreterCase{"fraction", "1/2", std::nullopt, "one half"}, SayAsInterpreterCase{"fraction", "3/2", std::nullopt, "three halves"},
        SayAsInterpreterCase{"fraction", "1/4", std::nullopt, "one quarter"}, SayAsInterpreterCase{"fraction", "3/4", std::nullopt, "three quarters"},
        SayAsInterpreterCase{"fraction", "2/3", std::nullopt, "two thirds"}, SayAsInterpreterCase{"fraction", "1/3", std::nullopt, "one third"},
        SayAsInterpreterCase{"fraction", "5/8", std::nullopt, "five eighths"}, SayAsInterpreterCase{"fraction", "1/20", std::nullopt, "one twentieth"},
        SayAsInterpreterCase{"fraction", "1 1/2", std::nullopt, "one and one half"},
        SayAsInterpreterCase{"fraction", "2+3/4", std::nullopt, "two and three quarters"}, SayAsInterpreterCase{"fraction", "5/0", std::nullopt, "5/0"},
        SayAsInterpreterCase{"fraction", "a/b", std::nullopt, "a/b"}, SayAsInterpreterCase{"fraction", "1/2/3", std::nullopt, "1/2/3"}));

// Calls the helpers with numbers, which reaches values the table does not: the ordinal kind leaves
// the text "-3" unchanged, so a negative ordinal is only seen here.
TEST(SayAsInterpreterWordsTest, OrdinalsAndYearsOfEveryRange) {
    EXPECT_EQ(SayAs::ordinalWord(1), "first");
    // The teens take a plain "th", unlike numbers such as 21 or 23 in the table, whose last word
    // is irregular.
    EXPECT_EQ(SayAs::ordinalWord(19), "nineteenth");
    // Only the last word of the number changes: "one million" becomes "one millionth", just as 112
    // becomes "one hundred twelfth".
    EXPECT_EQ(SayAs::ordinalWord(1000000), "one millionth");
    EXPECT_EQ(SayAs::ordinalWord(-3), "minus threeth");  // negatives always take "th"
    // A negative year is read as a signed number, with no split into pairs of digits.
    EXPECT_EQ(SayAs::interpretYear(-44), "minus forty-four");
    // 3000 splits into 30 and 00 and is read like 1900, "nineteen hundred". The "thousand" form of
    // 2000 and 2005 does not extend to it, and 2024 is already back to pairs. Outside four digits
    // the year is read as a plain number: 999 is "nine hundred ninety-nine" and 10000 is "ten
    // thousand".
    EXPECT_EQ(SayAs::interpretYear(3000), "thirty hundred");
}

}  // namespace
