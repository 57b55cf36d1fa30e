/*
 * Checks how a recording turns into file names and JSON, and how JSON turns back into a recording.
 * The name tests run from the time stamp through text cleaning and the sixty-character cut to the
 * full slug, which joins those pieces. The JSON tests fix which keys are written, which fields a
 * decode requires and which ones it drops when malformed. The tests that read a stamp set TZ
 * first, because the result depends on the process environment.
 */
#include <gtest/gtest.h>

#include "core/models/Recording.h"
#include "platform/foundation/JsonError.h"
#include "support/ScopedEnv.h"

using namespace mirelo;
using namespace platform::foundation;
using mirelo::testing::ScopedEnv;

namespace {

// 2025-03-04 09:05:30 UTC
const Date march4 = Date::fromUnixSeconds(1741079130);

// Sets just the id, the audio URL and the start and leaves the other fields at their defaults. The
// key-list test depends on that: an optional field filled in here would add a key to the minimal
// JSON.
Recording recordingAt(Date startedAt) {
    Recording r;
    r.id = *Uuid::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    r.audioURL = Url::fileURL("/tmp/audio.caf");
    r.startedAt = startedAt;
    return r;
}

TEST(RecordingNames, StampUsesTheCurrentTimeZone) {
    // One object is stamped under two zones: 09:05 UTC is 01:05 in Los Angeles, eight hours behind
    // on that day. The zone must therefore be looked up at each call, not kept from an earlier
    // one. Seconds are cut off and not rounded, so 09:05:30 gives 0905.
    const Recording r = recordingAt(march4);
    {
        // The inner block ends this override before the next one begins, so the two never overlap.
        ScopedEnv tz("TZ", "UTC");
        EXPECT_EQ(r.stamp(), "2025-03-04-0905");
    }
    {
        ScopedEnv tz("TZ", "America/Los_Angeles");
        EXPECT_EQ(r.stamp(), "2025-03-04-0105");
    }
    ScopedEnv tz("TZ", "UTC");
    EXPECT_EQ(recordingAt(Date::fromUnixSeconds(1741046400)).stamp(), "2025-03-04-0000");  // midnight
}

TEST(RecordingNames, SanitizeKeepsLettersMarksAndNumbersOfEveryScript) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A run of separators becomes one dash, and separators at either end vanish, so "  --Hello,
    // World!--  " gives "hello-world". Text made of nothing but separators gives an empty string,
    // which the slug has to cope with. Lowercasing reaches beyond ASCII, as the Cyrillic row
    // shows.
    const Case cases[] = {
        {"Caf\u00e9 M\u00fcnster", "caf\u00e9-m\u00fcnster"},
        {"Weekly Team Sync", "weekly-team-sync"},
        {"a--b", "a-b"},
        {"  --Hello, World!--  ", "hello-world"},
        {"cafe\u0301", "cafe\u0301"},                          // the combining mark stays
        {"Launch \U0001F680 plan", "launch-plan"},             // emoji are separators
        {"\U0001F389\U0001F389", ""},
        {"Q3 \u00bd-year \u0661\u0662", "q3-\u00bd-year-\u0661\u0662"},
        {"\u0417\u0410\u041f\u0423\u0421\u041a", "\u0437\u0430\u043f\u0443\u0441\u043a"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Recording::sanitize(c.in), c.out) << c.in;
}

TEST(RecordingNames, TitleSlugCutsAtSixtyCharacters) {
    const std::string sixty(60, 'a');
    const std::string dashedSixty = std::string(29, 'a') + "-" + std::string(30, 'b');  // 60 with a dash
    struct Case {
        std::string in;
        std::string out;
    };
    // Slugs of up to 60 characters pass whole. A longer one is cut at 60 and then back to the last
    // dash in that prefix, so no half word remains: 40 a's, a dash and 30 b's make 71, the prefix
    // holds 19 b's, and just the a's stay. With several dashes the last one counts, which keeps
    // the "-x" in the row with the c's.
    const Case cases[] = {
        {sixty, sixty},
        {dashedSixty, dashedSixty},
        {std::string(61, 'a'), sixty},                                     // no dash: cut at 60
        {std::string(40, 'a') + " " + std::string(30, 'b'), std::string(40, 'a')},
        {std::string(59, 'a') + " " + std::string(10, 'b'), std::string(59, 'a')},  // prefix ends in "-"
        {std::string(20, 'a') + " x " + std::string(50, 'c'), std::string(20, 'a') + "-x"},
        // 61 user-perceived characters where every "e" carries a combining mark: counted as one each.
        {[] { std::string s; for (int i = 0; i < 61; ++i) s += "e\u0301"; return s; }(),
         [] { std::string s; for (int i = 0; i < 60; ++i) s += "e\u0301"; return s; }()},
        {"!!!", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Recording::titleSlug(c.in), c.out) << c.in;
}

TEST(RecordingNames, SlugsFromTheApplicationOrTheTitle) {
    ScopedEnv tz("TZ", "UTC");
    const std::string stamp = "2025-03-04-0905";
    struct Case {
        std::optional<ActiveAppContext> app;
        bool isNote;
        std::optional<std::string> title;
        std::string slug;
        std::string titled;
    };
    // The title wins over the application name, and the name wins over the note flag. A missing
    // name falls back to "-note" or "-recording", but a name that is present and cleans to
    // nothing, such as "!!", leaves the bare stamp. A title that cleans to nothing gives the same
    // slug as no title.
    const Case cases[] = {
        {std::nullopt, false, std::nullopt, stamp + "-recording", stamp + "-recording"},
        {std::nullopt, true, std::nullopt, stamp + "-note", stamp + "-note"},
        {ActiveAppContext{std::nullopt, "us.zoom.xos", march4}, true, "", stamp + "-note", stamp + "-note"},
        {ActiveAppContext{"", std::nullopt, march4}, false, "\U0001F600", stamp, stamp},
        {ActiveAppContext{"!!", std::nullopt, march4}, false, std::nullopt, stamp, stamp},
        {ActiveAppContext{"Microsoft Teams", std::nullopt, march4}, true, "Weekly Team Sync",
         stamp + "-microsoft-teams", stamp + "-weekly-team-sync"},
    };
    for (const auto& c : cases) {
        Recording r = recordingAt(march4);
        r.activeApp = c.app;
        r.isNote = c.isNote;
        EXPECT_EQ(r.slug(), c.slug);
        EXPECT_EQ(r.slug(c.title), c.titled);
    }
    Recording r = recordingAt(march4);
    // The cleaned title is "a-" and 100 x's. The cut at 60 falls inside the x's and goes back to
    // the dash, leaving "a": 15 for the stamp, 1 for the dash, 1 for the letter.
    EXPECT_EQ(r.slug("A " + std::string(100, 'x')).size(), 15u + 1 + 1);  // "a" survives before the cut
    // With no dash to go back to, 60 x's remain, so the longest result here is 15 + 1 + 60 = 76.
    EXPECT_LE(r.slug(std::string(100, 'x')).size(), 76u);
}

TEST(RecordingNames, DurationIsNotClamped) {
    Recording r = recordingAt(march4);
    // Without an end there is no duration at all, which callers can tell apart from zero.
    EXPECT_FALSE(r.durationSeconds());
    r.endedAt = march4.adding(90.5);
    EXPECT_DOUBLE_EQ(*r.durationSeconds(), 90.5);
    // An end before the start gives a negative duration, passed on as it is.
    r.endedAt = march4.adding(-3);
    EXPECT_DOUBLE_EQ(*r.durationSeconds(), -3);
}

TEST(RecordingJson, MinimalEncodingHasExactlyTheAlwaysWrittenKeys) {
    // Unset optional fields are left out, not written as null, while the note flag and the window
    // titles appear even at their defaults. The comparison is exact, so a new key that is always
    // written must be added to the list.
    const Json json = recordingAt(march4).toJson(DateEncoding::referenceSeconds);
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"audioURL", "id", "isNote", "startedAt", "windowTitles"}));
    EXPECT_EQ(json["id"], "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(json["audioURL"], "file:///tmp/audio.caf");
    EXPECT_DOUBLE_EQ(json["startedAt"].get<double>(), march4.secondsSinceReferenceDate());
}

