/*
 * Covers dates as text and as JSON: the strict ISO 8601 reader and writer, the two JSON encodings
 * and the pattern and locale styles of the formatter. Most tests share the instant 1741183629,
 * which is 14:07:09 UTC on 5 March 2025, so the expected texts differ only by zone and style.
 * Tests that depend on the host's zone set or clear TZ for their own scope.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FixedEnvironment.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/JsonDate.h"
#include "support/ScopedEnv.h"

using namespace platform::foundation;
using mirelo::testing::ScopedEnv;

namespace {

TEST(Iso8601, FormatsUtcWithWholeSecondsCutNotRounded) {
    const Date date = Date::fromUnixSeconds(1741183629.9);  // 2025-03-05T14:07:09.9Z
    EXPECT_EQ(Iso8601::format(date), "2025-03-05T14:07:09Z");
    // Reference seconds count from the start of 2001 in UTC, not from 1970.
    EXPECT_EQ(Iso8601::format(Date::fromReferenceSeconds(0)), "2001-01-01T00:00:00Z");
}

TEST(Iso8601, ParsesZuluOffsetsAndFractions) {
    struct Case {
        const char* text;
        std::optional<double> unix;
    };
    // The first three rows name one instant: 15:07:09 at +01:00 and 09:07:09 at -0500 are both
    // 14:07:09 UTC. The refused rows have a 29 February outside a leap year, a space for the T, no
    // zone, text after the end, or nothing at all.
    const Case cases[] = {
        {"2025-03-05T14:07:09Z", 1741183629},
        {"2025-03-05T15:07:09+01:00", 1741183629},
        {"2025-03-05T09:07:09-0500", 1741183629},
        {"2025-03-05T14:07:09.5Z", 1741183629.5},
        {"2024-02-29T00:00:00Z", 1709164800},
        {"2025-02-29T00:00:00Z", std::nullopt},
        {"2025-03-05 14:07:09Z", std::nullopt},
        {"2025-03-05T14:07:09", std::nullopt},
        {"2025-03-05T14:07:09Zjunk", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        auto parsed = Iso8601::parse(c.text);
        // Stops the test on a mismatch, so below both values are present or both are absent.
        ASSERT_EQ(parsed.has_value(), c.unix.has_value()) << c.text;
        if (parsed) {
            EXPECT_DOUBLE_EQ(parsed->secondsSince1970(), *c.unix) << c.text;
        }
    }
}

TEST(Iso8601, WholeSecondsFormRefusesFractions) {
    EXPECT_EQ(Iso8601::parseWholeSeconds("2025-03-05T14:07:09Z"), Date::fromUnixSeconds(1741183629));
    EXPECT_EQ(Iso8601::parseWholeSeconds("2025-03-05T15:07:09+01:00"), Date::fromUnixSeconds(1741183629));
    EXPECT_FALSE(Iso8601::parseWholeSeconds("2025-03-05T14:07:09.5Z"));
    // A fraction of zero is refused too: its presence counts, not its value.
    EXPECT_FALSE(Iso8601::parseWholeSeconds("2025-03-05T14:07:09.000Z"));
    EXPECT_FALSE(Iso8601::parseWholeSeconds("2025-03-05T14:07:09"));
    EXPECT_FALSE(Iso8601::parseWholeSeconds(""));
}

TEST(Iso8601, RoundTripsWholeSeconds) {
    const Date date = Date::fromUnixSeconds(1700000000);
    // This holds only for whole seconds, since format() cuts off any fraction.
    EXPECT_EQ(Iso8601::parse(Iso8601::format(date)), date);
}

TEST(JsonDate, EncodesBothForms) {
    const Date date = Date::fromReferenceSeconds(12.25);
    // 12.25 has an exact binary form, so the number survives the round trip unchanged. The ISO
    // form below loses the quarter second.
    EXPECT_EQ(JsonDate::encode(date, DateEncoding::referenceSeconds), Json(12.25));
    EXPECT_EQ(JsonDate::encode(date, DateEncoding::iso8601), Json("2001-01-01T00:00:12Z"));
    EXPECT_EQ(JsonDate::decode(Json(12.25), DateEncoding::referenceSeconds), date);
    // Decoding does not fall back to the other form: a string is no reference number, and a number
    // is no ISO text.
    EXPECT_EQ(JsonDate::decode(Json("2001-01-01T00:00:12Z"), DateEncoding::referenceSeconds), std::nullopt);
    EXPECT_EQ(JsonDate::decode(Json(12), DateEncoding::iso8601), std::nullopt);
}

TEST(DateFormatter, FollowsTheCurrentTimeZoneAtEachCall) {
    const Date date = Date::fromUnixSeconds(1741183629);  // 14:07:09 UTC
    {
        ScopedEnv tz("TZ", "UTC");
        EXPECT_EQ(DateFormatter::format(date, "yyyy-MM-dd-HHmm"), "2025-03-05-1407");
    }
    {
        ScopedEnv tz("TZ", "Asia/Tokyo");
        EXPECT_EQ(DateFormatter::format(date, "yyyy-MM-dd-HHmm"), "2025-03-05-2307");
        EXPECT_EQ(DateFormatter::currentTimeZone(), "Asia/Tokyo");
    }
    // A zone passed by name is used whatever TZ says. New York is five hours behind UTC on this
    // date, so 14:07 becomes 09:07.
    EXPECT_EQ(DateFormatter::format(date, "HH:mm", "America/New_York"), "09:07");
}

// Log lines are stamped from many threads at once; each reads the host's zone (here the
// machine's own, with no TZ).
TEST(DateFormatter, ThreadsFormattingInTheHostZoneAtOnceAgree) {
    ScopedEnv tz("TZ", std::nullopt);
    const Date date = Date::fromUnixSeconds(1741183629);
    const std::string pattern = "yyyy-MM-dd HH:mm zzz";
    // All eight strings exist before the first thread starts. Each thread writes to its own
    // element, and the vector must not grow while they hold references into it.
    std::vector<std::string> texts(8);
    {
        // The threads join when this block ends, so the texts are complete before they are
        // compared.
        std::vector<std::jthread> threads;
        for (auto& text : texts)
            threads.emplace_back([&text, &pattern, date] {
                for (int i = 0; i < 50; ++i) text = DateFormatter::format(date, pattern);
            });
    }
    // The machine's zone is unknown here, so a text formatted with no other thread running serves
    // as the expected value.
    const std::string alone = DateFormatter::format(date, pattern);
    EXPECT_FALSE(alone.empty());
    for (const auto& text : texts) EXPECT_EQ(text, alone);
}

TEST(DateFormatter, ParsesInTheGivenZone) {
    auto parsed = DateFormatter::parse("2025-03-05 14:07", "yyyy-MM-dd HH:mm", "UTC");
    ASSERT_TRUE(parsed);
    // The pattern has no seconds, so they are read as zero: 1741183629 less 9 is 1741183620.
    EXPECT_DOUBLE_EQ(parsed->secondsSince1970(), 1741183620);
    EXPECT_FALSE(DateFormatter::parse("yesterday", "yyyy-MM-dd HH:mm", "UTC"));
}

TEST(DateFormatter, FormatsInTheLocalesOwnStyles) {
    const Date date = Date::fromUnixSeconds(1741183629);  // 14:07:09 UTC
    using Style = DateFormatter::Style;
    EXPECT_EQ(DateFormatter::format(date, Style::mediumStyle, Style::shortStyle, "de_DE", "Europe/Berlin"),
              "05.03.2025, 15:07");
    EXPECT_EQ(DateFormatter::format(date, Style::mediumStyle, Style::none, "en_US", "UTC"), "Mar 5, 2025");
    // The codeset after the dot does not hinder the lookup, so a value in the form of LANG works
    // as a locale name.
    EXPECT_EQ(DateFormatter::format(date, Style::none, Style::shortStyle, "fr_FR.UTF-8", "UTC"), "14:07");
}

TEST(DateFormatter, TheUsersLocaleComesFromTheLocaleVariables) {
    // LC_ALL goes before LC_TIME and LC_TIME before LANG, and an empty variable counts as unset.
    // Whatever follows a dot or an at sign is cut off. The names C and POSIX, or no variable at
    // all, give en_US_POSIX.
    const struct {
        FixedEnvironment environment;
        std::string locale;
    } cases[] = {
        {{{"LC_ALL", "de_DE.UTF-8"}, {"LC_TIME", "fr_FR"}, {"LANG", "en_GB"}}, "de_DE"},
        {{{"LC_ALL", ""}, {"LC_TIME", "fr_FR@euro"}, {"LANG", "en_GB"}}, "fr_FR"},
        {{{"LANG", "en_GB.UTF-8"}}, "en_GB"},
        {{{"LANG", "C.UTF-8"}}, "en_US_POSIX"},
        {{{"LC_ALL", "POSIX"}}, "en_US_POSIX"},
        {{}, "en_US_POSIX"},
    };
    for (const auto& c : cases) EXPECT_EQ(DateFormatter::userLocale(c.environment), c.locale) << c.locale;
}

}  // namespace
