/*
 * Checks the edit distance and the strict number parsers of StringUtils against inputs with known
 * results. The distance is called with texts, which are compared by user-perceived character, and
 * with vectors, which are compared element by element. One test plays these two forms off against
 * each other on random ASCII texts. The parsers return an optional, so a refused text is expected
 * as nullopt instead of as an error or a zero. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "aurivox/shared/StringUtils.h"

using aurivox::StringUtils;

namespace {

TEST(StringUtils, EditDistanceOfTexts) {
    struct Case {
        const char* a;
        const char* b;
        int distance;
    };
    const Case cases[] = {
        {"kitten", "sitting", 3},
        {"", "abc", 3},
        {"abc", "", 3},
        {"", "", 0},
        {"same", "same", 0},
        {"e\u0301", "\u00e9", 0},             // canonically equivalent characters are equal
        {"cafe\u0301s", "caf\u00e9", 1},       // one character, not two bytes or scalars, is missing
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467", "a", 1},  // a joined family is one character
        {"flaw", "lawn", 2},
        {"Ada", "ada", 1},                     // case counts
        {"a\r\nb", "ab", 1},                   // CR LF is one character
        {"a\r\nb", "a\nb", 1},
        {"na\u00efve", "naive", 1},
    };
    // Both argument orders must give the same number, so a mistake in handling a shorter or empty
    // first text shows up even where the table lists the pair once.
    for (const auto& c : cases) {
        EXPECT_EQ(StringUtils::levenshteinDistance(c.a, c.b), c.distance) << c.a << " / " << c.b;
        EXPECT_EQ(StringUtils::levenshteinDistance(c.b, c.a), c.distance) << c.b << " / " << c.a;
    }
}

// The lengths of 70 and 200 go past 64, so an implementation that packs a column into one 64-bit
// word would have to carry over into further words here.
TEST(StringUtils, EditDistanceOfLongTexts) {
    const std::string as(70, 'a');
    const std::string bs(70, 'b');
    EXPECT_EQ(StringUtils::levenshteinDistance(as, bs), 70);
    EXPECT_EQ(StringUtils::levenshteinDistance(as + "c", as), 1);
    // Dropping the leading x and adding the accented letter makes 2. The accented letter also
    // makes one side non-ASCII while the other stays ASCII.
    EXPECT_EQ(StringUtils::levenshteinDistance("x" + as, as + "\u00e9"), 2);
    // One q is kept and the other 199 are deleted.
    EXPECT_EQ(StringUtils::levenshteinDistance(std::string(200, 'q'), "q"), 199);
}

TEST(StringUtils, EditDistanceOfAsciiTextsMatchesTheFullTable) {
    // Random texts over a small alphabet (many matches), 0 to 80 bytes long, against the
    // table over their characters as strings.
    std::mt19937 random(7);
    // The generator's seed is fixed, so a failing round comes back on the next run.
    std::uniform_int_distribution<int> length(0, 80);
    std::uniform_int_distribution<int> letter('a', 'e');
    for (int round = 0; round < 3000; ++round) {
        std::string a(static_cast<std::size_t>(length(random)), 'a');
        // In every third round the second text is cut to 0 to 11 bytes (a draw of 80 gives 80 % 12
        // = 8), which pairs long texts with very short or empty ones.
        std::string b(static_cast<std::size_t>(round % 3 == 0 ? length(random) % 12 : length(random)), 'a');
        for (char& c : a) c = static_cast<char>(letter(random));
        for (char& c : b) c = static_cast<char>(letter(random));
        // One string per byte is a correct split only because the letters are ASCII. The vectors
        // select the overload for sequences, which serves as the reference.
        std::vector<std::string> charactersA, charactersB;
        for (const char c : a) charactersA.emplace_back(1, c);
        for (const char c : b) charactersB.emplace_back(1, c);
        // ASSERT ends the test at the first mismatch, so one fault does not print thousands of
        // failures.
        ASSERT_EQ(StringUtils::levenshteinDistance(a, b), StringUtils::levenshteinDistance(charactersA, charactersB))
            << a << " / " << b;
    }
}

TEST(StringUtils, EditDistanceOfSequences) {
    // Deleting 1 and replacing 4 by 5 makes 2.
    EXPECT_EQ(StringUtils::levenshteinDistance(std::vector<int>{1, 2, 3, 4}, std::vector<int>{2, 3, 5}), 2);
    EXPECT_EQ(StringUtils::levenshteinDistance(std::vector<int>{}, std::vector<int>{7, 7}), 2);
    const std::vector<std::string> said{"the", "quick", "brown", "fox"};
    const std::vector<std::string> heard{"the", "brown", "box"};
    // Words count as whole elements: dropping "quick" costs 1, not 5, and "fox" against "box" is
    // one replacement.
    EXPECT_EQ(StringUtils::levenshteinDistance(said, heard), 2);
}

TEST(StringUtils, StrictDecimalIntegers) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;
    };
    // The limits of the 64-bit range parse, and one past the maximum gives nullopt instead of
    // wrapping round. Leading zeros and a single sign are fine, while spaces, a fraction or a sign
    // without digits refuse the whole text.
    const Case cases[] = {
        {"007", 7},
        {"+3", 3},
        {"-2", -2},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"40 ", std::nullopt},
        {" 4", std::nullopt},
        {"1.5", std::nullopt},
        {"+-1", std::nullopt},
        {"+", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(StringUtils::decimalInteger(c.text), c.value) << c.text;
}

TEST(StringUtils, PosixFloatsUseUpTheWholeText) {
    struct Case {
        // A std::string instead of a C string, so that a case can hold a zero byte inside its
        // length.
        std::string text;
        std::optional<float> value;
    };
    // The C function strtof skips leading white space and stops at the first character it can't
    // use, so both ends need checks of their own: " 1.5" and "1.5x" are refused although a number
    // could be read from them.
    const Case cases[] = {
        {"1.5", 1.5f},
        {"+1.5", 1.5f},
        {"-0.25", -0.25f},
        {"1e1", 10.0f},
        {".5", 0.5f},
        {"0x1p3", 8.0f},
        {"inf", INFINITY},
        {"-Infinity", -INFINITY},
        {"1e999", INFINITY},  // out of range: strtof's infinity, the text all used
        {"", std::nullopt},
        {" 1.5", std::nullopt},
        {"\t1.5", std::nullopt},
        {"\v1.5", std::nullopt},
        {"\f1.5", std::nullopt},
        {"1.5 ", std::nullopt},
        {"1.5x", std::nullopt},
        {"1,5", std::nullopt},
        {std::string("1.5\0", 4), std::nullopt},
        {"abc", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(StringUtils::posixFloat(c.text), c.value) << c.text;
    // NaN is unequal to itself, so it can't sit in the table above, which compares with ==.
    EXPECT_TRUE(std::isnan(*StringUtils::posixFloat("nan")));
}

TEST(StringUtils, DecimalFloatsAreDigitsWithAPointAndAnExponentOnly) {
    struct Case {
        std::string text;
        std::optional<float> value;
    };
    // Narrower than posixFloat: inf, nan, hexadecimal and the overflowing 1e999 are refused here.
    // Digits on one side of the point are enough, as in ".5" and "5.", but a lone point, or an
    // exponent without digits before or after it, is not.
    const Case cases[] = {
        {"1.5", 1.5f},          {"+1.5", 1.5f},         {"-0.25", -0.25f},     {".5", 0.5f},
        {"5.", 5.0f},           {"1e1", 10.0f},         {"2.5E-1", 0.25f},     {"7e+0", 7.0f},
        {"0", 0.0f},            {"inf", std::nullopt},  {"-Infinity", std::nullopt},
        {"nan", std::nullopt},  {"0x1p3", std::nullopt}, {"1e999", std::nullopt},
        {".", std::nullopt},    {"+", std::nullopt},    {"e5", std::nullopt},  {"1e", std::nullopt},
        {"1e+", std::nullopt},  {"1.2.3", std::nullopt}, {" 1", std::nullopt}, {"1 ", std::nullopt},
        {"", std::nullopt},     {"1,5", std::nullopt},  {std::string("1\0", 2), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(StringUtils::decimalFloat(c.text), c.value) << c.text;
}

}  // namespace
