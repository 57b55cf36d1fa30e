/*
 * Checks how a session is written to session.json, read back and cleared, with real files in a
 * temporary folder for each store test. The tests save through a SessionStore, look at the raw
 * text or the loaded value, or put their own text at store.url before loading. Reading and writing
 * fail differently: a file that can't be understood loads as no session, while a save that can't
 * reach the disk throws.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/sessions/SessionStore.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Iso8601.h"
#include "support/TempDir.h"

using namespace mirelo;
using platform::foundation::Date;
using platform::foundation::FileIO;
using platform::foundation::Iso8601;
using platform::foundation::Json;
using platform::foundation::Uuid;
using EndReason = ActiveSession::EndReason;

namespace {

// The parse result is dereferenced unchecked, so the text must be a valid ISO 8601 time.
Date sessionStoreAt(const char* text) { return *Iso8601::parse(text); }

TEST(ActiveSession, LastActivityDefaultsToTheStart) {
    const ActiveSession session("standup", sessionStoreAt("2025-03-04T09:30:00Z"));
    EXPECT_EQ(session.lastActivityAt, session.startedAt);
    EXPECT_TRUE(session.isRunning());
    EXPECT_FALSE(session.needsCompletion());
}

TEST(SessionStore, WritesTheKeysWholeSecondsAndNoNulls) {
    mirelo::testing::TempDir dir;
    // Neither folder exists yet, so the save below has to create both levels.
    const SessionStore store(dir / "support" / "nested");
    const Uuid first = *Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    // Every time carries a fraction to show that saving cuts and doesn't round: 10:00:00.999 must
    // come out as 10:00:00, not 10:00:01.
    ActiveSession session("standup", sessionStoreAt("2025-03-04T09:30:00.750Z"), "Planning", sessionStoreAt("2025-03-04T09:45:10.2Z"),
                          {first}, sessionStoreAt("2025-03-04T10:00:00.999Z"), EndReason::hardStop);
    store.save(session);  // creates the missing folders
    EXPECT_EQ(store.url, dir / "support" / "nested" / "session.json");
    const std::string text = FileIO::read(store.url);
    // Comparing parsed values leaves spacing out of the check. The id was given in lower case and
    // is expected in upper case.
    EXPECT_EQ(Json::parse(text), Json::parse(R"({
        "endReason": "hardStop", "endedAt": "2025-03-04T10:00:00Z", "label": "Planning",
        "lastActivityAt": "2025-03-04T09:45:10Z", "profileID": "standup",
        "recordingIDs": ["E621E1F8-C36C-495A-93FC-0C247A3E6E5F"], "startedAt": "2025-03-04T09:30:00Z"})"));
    EXPECT_EQ(text.find("null"), std::string::npos);
    // Parsing loses the layout, so the two-space indent is looked for in the raw text.
    EXPECT_NE(text.find("\n  \"endReason\""), std::string::npos) << "pretty-printed with sorted keys";

    // Read back equal except for the fractions, which are cut.
    session.startedAt = sessionStoreAt("2025-03-04T09:30:00Z");
    session.lastActivityAt = sessionStoreAt("2025-03-04T09:45:10Z");
    session.endedAt = sessionStoreAt("2025-03-04T10:00:00Z");
    EXPECT_EQ(store.load(), session);
}

TEST(SessionStore, ANewSessionWithoutLabelRoundTrips) {
    mirelo::testing::TempDir dir;
    const SessionStore store(dir.path());
    const ActiveSession session("weekly-sync", sessionStoreAt("2025-03-04T09:30:00Z"));
    store.save(session);
    // Whole-second times make the loaded session equal without any adjustment.
    EXPECT_EQ(store.load(), session);
    store.clear();
    EXPECT_FALSE(std::filesystem::exists(store.url));
    store.clear();  // a missing file is fine
    EXPECT_FALSE(store.load());
}

TEST(SessionStore, AnyFaultReadsAsNoSession) {
    // The inside of a valid object without its braces, so that a case can append a single key and
    // be wrong in that key alone.
    const char* good = R"("profileID": "p", "startedAt": "2025-03-04T09:30:00Z",
                          "lastActivityAt": "2025-03-04T09:30:00Z", "recordingIDs": [])";
    // Covers text that isn't JSON, a wrong top-level type, an unknown end reason, wrong value
    // types, missing required keys and a malformed id. A bad optional key voids the whole session
    // too; it isn't just skipped.
    const std::string bad[] = {
        "not json",
        "[]",
        std::string("{") + good + R"(, "endReason": "later"})",
        std::string("{") + good + R"(, "endReason": 3})",
        std::string("{") + good + R"(, "endedAt": "yesterday"})",
        std::string("{") + good + R"(, "label": 7})",
        R"({"startedAt": "2025-03-04T09:30:00Z", "lastActivityAt": "2025-03-04T09:30:00Z", "recordingIDs": []})",
        R"({"profileID": "p", "startedAt": "2025-03-04T09:30:00Z", "recordingIDs": []})",
        R"({"profileID": "p", "startedAt": "2025-03-04T09:30:00Z", "lastActivityAt": "2025-03-04T09:30:00Z",
            "recordingIDs": ["not-a-uuid"]})",
        R"({"profileID": "p", "startedAt": "2025-03-04T09:30:00Z", "lastActivityAt": "2025-03-04T09:30:00Z",
            "recordingIDs": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"})",
        R"({"profileID": "p", "startedAt": 762770400, "lastActivityAt": "2025-03-04T09:30:00Z",
            "recordingIDs": []})",
    };
    mirelo::testing::TempDir dir;
    const SessionStore store(dir.path());
    for (const auto& text : bad) {
        FileIO::write(store.url, text);
        // The loop reuses one file, so the offending text is printed to tell which case failed.
        EXPECT_FALSE(store.load()) << text;
    }
    // Optional keys may be null; unknown keys are ignored.
    FileIO::write(store.url, std::string("{") + good + R"(, "label": null, "endedAt": null, "extra": 1})");
    // The expected session gets no activity time, which then defaults to its start, the same
    // moment the file gives.
    EXPECT_EQ(store.load(), ActiveSession("p", sessionStoreAt("2025-03-04T09:30:00Z")));
}

TEST(SessionStore, AFailedSaveThrows) {
    mirelo::testing::TempDir dir;
    FileIO::write(dir / "file", "x");
    // A regular file stands where the folder should be, so session.json can't be created beneath
    // it.
    const SessionStore store(dir / "file");  // the folder is a file
    EXPECT_ANY_THROW(store.save(ActiveSession("p", sessionStoreAt("2025-03-04T09:30:00Z"))));
}

}  // namespace
