#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "aurivox/tts/ssml/SayAsInterpreter.h"

namespace SayAs = aurivox::SayAsInterpreter;

namespace {

struct Case {
    const char* kind;
    const char* content;
    std::optional<std::string> format;
    const char* expected;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.kind << " \"" << c.content << "\""; }

class SayAsInterpreterTest : public ::testing::TestWithParam<Case> {};

TEST_P(SayAsInterpreterTest, ReadsTheContent) {
    const auto& c = GetParam();
    EXPECT_EQ(SayAs::interpret(c.content, c.kind, c.format), c.expected);
}

// Cardinal words come from ICU's spell-out rules for en_US_POSIX.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SayAsInterpreterTest,
    ::testing::Values(
        // Kind matching: case-blind, trimmed; unknown kinds give the content untouched.
        Case{" Cardinal\t", "21", std::nullopt, "twenty-one"}, Case{"NUMBER", "101", std::nullopt, "one hundred one"},
        Case{"spell_out", " 12 ", std::nullopt, " 12 "}, Case{"duration", " 2'30\" ", std::nullopt, " 2'30\" "},
        Case{"currency", "$5", std::nullopt, "$5"},
        // Characters.
        Case{"characters", " ABC ", std::nullopt, "A B C"}, Case{"spell-out", "a1é", std::nullopt, "a 1 é"},
        // Cardinal: grouping commas dropped; a decimal or another comma is no integer (ruling).
        Case{"cardinal", "1,234", std::nullopt, "one thousand two hundred thirty-four"},
        Case{"cardinal", "1,234,567", std::nullopt, "one million two hundred thirty-four thousand five hundred sixty-seven"},
        Case{"cardinal", "3.5", std::nullopt, "3.5"}, Case{"cardinal", "12,34", std::nullopt, "12,34"},
        Case{"cardinal", "1234,567", std::nullopt, "1234,567"}, Case{"cardinal", "-5", std::nullopt, "minus five"},
        Case{"cardinal", "5-3", std::nullopt, "5-3"}, Case{"cardinal", "0", std::nullopt, "zero"},
        Case{"cardinal", "#42!", std::nullopt, "forty-two"}, Case{"cardinal", "abc", std::nullopt, "abc"},
        Case{"cardinal", "99999999999999999999", std::nullopt, "99999999999999999999"},
        // Ordinal: a signed number is no ordinal (ruling).
        Case{"ordinal", "3rd", std::nullopt, "third"}, Case{"ordinal", "-3", std::nullopt, "-3"},
        Case{"ordinal", "+3", std::nullopt, "+3"}, Case{"ordinal", "12", std::nullopt, "twelfth"},
        Case{"ordinal", "112", std::nullopt, "one hundred twelfth"}, Case{"ordinal", "20", std::nullopt, "twentieth"},
        Case{"ordinal", "21", std::nullopt, "twenty-first"}, Case{"ordinal", "22", std::nullopt, "twenty-second"},
        Case{"ordinal", "23", std::nullopt, "twenty-third"}, Case{"ordinal", "25", std::nullopt, "twenty-fifth"},
        Case{"ordinal", "28", std::nullopt, "twenty-eighth"}, Case{"ordinal", "29", std::nullopt, "twenty-ninth"},
        Case{"ordinal", "24", std::nullopt, "twenty-fourth"}, Case{"ordinal", "100", std::nullopt, "one hundredth"},
        Case{"ordinal", "0", std::nullopt, "zeroth"}, Case{"ordinal", "111", std::nullopt, "one hundred eleventh"},
        Case{"ordinal", "1,000", std::nullopt, "one thousandth"}, Case{"ordinal", "first", std::nullopt, "first"},
        // Year: with "oh", hundreds and the two-thousands.
        Case{"year", "1984", std::nullopt, "nineteen eighty-four"}, Case{"year", "in 1984", std::nullopt, "nineteen eighty-four"},
        Case{"year", " n/a ", std::nullopt, " n/a "}, Case{"year", "1905", std::nullopt, "nineteen oh five"},
        Case{"year", "1900", std::nullopt, "nineteen hundred"}, Case{"year", "2000", std::nullopt, "two thousand"},
        Case{"year", "2005", std::nullopt, "two thousand five"}, Case{"year", "2024", std::nullopt, "twenty twenty-four"},
        Case{"year", "999", std::nullopt, "nine hundred ninety-nine"}, Case{"year", "10000", std::nullopt, "ten thousand"},
        // Digits and telephone: no digits give the empty text.
        Case{"digits", "0123", std::nullopt, "zero one two three"}, Case{"digits", "abc", std::nullopt, ""},
        Case{"digits", "4-2", std::nullopt, "four two"},
        Case{"telephone", "555-1234", std::nullopt, "five five five one two three four"},
        Case{"telephone", "call me", std::nullopt, ""},
        // Dates.
        Case{"date", "03/15/2024", std::nullopt, "March fifteenth twenty twenty-four"},
        Case{"date", "15/03/2024", "dmy", "fifteenth March twenty twenty-four"},
        Case{"date", "15/03/2024", "DMY", "fifteenth March twenty twenty-four"},
        Case{"date", "2024-03-15", "ymd", "twenty twenty-four March fifteenth"},
        Case{"date", "12/25", "md", "December twenty-fifth"}, Case{"date", "25.12", "dm", "twenty-fifth December"},
        Case{"date", "1999", "y", "nineteen ninety-nine"}, Case{"date", "7", "m", "July"}, Case{"date", "3", "d", "third"},
        Case{"date", "3/15/2024", "sideways", "March fifteenth twenty twenty-four"},
        Case{"date", "13/15/2024", std::nullopt, "13/15/2024"}, Case{"date", "3/15", std::nullopt, "3/15"},
        Case{"date", "no date", std::nullopt, "no date"}, Case{"date", "0/1/2020", std::nullopt, "0/1/2020"},
        // Clock times and durations.
        Case{"time", "3:05", std::nullopt, "three oh five"}, Case{"time", "10:30", std::nullopt, "ten thirty"},
        Case{"time", "3:00", std::nullopt, "three o'clock"}, Case{"time", "12:00:30", std::nullopt, "twelve o'clock"},
        Case{"time", "3 : 45", std::nullopt, "three forty-five"}, Case{"time", "3:", std::nullopt, "3:"},
        Case{"time", "1'", std::nullopt, "one minute"}, Case{"time", "2'30\"", std::nullopt, "two minutes thirty seconds"},
        Case{"time", "1\"", std::nullopt, "one second"}, Case{"time", "0'0\"", std::nullopt, "0'0\""},
        Case{"time", "noon", std::nullopt, "noon"},
        // Fractions: halves and quarters, ordinals otherwise.
        Case{"fraction", "1/2", std::nullopt, "one half"}, Case{"fraction", "3/2", std::nullopt, "three halves"},
        Case{"fraction", "1/4", std::nullopt, "one quarter"}, Case{"fraction", "3/4", std::nullopt, "three quarters"},
        Case{"fraction", "2/3", std::nullopt, "two thirds"}, Case{"fraction", "1/3", std::nullopt, "one third"},
        Case{"fraction", "5/8", std::nullopt, "five eighths"}, Case{"fraction", "1/20", std::nullopt, "one twentieth"},
        Case{"fraction", "1 1/2", std::nullopt, "one and one half"},
        Case{"fraction", "2+3/4", std::nullopt, "two and three quarters"}, Case{"fraction", "5/0", std::nullopt, "5/0"},
        Case{"fraction", "a/b", std::nullopt, "a/b"}, Case{"fraction", "1/2/3", std::nullopt, "1/2/3"}));

TEST(SayAsInterpreterWordsTest, OrdinalsAndYearsOfEveryRange) {
    EXPECT_EQ(SayAs::ordinalWord(1), "first");
    EXPECT_EQ(SayAs::ordinalWord(19), "nineteenth");
    EXPECT_EQ(SayAs::ordinalWord(1000000), "one millionth");
    EXPECT_EQ(SayAs::ordinalWord(-3), "minus threeth");  // negatives always take "th"
    EXPECT_EQ(SayAs::interpretYear(-44), "minus forty-four");
    EXPECT_EQ(SayAs::interpretYear(3000), "thirty hundred");
}

}  // namespace
