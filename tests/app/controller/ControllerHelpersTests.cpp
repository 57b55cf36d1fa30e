/*
 * Tests helpers of AppController that need no controller object: the short error line, the full
 * error description, the key that groups calls by day, the State value and the reading of the
 * detector interval. Errors are passed as exception_ptr, so standard exceptions and NSError go
 * through the same calls. In the two tables the `name` field becomes part of the test's name, so
 * it must be unique and made of letters, digits or underscores.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <stdexcept>

#include "app/controller/AppController.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FixedEnvironment.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/Text.h"
#include "support/ScopedEnv.h"

namespace mirelo {
namespace {

using platform::foundation::Date;
using platform::foundation::NSError;
using platform::foundation::Text;

// Repeats a whole string, since std::string's own fill constructor takes a single char and
// `family` is longer than that.
std::string repeat(const std::string& piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

struct ShortErrorCase {
    std::string name;
    std::exception_ptr error;
    std::string expected;
};

class ShortError : public ::testing::TestWithParam<ShortErrorCase> {};

// Two limits meet here. Text of up to 160 characters is kept; longer text gives way to the
// localized description, which is cut after 200 characters and closed with an ellipsis. So 161 and
// 200 characters come out whole, and 201 become 200 plus the ellipsis.
TEST_P(ShortError, GivesOneShortLine) { EXPECT_EQ(AppController::shortError(GetParam().error), GetParam().expected); }

// Three emoji joined by two zero-width joiners: 5 code points and 18 bytes in UTF-8, so 150 of
// them take 2700 bytes but count as 150 characters.
const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";  // one character, many bytes

// markerInside is a plain exception whose text merely contains the platform's prefix; it must come
// out unchanged.
INSTANTIATE_TEST_SUITE_P(
    Table, ShortError,
    ::testing::Values(
        ShortErrorCase{"plain", std::make_exception_ptr(std::runtime_error("disk full")), "disk full"},
        ShortErrorCase{"empty", std::make_exception_ptr(std::runtime_error("")), ""},
        ShortErrorCase{"exactly160", std::make_exception_ptr(std::runtime_error(repeat("a", 160))), repeat("a", 160)},
        // 161 characters: replaced by the localized description, which here is the same text.
        ShortErrorCase{"over160", std::make_exception_ptr(std::runtime_error(repeat("b", 161))), repeat("b", 161)},
        ShortErrorCase{"exactly200", std::make_exception_ptr(std::runtime_error(repeat("c", 200))), repeat("c", 200)},
        ShortErrorCase{"over200", std::make_exception_ptr(std::runtime_error(repeat("d", 201))),
                       repeat("d", 200) + "\u2026"},
        // 150 emoji families are 150 characters, far more bytes: kept whole.
        ShortErrorCase{"emojiWithin", std::make_exception_ptr(std::runtime_error(repeat(family, 150))),
                       repeat(family, 150)},
        // 250 families are cut after 200 characters, never inside one.
        ShortErrorCase{"emojiCut", std::make_exception_ptr(std::runtime_error(repeat(family, 250))),
                       repeat(family, 200) + "\u2026"},
        // A platform error prints "Error Domain=...": the localized text is shown instead.
        ShortErrorCase{"errorDomain",
                       std::make_exception_ptr(NSError("NSCocoaErrorDomain", 4, {"No such file.", nullptr})),
                       "No such file."},
        ShortErrorCase{"markerInside",
                       std::make_exception_ptr(std::runtime_error("failed: Error Domain=X Code=1 (short)")),
                       "failed: Error Domain=X Code=1 (short)"}),
    [](const auto& info) { return info.param.name; });

// 201 is the 200 characters kept plus the ellipsis. Counted as code points the same text would be
// 1001 long.
TEST(ShortErrorLength, CountsCharactersNotBytes) {
    const auto text = AppController::shortError(std::make_exception_ptr(std::runtime_error(repeat(family, 250))));
    EXPECT_EQ(Text::characterCount(text), 201u);
}

// Unlike shortError, describe keeps the domain and code of an NSError beside its text; another
// exception gives its what() text.
TEST(Describe, WritesPlatformErrorsAsTheyPrint) {
    EXPECT_EQ(AppController::describe(std::make_exception_ptr(NSError("D", 7, {"Broken.", nullptr}))),
              "Error Domain=D Code=7 \"Broken.\"");
    EXPECT_EQ(AppController::describe(std::make_exception_ptr(std::logic_error("plain"))), "plain");
}

// One meeting at one wall-clock time. `zone` serves both to parse localTime and as the process's
// own zone, so the expected day is the one a clock there shows.
struct CallKeyCase {
    std::string name;
    std::string zone;
    std::string localTime;  // "yyyy-MM-dd HH:mm:ss" in `zone`
    std::string meeting;
    std::string expected;
};

class CallKey : public ::testing::TestWithParam<CallKeyCase> {};

TEST_P(CallKey, GroupsByLocalDay) {
    const auto& c = GetParam();
    // callKey takes no zone, so the local one has to come from TZ, set before the call.
    testing::ScopedEnv tz("TZ", c.zone);
    const auto at = platform::foundation::DateFormatter::parse(c.localTime, "yyyy-MM-dd HH:mm:ss", c.zone);
    ASSERT_TRUE(at);
    EXPECT_EQ(AppController::callKey(c.meeting, *at), c.expected);
}

// The key is the name in lower case, with each run of spaces and punctuation turned into one
// hyphen and none left at the ends, then a bar and the local day: "  Q3 -- Planning " gives
// "q3-planning". The two midnight cases lie two seconds apart and still get different keys.
INSTANTIATE_TEST_SUITE_P(
    Table, CallKey,
    ::testing::Values(CallKeyCase{"morning", "Europe/Berlin", "2025-03-05 09:00:00", "Weekly Sync!", "weekly-sync|2025-03-05"},
                      CallKeyCase{"justAfterMidnight", "Europe/Berlin", "2025-03-05 00:00:01", "Weekly Sync!",
                                  "weekly-sync|2025-03-05"},
                      CallKeyCase{"justBeforeMidnight", "Europe/Berlin", "2025-03-04 23:59:59", "Weekly Sync!",
                                  "weekly-sync|2025-03-04"},
                      // 23:30 in New York is already the next day in UTC: the local day counts.
                      CallKeyCase{"lateInNewYork", "America/New_York", "2025-03-04 23:30:00", "  Q3 -- Planning ",
                                  "q3-planning|2025-03-04"}),
    [](const auto& info) { return info.param.name; });

TEST(State, EqualWhenTheCaseAndTheStartAreEqual) {
    const Date since = Date::fromUnixSeconds(1'700'000'000);
    EXPECT_EQ(AppController::State::recording(since), AppController::State::recording(since));
    // A start one second later makes a different state; the other states carry no start and
    // compare by case alone.
    EXPECT_NE(AppController::State::recording(since), AppController::State::recording(since.adding(1)));
    EXPECT_NE(AppController::State::idle(), AppController::State::armed());
    EXPECT_EQ(AppController::State::processing(), AppController::State::processing());
    EXPECT_NE(AppController::State::recording(since), AppController::State::processing());
}

// The detectors' interval is taken only as a number of seconds within its bounds, read whole:
// anything else (unset, empty, words, units, a decimal comma, out of bounds) keeps the defaults.
TEST(DetectorInterval, IsANumberOfSecondsWithinItsBoundsOrNothing) {
    const auto read = [](const std::optional<std::string>& value) {
        // A new environment for each call, so no value reaches the next check. With nullopt the
        // variable stays unset, which is not the same as empty.
        platform::foundation::FixedEnvironment env;
        if (value) env.set("MIRELO_DETECTOR_INTERVAL", *value);
        return AppController::detectorInterval(env);
    };
    // strtod alone would take several of these: it skips the space in " 2", accepts "+2", "inf"
    // and "nan", and stops early in "2s" and "0,5". The values 0.01, 61 and 1e9 are well-formed
    // and fail on the bounds.
    for (const char* refused : {"", "0", "-1", "0.01", "61", "1e9", "inf", "nan", "ten", "2s", " 2", "2 ", "0,5", "+2"})
        EXPECT_FALSE(read(std::string(refused))) << "'" << refused << "'";
    EXPECT_FALSE(read(std::nullopt));
    // Fixed seed, so a failure comes back on the next run.
    std::mt19937 random(139);
    for (int i = 0; i < 400; ++i) {
        // The range reaches past both bounds, so accepted and refused values both turn up.
        const double drawn = std::uniform_real_distribution<double>(-10, 80)(random);
        char text[32];
        // Odd rounds write decimals such as 12.3457, even rounds exponents such as 1.235e+01; both
        // forms must be read.
        std::snprintf(text, sizeof text, i % 2 ? "%.4f" : "%.3e", drawn);
        // The bounds are compared with the printed text, not the draw, because rounding to a few
        // digits can carry a value across a bound.
        const double seconds = std::stod(text);
        const auto interval = read(std::string(text));
        if (seconds >= AppController::shortestDetectorInterval && seconds <= AppController::longestDetectorInterval) {
            ASSERT_TRUE(interval) << text;
            EXPECT_DOUBLE_EQ(interval->count(), seconds) << text;
        } else {
            EXPECT_FALSE(interval) << text;
        }
        // One letter after or before the number spoils it, even when the number itself is within
        // the bounds.
        EXPECT_FALSE(read(std::string(text) + "s")) << text;
        EXPECT_FALSE(read("x" + std::string(text))) << text;
    }
}

}  // namespace
}  // namespace mirelo