TEST(RecordingJson, FullRoundTripInBothDateForms) {
    // Start and end lie on whole seconds, which the ISO text carries without loss, and 0.25 and
    // 0.75 are exact in binary, so plain equality can hold in both forms.
    Recording r = recordingAt(Date::fromUnixSeconds(1741079130));
    r.endedAt = r.startedAt.adding(61);
    r.activeApp = ActiveAppContext{"Zoom", "us.zoom.xos", r.startedAt};
    r.title = "Planning";
    r.windowTitles = {"Zoom Meeting"};
    r.isNote = false;
    r.peakLevel = 0.25f;
    r.micAudioURL = Url::fileURL("/tmp/mic.caf");
    r.systemAudioURL = Url::fileURL("/tmp/system.caf");
    r.systemAudioStartOffset = 0.75;
    for (auto encoding : {DateEncoding::referenceSeconds, DateEncoding::iso8601})
        EXPECT_EQ(Recording::fromJson(r.toJson(encoding), encoding), r);
}

TEST(RecordingJson, DecodingTable) {
    // Holds the members for id and audio URL without the outer braces, so each row can append its
    // own fields. The lowercase id also shows that decoding accepts either case, since it prints
    // in uppercase.
    const std::string base = R"("id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f","audioURL":"file:///tmp/a.caf")";
    struct Case {
        std::string json;
        bool decodes;
        std::function<void(const Recording&)> check;
    };
    // The id, audio URL and start are required: one that is missing, null, empty or malformed
    // fails the whole decode. Other fields are lenient, and a wrong type there counts as absent.
    // An activeApp object is dropped whole if capturedAt is missing or its name has the wrong
    // type, yet a null name is accepted.
    const Case cases[] = {
        {"{" + base + R"(,"startedAt":10})", true,
         [](const Recording& r) {
             EXPECT_TRUE(r.windowTitles.empty());
             EXPECT_FALSE(r.isNote);
             // Tests whether each optional holds a value, not what the value is, so a stored zero
             // would fail here too.
             EXPECT_FALSE(r.endedAt || r.activeApp || r.title || r.peakLevel || r.micAudioURL || r.systemAudioURL ||
                          r.systemAudioStartOffset);
             EXPECT_EQ(r.id.string(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
         }},
        {"{" + base + R"(,"startedAt":10,"windowTitles":null,"isNote":"yes","title":7,"endedAt":"soon"})", true,
         [](const Recording& r) {
             EXPECT_TRUE(r.windowTitles.empty());
             EXPECT_FALSE(r.isNote);
             EXPECT_FALSE(r.title);
             EXPECT_FALSE(r.endedAt);
         }},
        {"{" + base + R"(,"startedAt":10,"activeApp":{"appName":"Zoom"}})", true,
         [](const Recording& r) { EXPECT_FALSE(r.activeApp); }},
        {"{" + base + R"(,"startedAt":10,"activeApp":{"appName":5,"capturedAt":1}})", true,
         [](const Recording& r) { EXPECT_FALSE(r.activeApp); }},
        {"{" + base + R"(,"startedAt":10,"activeApp":{"appName":null,"capturedAt":1}})", true,
         [](const Recording& r) {
             // Returns from this lambda before the next line could read an empty optional.
             ASSERT_TRUE(r.activeApp);
             EXPECT_FALSE(r.activeApp->appName);
         }},
        {"{" + base + R"(,"startedAt":10,"isNote":true,"peakLevel":1,"systemAudioStartOffset":0.5})", true,
         [](const Recording& r) {
             EXPECT_TRUE(r.isNote);
             // A JSON integer is accepted for a floating-point field.
             EXPECT_EQ(r.peakLevel, 1.0f);
             EXPECT_EQ(r.systemAudioStartOffset, 0.5);
         }},
        {R"({"audioURL":"file:///tmp/a.caf","startedAt":10})", false, nullptr},
        {R"({"id":"not-a-uuid","audioURL":"file:///tmp/a.caf","startedAt":10})", false, nullptr},
        {R"({"id":42,"audioURL":"file:///tmp/a.caf","startedAt":10})", false, nullptr},
        {"{" + base + "}", false, nullptr},
        {"{" + base + R"(,"startedAt":null})", false, nullptr},
        {"{" + base + R"(,"startedAt":"2025-03-04T09:05:30Z"})", false, nullptr},  // wrong form for this file
        {R"({"id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f","audioURL":"","startedAt":10})", false, nullptr},
    };
    for (const auto& c : cases) {
        // Parsing stays outside the throw check, so text that is not JSON cannot pass for a
        // rejected recording.
        const Json json = Json::parse(c.json);
        if (!c.decodes) {
            EXPECT_THROW(Recording::fromJson(json, DateEncoding::referenceSeconds), JsonError) << c.json;
            // Rejected rows carry no check function, and calling an empty std::function would
            // throw, so the loop must move on here.
            continue;
        }
        const Recording r = Recording::fromJson(json, DateEncoding::referenceSeconds);
        EXPECT_DOUBLE_EQ(r.startedAt.secondsSinceReferenceDate(), 10) << c.json;
        c.check(r);
    }
}

TEST(RecordingJson, Iso8601DatesForTheHistoryFile) {
    const Json json = Json::parse(
        R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","audioURL":"file:///tmp/a.caf","startedAt":"2025-03-04T09:05:30Z"})");
    // The same text is refused when reference seconds are expected, so reader and writer must
    // agree on the encoding.
    EXPECT_EQ(Recording::fromJson(json, DateEncoding::iso8601).startedAt, march4);
    EXPECT_EQ(recordingAt(march4).toJson(DateEncoding::iso8601)["startedAt"], "2025-03-04T09:05:30Z");
}

}  // namespace
