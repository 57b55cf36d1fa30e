#include <gtest/gtest.h>

#include "platform/foundation/Json.h"
#include "platform/foundation/JsonError.h"
#include "platform/foundation/JsonRead.h"

using namespace platform::foundation;

namespace {

const Json sample = JsonText::parse(R"({
  "flag": true, "count": 3, "whole": 4.0, "half": 2.5, "name": "x", "nothing": null,
  "names": ["a", "b"], "mixed": ["a", 1], "big": 4294967296, "negative": -1
})");

TEST(JsonRead, LenientGivesNoValueForMissingNullOrWrongType) {
    EXPECT_EQ(JsonRead::lenient<bool>(sample, "flag"), true);
    EXPECT_EQ(JsonRead::lenient<bool>(sample, "count"), std::nullopt);
    EXPECT_EQ(JsonRead::lenient<int>(sample, "count"), 3);
    EXPECT_EQ(JsonRead::lenient<int>(sample, "whole"), 4);
    EXPECT_EQ(JsonRead::lenient<int>(sample, "half"), std::nullopt);
    EXPECT_EQ(JsonRead::lenient<int>(sample, "big"), std::nullopt);
    EXPECT_EQ(JsonRead::lenient<std::int64_t>(sample, "big"), 4294967296LL);
    EXPECT_EQ(JsonRead::lenient<unsigned>(sample, "negative"), std::nullopt);
    EXPECT_EQ(JsonRead::lenient<double>(sample, "count"), 3.0);
    EXPECT_EQ(JsonRead::lenient<std::string>(sample, "nothing"), std::nullopt);
    EXPECT_EQ(JsonRead::lenient<std::string>(sample, "absent"), std::nullopt);
    EXPECT_EQ(JsonRead::lenient<std::string>(sample, "name", "fallback"), "x");
    EXPECT_EQ(JsonRead::lenient<std::string>(sample, "count", "fallback"), "fallback");
    EXPECT_EQ(JsonRead::lenient<std::vector<std::string>>(sample, "names"), (std::vector<std::string>{"a", "b"}));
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
        FAIL();
    } catch (const JsonError& error) {
        EXPECT_NE(std::string(error.what()).find("\"absent\""), std::string::npos);
    }
    EXPECT_THROW(JsonRead::required<std::string>(sample, "nothing"), JsonError);
    EXPECT_THROW(JsonRead::required<bool>(sample, "name"), JsonError);
    EXPECT_THROW(JsonRead::required<bool>(Json::array(), "flag"), JsonError);
}

TEST(JsonText, WritesSortedKeysAndEscapesSlashesOnlyWhenAsked) {
    Json value = {{"zeta", "a/b"}, {"alpha", 1}};
    EXPECT_EQ(JsonText::write(value), R"({"alpha":1,"zeta":"a/b"})");
    EXPECT_EQ(JsonText::write(value, {.pretty = false, .escapeSlashes = true}), R"({"alpha":1,"zeta":"a\/b"})");
    EXPECT_EQ(JsonText::write(value, {.pretty = true}), "{\n  \"alpha\": 1,\n  \"zeta\": \"a/b\"\n}");
    // Escaped slashes read back as plain ones.
    EXPECT_EQ(JsonText::parse(JsonText::write(value, {.escapeSlashes = true})), value);
}

TEST(JsonText, InvalidUtf8IsReplacedNotThrown) {
    Json value = std::string("a\xff" "b");
    EXPECT_EQ(JsonText::write(value), "\"a\xEF\xBF\xBD" "b\"");
}

TEST(JsonText, ParseFailureIsTyped) {
    EXPECT_THROW(JsonText::parse("{not json"), JsonError);
    EXPECT_FALSE(JsonText::tryParse("[1,").has_value());
    EXPECT_TRUE(JsonText::tryParse("[1]").has_value());
}

TEST(JsonText, FloatsUseTheirShortestForm) {
    EXPECT_EQ(JsonText::write(JsonText::number(0.1f)), "0.1");
    EXPECT_EQ(JsonText::write(JsonText::number(0.75f)), "0.75");
}

}  // namespace
