/*
 * Checks the transcript note's front matter, quoting and body paragraphs. Rendered notes are
 * compared as complete strings, so an extra, missing or moved line fails a test. The fixture
 * supplies a plain recording, which tests alter before they render it. Confidence bands and
 * paragraph splitting are tested without the fixture, and the last test checks that write() stores
 * the same text on disk and what it leaves in the context when it succeeds or fails.
 */
#include "engine/stages/TranscriptNote.h"

#include <gtest/gtest.h>

#include "core/stages/FrontMatterQuote.h"
#include "engine/stages/TranscribeStage.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Iso8601.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

using namespace mirelo;
using platform::foundation::FileIO;
using platform::foundation::Iso8601;
using platform::foundation::Url;
using platform::foundation::Uuid;

namespace {

// Each part gets a newline, the last one included. A note with an empty body therefore ends in two
// empty parts: the blank line under the heading and the empty body line.
std::string lines(std::initializer_list<std::string> parts) {
    std::string text;
    for (const auto& part : parts) text += part + "\n";
    return text;
}

// The recording starts without an end, an app or window titles, so the lines that depend on them
// are absent until a test sets them.
class TranscriptNoteTest : public ::testing::Test {
protected:
    TranscriptNoteTest() {
        recording.id = *Uuid::parse("1A2B3C4D-5E6F-4A1B-8C2D-3E4F5A6B7C8D");
        recording.audioURL = Url::fileURL("/captures/a/audio.caf");
        // The fraction shows that times are cut, not rounded: 09.6 seconds is expected as 09 in
        // recorded_at.
        recording.startedAt = *Iso8601::parse("2026-03-05T14:07:09.6Z");
        recording.title = "Weekly sync";
    }

