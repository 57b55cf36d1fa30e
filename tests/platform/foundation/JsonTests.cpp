/*
 * Covers reading typed values out of parsed JSON, writing JSON text and reporting where parsing
 * failed. Most reader tests draw on one shared constant document and differ in strictness: lenient
 * yields an empty optional, optional tolerates absence alone, and required throws. Number
 * conversions are checked at the edges of the target types, and parse errors by their position.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/foundation/Json.h"
#include "platform/foundation/JsonError.h"
#include "platform/foundation/JsonRead.h"

using namespace platform::foundation;

namespace {

// Shared by the JsonRead tests and never changed. The member "big" is 2^32, one past what 32
// unsigned bits can hold, so it tells int from int64_t.
const Json sample = JsonText::parse(R"({
  "flag": true, "count": 3, "whole": 4.0, "half": 2.5, "name": "x", "nothing": null,
  "names": ["a", "b"], "mixed": ["a", 1], "big": 4294967296, "negative": -1
})");

TEST(JsonRead, LenientGivesNoValueForMissingNullOrWrongType) {
    EXPECT_EQ(JsonRead::lenient<bool>(sample, "flag"), true);
    EXPECT_EQ(JsonRead::lenient<bool>(sample, "count"), std::nullopt);
    EXPECT_EQ(JsonRead::lenient<int>(sample, "count"), 3);
    // A float with no fractional part counts as an integer, so 4.0 reads as 4 while 2.5 below
    // gives nothing.
    EXPECT_EQ(JsonRead::lenient<int>(sample, "whole"), 4);
    EXPECT_EQ(JsonRead::lenient<int>(sample, "half"), std::nullopt);
    EXPECT_EQ(JsonRead::lenient<int>(sample, "big"), std::nullopt);
    EXPECT_EQ(JsonRead::lenient<std::int64_t>(sample, "big"), 4294967296LL);
    EXPECT_EQ(JsonRead::lenient<unsigned>(sample, "negative"), std::nullopt);
    EXPECT_EQ(JsonRead::lenient<double>(sample, "count"), 3.0);
    EXPECT_EQ(JsonRead::lenient<std::string>(sample, "nothing"), std::nullopt);
    EXPECT_EQ(JsonRead::lenient<std::string>(sample, "absent"), std::nullopt);
    EXPECT_EQ(JsonRead::lenient<std::string>(sample, "name", "fallback"), "x");
    // The fallback stands in for a value of the wrong type as well, not just for a missing one.
    EXPECT_EQ(JsonRead::lenient<std::string>(sample, "count", "fallback"), "fallback");
    EXPECT_EQ(JsonRead::lenient<std::vector<std::string>>(sample, "names"), (std::vector<std::string>{"a", "b"}));
    // One element of the wrong type voids the whole array; the strings before it are not returned.
    EXPECT_EQ(JsonRead::lenient<std::vector<std::string>>(sample, "mixed"), std::nullopt);
}

TEST(JsonRead, OptionalAcceptsMissingAndNullButNotTheWrongType) {
    EXPECT_EQ(JsonRead::optional<std::string>(sample, "absent"), std::nullopt);
    EXPECT_EQ(JsonRead::optional<std::string>(sample, "nothing"), std::nullopt);
    EXPECT_EQ(JsonRead::optional<std::string>(sample, "name"), "x");
    EXPECT_THROW(JsonRead::optional<std::string>(sample, "count"), JsonError);
}

TEST(JsonRead, RequiredThrowsNamingTheMember) {
    EXPECT_EQ(JsonRead::required<int>(sample, "count"), 3);
    try {
        JsonRead::required<std::string>(sample, "absent");
        // Reached when nothing was thrown; FAIL also leaves the test at once.
        FAIL();
    } catch (const JsonError& error) {
        EXPECT_NE(std::string(error.what()).find("\"absent\""), std::string::npos);
    }
    EXPECT_THROW(JsonRead::required<std::string>(sample, "nothing"), JsonError);
    EXPECT_THROW(JsonRead::required<bool>(sample, "name"), JsonError);
    // An array has no members, so asking one for "flag" must raise the same JsonError as a missing
    // member.
    EXPECT_THROW(JsonRead::required<bool>(Json::array(), "flag"), JsonError);
}

// Whole numbers written as floats reach the integer types at both ends of their range: the
// largest value written as a double (2^digits) rounds past max() and must be refused, the
// smallest (min(), a power of two) is still a value.
TEST(JsonRead, IntegersFromFloatsAreCheckedExactlyAtBothEnds) {
    const auto number = [](const char* text) { return JsonText::parse(text); };
    // This is 2^63, one more than the int64_t maximum. That maximum has no double of its own and
    // rounds up to 2^63, so a plain "value <= max" comparison in double would let it through.
    EXPECT_EQ(JsonRead::as<std::int64_t>(number("9.223372036854775808e18")), std::nullopt);
    EXPECT_EQ(JsonRead::as<std::int64_t>(number("-9.223372036854775808e18")),
              std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(JsonRead::as<std::int64_t>(number("-9.3e18")), std::nullopt);
    EXPECT_EQ(JsonRead::as<std::uint64_t>(number("1.8446744073709551616e19")), std::nullopt);
    // The same 2^63 fits uint64_t, whose range ends just below 2^64.
    EXPECT_EQ(JsonRead::as<std::uint64_t>(number("9.223372036854775808e18")), 9223372036854775808ULL);
    EXPECT_EQ(JsonRead::as<std::int32_t>(number("2147483648.0")), std::nullopt);
    EXPECT_EQ(JsonRead::as<std::int32_t>(number("2147483647.0")), 2147483647);
    EXPECT_EQ(JsonRead::as<std::int32_t>(number("-2147483648.0")), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(JsonRead::as<std::uint8_t>(number("256.0")), std::nullopt);
    // Negative zero compares equal to zero, so the sign bit alone must not make it out of range
    // for an unsigned type.
    EXPECT_EQ(JsonRead::as<std::uint8_t>(number("-0.0")), std::uint8_t{0});
}

// A finite double beyond float's range would be stored as infinity: it is no float.
TEST(JsonRead, FloatRefusesFiniteNumbersBeyondItsRange) {
    EXPECT_EQ(JsonRead::as<float>(JsonText::parse("1e308")), std::nullopt);
    EXPECT_EQ(JsonRead::as<float>(JsonText::parse("-1e39")), std::nullopt);
    // Float ends near 3.4e38, so 3.0e38 is still accepted and rounds to the nearest float.
    EXPECT_EQ(JsonRead::as<float>(JsonText::parse("3.0e38")), 3.0e38f);
    EXPECT_EQ(JsonRead::as<double>(JsonText::parse("1e308")), 1e308);
}

// The object is built with "zeta" first so that the sorted output can't be mistaken for insertion
// order.
TEST(JsonText, WritesSortedKeysAndEscapesSlashesOnlyWhenAsked) {
    Json value = {{"zeta", "a/b"}, {"alpha", 1}};
    EXPECT_EQ(JsonText::write(value), R"({"alpha":1,"zeta":"a/b"})");
    EXPECT_EQ(JsonText::write(value, {.pretty = false, .escapeSlashes = true}), R"({"alpha":1,"zeta":"a\/b"})");
    EXPECT_EQ(JsonText::write(value, {.pretty = true}), "{\n  \"alpha\": 1,\n  \"zeta\": \"a/b\"\n}");
    // Escaped slashes read back as plain ones.
    EXPECT_EQ(JsonText::parse(JsonText::write(value, {.escapeSlashes = true})), value);
}

TEST(JsonText, InvalidUtf8IsReplacedNotThrown) {
    // The literal is split because a hex escape takes as many hex digits as follow, and "b" would
    // be read as part of it. The lone 0xFF byte comes out as the three bytes of U+FFFD.
    Json value = std::string("a\xff" "b");
    EXPECT_EQ(JsonText::write(value), "\"a\xEF\xBF\xBD" "b\"");
}

TEST(JsonText, ParseFailureIsTyped) {
    EXPECT_THROW(JsonText::parse("{not json"), JsonError);
    EXPECT_FALSE(JsonText::tryParse("[1,").has_value());
    EXPECT_TRUE(JsonText::tryParse("[1]").has_value());
}

// Where a text stops being JSON: the line, and the column counted in characters, of the
// character the parser gave up at (one past the end for a text that ends too early).
TEST(JsonText, ParseFailureSaysWhereTheTextGoesWrong) {
    struct Case {
        std::string text;
        JsonError::Position at;
    };
    for (const Case& c : {Case{"{not json", {1, 3}}, Case{"[1,", {1, 4}}, Case{"", {1, 1}},
                          Case{"{\n  \"a\": 1,\n  b\n}", {3, 3}}, Case{"[\"\u00e9\u00e9\", x]", {1, 8}},
                          Case{"[1]\n\n]", {3, 1}}}) {
        SCOPED_TRACE(c.text);
        try {
            JsonText::parse(c.text);
            // ADD_FAILURE records the miss and lets the loop go on to the remaining cases.
            ADD_FAILURE() << "parsed";
        } catch (const JsonError& error) {
            // Must be an ASSERT, as the next line dereferences the optional.
            ASSERT_TRUE(error.position());
            EXPECT_EQ(*error.position(), c.at);
        }
    }
    // The text parses, and it is the shape check that throws, so the error has no place in the
    // text to point at.
    try {
        JsonRead::requireObject(JsonText::parse("[]"), "settings");
        ADD_FAILURE() << "an array is no object";
    } catch (const JsonError& error) {
        EXPECT_FALSE(error.position()) << "JSON it is";
    }
}

TEST(JsonText, FloatsUseTheirShortestForm) {
    // Widened to double, 0.1f would print as 0.10000000149011612; number() has to keep the short
    // float form.
    EXPECT_EQ(JsonText::write(JsonText::number(0.1f)), "0.1");
    EXPECT_EQ(JsonText::write(JsonText::number(0.75f)), "0.75");
}

}  // namespace