    // Fixes the local time in the file name at 1407; recorded_at is written in UTC whatever the
    // zone.
    mirelo::testing::ScopedEnv tz{"TZ", "UTC"};
    Recording recording;
};

TEST_F(TranscriptNoteTest, WithoutAnEndOrAppTheNoteHasNeitherDurationNorApp) {
    EXPECT_EQ(TranscriptNote::text(recording, "**Me:** Hello", {}),
              lines({"---", "title: \"Weekly sync\"", "recorded_at: 2026-03-05T14:07:09Z", "source: mirelo",
                     "audio_file: 2026-03-05-1407-recording.m4a", "---", "", "## Transcript", "", "**Me:** Hello"}));
}

// The duration is rounded while the end time is cut. Starting at 09.6 seconds, 89.5 more gives
// 14:08:39.1, written as 39, with a duration of 90. An end half a second before the start gives
// -1, so negative durations are not raised to 0.
TEST_F(TranscriptNoteTest, TheDurationIsRoundedHalfAwayFromZero) {
    const struct {
        double seconds;
        std::string ended;
        std::string duration;
    } cases[] = {
        {89.5, "2026-03-05T14:08:39Z", "90"},
        {89.49, "2026-03-05T14:08:39Z", "89"},
        {-0.5, "2026-03-05T14:07:09Z", "-1"},
    };
    for (const auto& c : cases) {
        recording.endedAt = recording.startedAt.adding(c.seconds);
        EXPECT_EQ(TranscriptNote::text(recording, "", {}),
                  lines({"---", "title: \"Weekly sync\"", "recorded_at: 2026-03-05T14:07:09Z", "ended_at: " + c.ended,
                         "duration_seconds: " + c.duration, "source: mirelo",
                         "audio_file: 2026-03-05-1407-recording.m4a", "---", "", "## Transcript", "", ""}))
            << c.seconds;
    }
}

// An empty title counts as a title; the fallback is for an absent one. Without a bundle id the app
// gets only its name line, and the lower-cased name replaces "recording" in the file name.
TEST_F(TranscriptNoteTest, AnEmptyTitleStaysEmpty) {
    recording.title = "";
    recording.activeApp = ActiveAppContext{"Zoom", std::nullopt, recording.startedAt};
    EXPECT_EQ(TranscriptNote::text(recording, "", {}),
              lines({"---", "title: \"\"", "recorded_at: 2026-03-05T14:07:09Z", "active_app: \"Zoom\"", "source: mirelo",
                     "audio_file: 2026-03-05-1407-zoom.m4a", "---", "", "## Transcript", "", ""}));
}

// Berlin is one hour ahead of UTC in early March, so the title and the file name show 15:07 while
// recorded_at keeps 14:07. The German locale gives the date its day-first form with dots.
TEST_F(TranscriptNoteTest, WithoutATitleTheAppAndTheLocalStartNameTheNote) {
    mirelo::testing::ScopedEnv locale{"LC_ALL", "de_DE.UTF-8"};
    mirelo::testing::ScopedEnv berlin{"TZ", "Europe/Berlin"};
    recording.title.reset();
    recording.activeApp = ActiveAppContext{"Zoom", "us.zoom.xos", recording.startedAt};
    EXPECT_EQ(TranscriptNote::fallbackTitle(recording), "Zoom \u2014 05.03.2026, 15:07");
    // An empty app name must act like no app at all: both lead to "Recording".
    recording.activeApp->appName = "";
    EXPECT_EQ(TranscriptNote::fallbackTitle(recording), "Recording \u2014 05.03.2026, 15:07");
    recording.activeApp.reset();
    EXPECT_EQ(TranscriptNote::text(recording, "", {}),
              lines({"---", "title: \"Recording \u2014 05.03.2026, 15:07\"", "recorded_at: 2026-03-05T14:07:09Z",
                     "source: mirelo", "audio_file: 2026-03-05-1507-recording.m4a", "---", "", "## Transcript", "",
                     ""}));
}

// Quotes and backslashes are escaped with a backslash, except in the meeting line, where double
// quotes become single ones. The file name takes neither: the app name is reduced to zo-om.
TEST_F(TranscriptNoteTest, QuotedValuesAreEscapedAndReadBack) {
    recording.title = "Plan \"Q3\" \\ budget";
    recording.windowTitles = {"Zoom Meeting | Budget \"Q3\" review"};
    recording.activeApp = ActiveAppContext{"Zo\"om\\", "us.zoom.xos", recording.startedAt};
    // Both affiliations name the same organisation. The part before " / " in the first is compared
    // with the second regardless of case, so orgs lists it once, in the first spelling, while the
    // affiliation lines keep both texts as given.
    const TranscriptNote::Speakers speakers{
        {"Me", "Ann \"A\" Lee", "B\\C"},
        {{"Ann \"A\" Lee", 0.8f}, {"B\\C", 0.1f}},
        {{"Ann \"A\" Lee", "Acme \\ Co / Sales"}, {"B\\C", "acme \\ co"}},
    };
    const std::string text = TranscriptNote::text(recording, "**Me:** Hi", speakers);
    EXPECT_EQ(text, lines({"---",
                           R"(title: "Plan \"Q3\" \\ budget")",
                           R"(meeting: "Budget 'Q3' review")",
                           "recorded_at: 2026-03-05T14:07:09Z",
                           R"(active_app: "Zo\"om\\")",
                           R"(active_app_bundle_id: "us.zoom.xos")",
                           "source: mirelo",
                           "audio_file: 2026-03-05-1407-zo-om.m4a",
                           R"(speakers: ["Me", "Ann \"A\" Lee", "B\\C"])",
                           "speaker_confidence:",
                           R"(  "Ann \"A\" Lee": 0.80  # high)",
                           R"(  "B\\C": 0.10  # low)",
                           R"(orgs: ["Acme \\ Co"])",
                           "speaker_affiliations:",
                           R"(  "Ann \"A\" Lee": "Acme \\ Co / Sales")",
                           R"(  "B\\C": "acme \\ co")",
                           "---", "", "## Transcript", "", "**Me:** Hi"}));

    // Returns the unescaped quoted strings of the first line that starts with the prefix. The
    // newline in the search ties the match to a line start. For the title that newline is at index
    // 3 and the next at 34, so the cut starts at 4 and takes 34 - 3 - 1 = 30 characters, leaving
    // out both newlines.
    const auto values = [&](const std::string& prefix) {
        std::vector<std::string> found;
        const size_t at = text.find("\n" + prefix);
        const std::string line = text.substr(at + 1, text.find('\n', at + 1) - at - 1);
        for (const auto& quoted : FrontMatterQuote::quotedStrings(line)) found.push_back(quoted.value);
        return found;
    };
    EXPECT_EQ(values("title:"), (std::vector<std::string>{"Plan \"Q3\" \\ budget"}));
    EXPECT_EQ(values("active_app:"), (std::vector<std::string>{"Zo\"om\\"}));
    EXPECT_EQ(values("speakers:"), (std::vector<std::string>{"Me", "Ann \"A\" Lee", "B\\C"}));
    // The key appears in its escaped form, as in the file. It begins a confidence line as well, so
    // the prefix runs on into the value to select the affiliation line.
    EXPECT_EQ(values("  \"Ann \\\"A\\\" Lee\": \"Acme"), (std::vector<std::string>{"Ann \"A\" Lee", "Acme \\ Co / Sales"}));
}

// The speaker list decides: Ghost has a confidence but is not listed, and Me is listed but has no
// confidence, so neither gets a line. With no affiliations at all, the orgs line is left out too.
TEST_F(TranscriptNoteTest, OnlySpeakersInTheListGetConfidenceLines) {
    const TranscriptNote::Speakers speakers{{"Me", "Speaker 1"}, {{"Speaker 1", 0.7f}, {"Ghost", 0.9f}}, {}};
    EXPECT_EQ(TranscriptNote::text(recording, "", speakers),
              lines({"---", "title: \"Weekly sync\"", "recorded_at: 2026-03-05T14:07:09Z", "source: mirelo",
                     "audio_file: 2026-03-05-1407-recording.m4a", "speakers: [\"Me\", \"Speaker 1\"]",
                     "speaker_confidence:", "  \"Speaker 1\": 0.70  # medium", "---", "", "## Transcript", "", ""}));
}

// Having affiliation entries is what brings in the orgs line, even if their texts are empty and
// the list stays empty. The empty confidence map adds no heading.
TEST_F(TranscriptNoteTest, EmptyAffiliationsStillGiveAnOrgsLine) {
    const TranscriptNote::Speakers speakers{{"Me", "Speaker 1"}, {}, {{"Me", ""}, {"Speaker 1", ""}}};
    EXPECT_EQ(TranscriptNote::text(recording, "", speakers),
              lines({"---", "title: \"Weekly sync\"", "recorded_at: 2026-03-05T14:07:09Z", "source: mirelo",
                     "audio_file: 2026-03-05-1407-recording.m4a", "speakers: [\"Me\", \"Speaker 1\"]", "orgs: []",
                     "speaker_affiliations:", "  \"Me\": \"\"", "  \"Speaker 1\": \"\"", "---", "", "## Transcript", "",
                     ""}));
}

// The edges matter here: 0 still belongs to "none", and 0.8 is already "high".
TEST(TranscriptNoteBand, BandsFollowTheConfidence) {
    const std::pair<float, std::string_view> cases[] = {
        {-1.0f, "none"}, {0.0f, "none"}, {0.3f, "low"}, {0.65f, "medium"}, {0.79f, "medium"}, {0.8f, "high"}, {1.0f, "high"},
    };
    for (const auto& [confidence, band] : cases) EXPECT_EQ(TranscriptNote::band(confidence), band) << confidence;
}

struct BodyCase {
    const char* what;
    std::vector<TranscribedSegment> segments;
    std::string body;
};

// A paragraph closes once its joined text reaches 360 characters: 200 is too short, 200 + 1 + 170
// = 371 is enough. Its stamp is the start of its first segment, and hours appear when needed, so
// 3700 seconds becomes 1:01:40. Segments with start and end both 0 get no stamp, while one from 0
// to 4 is stamped 0:00.
TEST(TranscriptNoteBody, PlainBodies) {
    const std::string longText(200, 'a');
    const std::string otherText(170, 'b');
    const std::vector<BodyCase> cases = {
        {"no segments", {}, ""},
        {"blank middle segment", {{0, 4, " First words. "}, {4, 5, "   "}, {5, 9, "Last words."}},
         "[0:00] First words. Last words."},
        {"untimed segments are formatted", {{0, 0, "One."}, {0, 0, "Two."}}, "One. Two."},
        {"no speech is kept on the plain path", {{0, 0, "[no speech detected]"}}, "[no speech detected]"},
        {"paragraphs of at least 360 characters", {{1, 2, longText}, {61, 62, otherText}, {3700, 3701, "End."}},
         "[0:01] " + longText + " " + otherText + "\n\n[1:01:40] End."},
        {"one long segment is a paragraph by itself", {{0.4, 1, std::string(400, 'c')}, {2, 3, "x"}},
         "[0:00] " + std::string(400, 'c') + "\n\n[0:02] x"},
    };
    for (const auto& c : cases) EXPECT_EQ(TranscriptNote::plainBody(c.segments), c.body) << c.what;
    // The joining space counts towards the minimum: "a b" has 3 characters and closes the
    // paragraph, so "c" starts a new one at 4 seconds.
    EXPECT_EQ(TranscribeStage::timedParagraphs({{0, 1, "a"}, {2, 3, "b"}, {4, 5, "c"}}, 3), "[0:00] a b\n\n[0:04] c");
}

TEST_F(TranscriptNoteTest, WritingSetsTheKeysAndThenTheNote) {
    mirelo::testing::TempDir dir;
    recording.windowTitles = {"Budget \"Q3\" review | Zoom"};
    PipelineContext context;
    context.recording = recording;
    context.scratchDir = Url::fileURL(dir.path(), true);
    TranscriptNote::write(context, recording, "body", {});
    const auto file = dir / "2026-03-05-1407-recording.md";
    // Stops the test here if the URL is unset, as the next line dereferences it.
    ASSERT_TRUE(context.transcriptURL);
    EXPECT_EQ(context.transcriptURL->path(), file);
    EXPECT_EQ(FileIO::read(file), TranscriptNote::text(recording, "body", {}));
    // Unlike the note's meeting line, the meetingName key keeps the double quotes.
    EXPECT_EQ(context.userInfo, (std::map<std::string, std::string>{{"slug", "2026-03-05-1407-recording"},
                                                                    {"meetingName", "Budget \"Q3\" review"}}));

    // The scratch folder does not exist, and write() is expected to throw rather than create it.
    // The slug is set before the file is written and the URL only afterwards, so a failure leaves
    // the slug but no URL to a missing note.
    PipelineContext missing;
    missing.scratchDir = Url::fileURL(dir / "gone", true);
    EXPECT_ANY_THROW(TranscriptNote::write(missing, recording, "body", {}));
    EXPECT_FALSE(missing.transcriptURL);
    EXPECT_EQ(missing.userInfo.at("slug"), "2026-03-05-1407-recording");
}

}  // namespace
