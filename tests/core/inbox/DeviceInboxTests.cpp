/*
 * Checks how recordings from a device are found in the "Inbox" folder, where a capture is a JSON
 * sidecar plus the audio file it names. The fixture writes both into a temporary root, runs
 * pending() and gathers its log lines. pending() returns complete captures alone, while
 * DeviceInbox::list() also reports what was left out: unreadable sidecars, empty audio and names
 * that are not UTF-8. The remaining tests cover showing a name of arbitrary bytes and encoding a
 * capture as sidecar text that decodes again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/inbox/DeviceInbox.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"
#include "support/BrokenUtf8.h"
#include "support/TempDir.h"

using namespace mirelo;
using namespace platform::foundation;
using mirelo::testing::TempDir;

namespace {

// 2025-03-04 09:05:30 UTC
const Date start = Date::fromUnixSeconds(1741079130);

// Holds the required keys and none of the optional ones, so a test can change a single key and
// know what made the difference. The fixed values reappear in the expected captures, so changing
// one here means changing it there.
Json sidecarJson(const std::string& id, const std::string& audio, const std::string& startedAt) {
    return Json{{"schema", 2},
                {"id", id},
                {"deviceName", "Anna's phone"},
                {"deviceModel", "Pixel 8"},
                {"startedAt", startedAt},
                {"duration", 612.25},
                {"audioFilename", audio},
                {"appVersion", "1.4.0"}};
}

// Gives each test an empty, existing inbox; tests that need it missing or replaced use a bare
// TempDir instead. Log lines pile up in logged over repeated looks, so a test that counts them per
// case has to clear it first.
class Inbox : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(folder()); }

    std::filesystem::path folder() const { return DeviceInbox::inbox(root.path()); }

    // Takes any JSON, valid sidecar or not, and does not write the audio it names. A capture
    // becomes complete only once writeAudio has supplied that file.
    void writeSidecar(const std::string& name, const Json& json) {
        FileIO::write(folder() / name, JsonText::write(json, {.pretty = true}));
    }
    // The bytes need not be playable, since a look asks only whether the file has content. Passing
    // "" stands for audio that has not arrived yet.
    void writeAudio(const std::string& name, const std::string& bytes = "RIFF....WAVE") {
        FileIO::write(folder() / name, bytes);
    }
    // A complete capture: sidecar "<stem>.json" and audio "<stem>.m4a".
    void writeCapture(const std::string& stem, const std::string& id, const std::string& startedAt) {
        writeSidecar(stem + ".json", sidecarJson(id, stem + ".m4a", startedAt));
        writeAudio(stem + ".m4a");
    }

    std::vector<DeviceInbox::Pending> list() {
        return DeviceInbox::pending(root.path(), [this](std::string line) { logged.push_back(std::move(line)); });
    }
    // Keeps the order pending() returned, so it serves for checking sorting as well as membership.
    std::vector<std::string> idsListed() {
        std::vector<std::string> ids;
        for (const auto& p : list()) ids.push_back(p.capture.id.string());
        return ids;
    }

    TempDir root;
    std::vector<std::string> logged;
};

// These ids contain digits and no letters, so comparing them as strings does not depend on the
// letter case in which a UUID is printed.
constexpr const char* idA = "11111111-1111-4111-8111-111111111111";
constexpr const char* idB = "22222222-2222-4222-8222-222222222222";
constexpr const char* idC = "33333333-3333-4333-8333-333333333333";

TEST(DeviceInboxFolders, LayoutUnderTheRoot) {
    EXPECT_EQ(DeviceInbox::folderName, "Inbox");
    EXPECT_EQ(DeviceInbox::processedFolderName, "Processed");
    EXPECT_EQ(DeviceInbox::inbox("/data/device"), "/data/device/Inbox");
    EXPECT_EQ(DeviceInbox::processed("/data/device"), "/data/device/Processed");
}

TEST(DeviceInboxFolders, MissingInboxOrRootGivesNothing) {
    TempDir root;
    // An inbox that does not exist yet is an ordinary state and gives an empty list, unlike one
    // that exists but cannot be read, which throws.
    EXPECT_TRUE(DeviceInbox::pending(root.path()).empty());
    EXPECT_TRUE(DeviceInbox::pending(root / "not-there").empty());
}

TEST(DeviceInboxFolders, AFileInPlaceOfTheInboxCannotBeRead) {
    TempDir root;
    FileIO::write(root / "Inbox", "not a folder");
    try {
        DeviceInbox::pending(root.path());
        FAIL() << "expected a scan error";
    } catch (const DeviceInbox::ScanError& error) {
        EXPECT_EQ(error.kind(), DeviceInbox::ScanError::Kind::unreadableRoot);
        // The error carries the path of the inbox, not of the root that was passed in.
        EXPECT_EQ(error.path(), (root / "Inbox").string());
        EXPECT_EQ(std::string(error.what()), "can't read the device inbox at " + (root / "Inbox").string());
    }
}

TEST_F(Inbox, ACompleteCaptureIsListedWithItsFiles) {
    Json json = sidecarJson(idA, "talk.m4a", "2025-03-04T09:05:30Z");
    json["titleHint"] = "Budget review";
    json["sessionID"] = "S-1";
    json["sessionLabel"] = "Offsite";
    json["draftTranscript"] = "Hello there.";
    json["futureKey"] = {1, 2, 3};  // unknown keys are ignored
    // The sidecar's own name plays no part in pairing: "whatever-name.json" finds "talk.m4a"
    // through audioFilename alone.
    writeSidecar("whatever-name.json", json);
    writeAudio("talk.m4a");

    const auto pending = list();
    ASSERT_EQ(pending.size(), 1u);
    // Positional, in the order schema, id, deviceName, deviceModel, startedAt, duration,
    // audioFilename, titleHint, appVersion, draftTranscript, sessionID, sessionLabel. Neighbouring
    // text fields would swap without a compile error, so the test gives each of them a distinct
    // value.
    const DeviceCapture expected{2,        *Uuid::parse(idA), "Anna's phone", "Pixel 8",
                                 start,    612.25,            "talk.m4a",     "Budget review",
                                 "1.4.0",  "Hello there.",    "S-1",          "Offsite"};
    EXPECT_EQ(pending[0].capture, expected);
    EXPECT_EQ(pending[0].audio, folder() / "talk.m4a");
    EXPECT_EQ(pending[0].sidecar, folder() / "whatever-name.json");
    EXPECT_TRUE(logged.empty());
}

TEST_F(Inbox, OptionalKeysMayBeMissingOrNull) {
    writeCapture("plain", idA, "2025-03-04T09:05:30Z");
    Json nulls = sidecarJson(idB, "nulls.m4a", "2025-03-04T10:05:30Z");
    // For an optional key, null means the same as missing. A required key gets no such leniency: a
    // null deviceModel makes the sidecar unreadable in the next test.
    for (const char* key : {"titleHint", "sessionID", "sessionLabel", "draftTranscript"}) nulls[key] = nullptr;
    writeSidecar("nulls.json", nulls);
    writeAudio("nulls.m4a");

    const auto pending = list();
    ASSERT_EQ(pending.size(), 2u);
    for (const auto& p : pending) {
        EXPECT_FALSE(p.capture.titleHint);
        EXPECT_FALSE(p.capture.sessionID);
        EXPECT_FALSE(p.capture.sessionLabel);
        EXPECT_FALSE(p.capture.draftTranscript);
    }
}

TEST_F(Inbox, SidecarsThatDoNotReadAreLeftOut) {
    // Describes one edit to a sidecar that is otherwise valid. The what text is more than a
    // failure label: the loop compares it with "schema 3" to choose the expected reason, so
    // renaming that case changes what is checked.
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
        bool listed;
    };
    // The schema may be a whole number up to 2, zero and negatives included; 3 counts as newer.
    // Dates need a zone and whole seconds, so "10:05:30+01:00" reads, as the same moment as
    // 09:05:30Z, while ".250Z" does not. A duration may be whole or fractional but not a string.
    const std::vector<Case> cases = {
        {"schema 2", [](Json&) {}, true},
        {"schema 1", [](Json& j) { j["schema"] = 1; }, true},
        {"schema 0", [](Json& j) { j["schema"] = 0; }, true},
        {"schema -4", [](Json& j) { j["schema"] = -4; }, true},
        {"schema 3", [](Json& j) { j["schema"] = 3; }, false},
        {"schema a string", [](Json& j) { j["schema"] = "2"; }, false},
        {"schema a fraction", [](Json& j) { j["schema"] = 1.5; }, false},
        {"lower-case id", [](Json& j) { j["id"] = "aaaaaaaa-1111-4111-8111-111111111111"; }, true},
        {"id not a UUID", [](Json& j) { j["id"] = "capture-1"; }, false},
        {"offset date", [](Json& j) { j["startedAt"] = "2025-03-04T10:05:30+01:00"; }, true},
        {"date with fraction", [](Json& j) { j["startedAt"] = "2025-03-04T09:05:30.250Z"; }, false},
        {"date without zone", [](Json& j) { j["startedAt"] = "2025-03-04T09:05:30"; }, false},
        {"date a number", [](Json& j) { j["startedAt"] = 762771930; }, false},
        {"duration a string", [](Json& j) { j["duration"] = "612"; }, false},
        {"duration whole", [](Json& j) { j["duration"] = 600; }, true},
        {"titleHint a number", [](Json& j) { j["titleHint"] = 7; }, false},
        {"sessionLabel an object", [](Json& j) { j["sessionLabel"] = Json::object(); }, false},
        {"no appVersion", [](Json& j) { j.erase("appVersion"); }, false},
        {"no deviceName", [](Json& j) { j.erase("deviceName"); }, false},
        {"deviceModel null", [](Json& j) { j["deviceModel"] = nullptr; }, false},
        {"no duration", [](Json& j) { j.erase("duration"); }, false},
        {"no audioFilename", [](Json& j) { j.erase("audioFilename"); }, false},
        {"no id", [](Json& j) { j.erase("id"); }, false},
        {"no schema", [](Json& j) { j.erase("schema"); }, false},
        {"not an object", [](Json& j) { j = Json::array({1, 2}); }, false},
    };
    for (const auto& c : cases) {
        // Starts from an empty inbox each time, so that a sidecar left by the previous case cannot
        // affect the counts.
        std::filesystem::remove_all(folder());
        std::filesystem::create_directories(folder());
        Json json = sidecarJson(idA, "a.m4a", "2025-03-04T09:05:30Z");
        c.change(json);
        writeSidecar("a.json", json);
        writeAudio("a.m4a");
        EXPECT_EQ(list().size(), c.listed ? 1u : 0u) << c.what;
        // The look names each one left out, and why, for its owner to say.
        const DeviceInbox::Listing listing = DeviceInbox::list(root.path());
        // In this table a sidecar is either pending or reported as unreadable, so the two counts
        // mirror each other.
        ASSERT_EQ(listing.unreadableSidecars.size(), c.listed ? 0u : 1u) << c.what;
        if (!c.listed) {
            const auto& unreadable = listing.unreadableSidecars.front();
            EXPECT_EQ(unreadable.sidecar, folder() / "a.json");
            EXPECT_FALSE(unreadable.empty);
            // A newer schema has its own wording, checked with the number it found. The other
            // failures share a prefix that ends at an open parenthesis, and the detail after it is
            // not compared.
            const std::string expected = std::string(c.what) == "schema 3"
                                             ? "it was written by a newer version of the recorder (its schema is 3)"
                                             : "it is not a recording's description Mirelo reads (";
            EXPECT_EQ(unreadable.reason.rfind(expected, 0), 0u) << c.what << ": " << unreadable.reason;
        }
    }
    // Text that does not parse is written raw, bypassing the JSON writer. The first entry is cut
    // off in mid-object, and the empty file is told apart both by its reason and by its flag.
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"{\"schema\": 2,", "it is not JSON, so the recording it describes cannot be found"},
        {"not json at all", "it is not JSON, so the recording it describes cannot be found"},
        {"", "the file is empty"},
    };
    for (const auto& [text, reason] : texts) {
        std::filesystem::remove_all(folder());
        std::filesystem::create_directories(folder());
        FileIO::write(folder() / "broken.json", text);
        writeAudio("broken.m4a");
        std::filesystem::create_directories(folder() / "folder.json");  // a folder is no sidecar
        EXPECT_TRUE(list().empty());
        const DeviceInbox::Listing listing = DeviceInbox::list(root.path());
        ASSERT_EQ(listing.unreadableSidecars.size(), 1u) << text;
        // The reasons here have no variable detail, so the whole entry is compared: path, reason
        // and the flag for an empty file.
        EXPECT_EQ(listing.unreadableSidecars.front(),
                  (DeviceInbox::Listing::UnreadableSidecar{folder() / "broken.json", reason, text.empty()}));
    }
    EXPECT_TRUE(logged.empty());  // all of these are silent
}

TEST_F(Inbox, OnlyVisibleJsonFilesDirectlyInsideAreLookedAt) {
    writeCapture("upper", idA, "2025-03-04T09:05:30Z");
    // The extension is matched without regard to case, so "upper.JSON" is the one file expected in
    // the result.
    std::filesystem::rename(folder() / "upper.json", folder() / "upper.JSON");
    // The decoys hold valid sidecars whose audio is present, so nothing but their name or place
    // can keep them out. "nested.m4a" exists both in the inbox and in "sub", which means the
    // nested sidecar would pair whichever folder its audio name were resolved against.
    writeSidecar(".hidden.json", sidecarJson(idB, "hidden.m4a", "2025-03-04T09:05:30Z"));
    writeAudio("hidden.m4a");
    std::filesystem::create_directories(folder() / "sub");
    FileIO::write(folder() / "sub" / "nested.json",
                  JsonText::write(sidecarJson(idC, "nested.m4a", "2025-03-04T09:05:30Z")));
    writeAudio("nested.m4a");
    FileIO::write(folder() / "sub" / "nested.m4a", "audio");
    std::filesystem::create_directories(folder() / "folder.json");  // a folder, not a sidecar
    writeSidecar("notes.txt", sidecarJson(idC, "nested.m4a", "2025-03-04T09:05:30Z"));

    EXPECT_EQ(idsListed(), std::vector<std::string>{idA});
}

TEST_F(Inbox, AudioThatHasNotArrivedIsLeftOutUntilItHasContent) {
    writeSidecar("a.json", sidecarJson(idA, "a.m4a", "2025-03-04T09:05:30Z"));
    EXPECT_TRUE(list().empty());
    // A file of zero bytes counts as not arrived, just like no file. Both waits are silent, so a
    // later look simply picks the capture up once content is there.
    writeAudio("a.m4a", "");
    EXPECT_TRUE(list().empty());
    writeAudio("a.m4a", "now with sound");
    EXPECT_EQ(idsListed(), std::vector<std::string>{idA});
    EXPECT_TRUE(logged.empty());
}

TEST_F(Inbox, AudioNamesThatLeaveTheInboxPairWithNothing) {
    // The files that the escaping names lead to exist and have content, so a refusal must come
    // from the name and not from missing audio.
    FileIO::write(root / "outside.m4a", "secret audio");
    std::filesystem::create_directories(folder() / "sub");
    FileIO::write(folder() / "sub" / "inner.m4a", "audio");
    writeAudio("a.m4a");
    // The explicit length of 10 keeps the embedded NUL and the ".txt" after it; without it the
    // string would end at "a.m4a". That shorter name matches a real file in the inbox, so a lookup
    // that stopped at the NUL would wrongly pair.
    const std::vector<std::string> names = {
        "../outside.m4a", (root / "outside.m4a").string(), "sub/inner.m4a", "..", ".", "",
        std::string("a.m4a\0.txt", 10),
    };
    for (size_t i = 0; i < names.size(); ++i) {
        logged.clear();
        std::filesystem::remove(folder() / "s.json");
        writeSidecar("s.json", sidecarJson(idA, names[i], "2025-03-04T09:05:30Z"));
        EXPECT_TRUE(list().empty()) << i;
        // Unlike audio that is merely late, a refused name is reported, with exactly one line per
        // look. The line is checked to hold no line break.
        ASSERT_EQ(logged.size(), 1u) << i;
        EXPECT_TRUE(logged[0].starts_with("inbox: skipping \"s.json\"")) << logged[0];
        EXPECT_EQ(logged[0].find('\n'), std::string::npos);
    }
}

TEST_F(Inbox, AudioMustBeARegularFileNotALink) {
    writeAudio("real.m4a");
    FileIO::write(root / "outside.m4a", "secret audio");
    // This link points to good audio inside the inbox and is refused all the same: being a link is
    // what counts, not where it leads. The dangling link and the folder are logged too, where a
    // missing file would be passed over in silence.
    std::filesystem::create_symlink(folder() / "real.m4a", folder() / "inside-link.m4a");
    std::filesystem::create_symlink(root / "outside.m4a", folder() / "outside-link.m4a");
    std::filesystem::create_symlink(root / "nowhere.m4a", folder() / "dangling.m4a");
    std::filesystem::create_directories(folder() / "folder.m4a");
    for (const std::string name : {"inside-link.m4a", "outside-link.m4a", "dangling.m4a", "folder.m4a"}) {
        logged.clear();
        std::filesystem::remove(folder() / "s.json");
        writeSidecar("s.json", sidecarJson(idA, name, "2025-03-04T09:05:30Z"));
        EXPECT_TRUE(list().empty()) << name;
        ASSERT_EQ(logged.size(), 1u) << name;
        EXPECT_NE(logged[0].find(name), std::string::npos) << logged[0];
    }
    // The counter-check: the same sidecar naming the regular file is listed without a log line, so
    // the refusals above came from the kind of file.
    logged.clear();
    std::filesystem::remove(folder() / "s.json");
    writeSidecar("s.json", sidecarJson(idA, "real.m4a", "2025-03-04T09:05:30Z"));
    EXPECT_EQ(idsListed(), std::vector<std::string>{idA});
    EXPECT_TRUE(logged.empty());
}

TEST_F(Inbox, EarliestStartFirstAndEqualStartsInListingOrder) {
    writeCapture("late", idA, "2025-03-04T11:00:00Z");
    // Order follows the moment, not the text. Compared as strings, "09:00:00Z" would come before
    // "10:00:00+02:00" and put idC first.
    writeCapture("early", idB, "2025-03-04T10:00:00+02:00");  // 08:00 UTC
    writeCapture("mid", idC, "2025-03-04T09:00:00Z");
    EXPECT_EQ(idsListed(), (std::vector<std::string>{idB, idC, idA}));

    std::filesystem::remove_all(folder());
    std::filesystem::create_directories(folder());
    const std::vector<std::string> ids = {idA, idB, idC};
    // Equal start times leave the order to the listing, so the sort must be stable.
    for (size_t i = 0; i < ids.size(); ++i) writeCapture("same" + std::to_string(i), ids[i], "2025-03-04T09:00:00Z");
    std::vector<std::string> listingOrder;
    // The order of a directory listing is unspecified, so the expected order is read from the same
    // unchanged folder instead of being written down. The character at index 4 of "same2.json" is
    // '2', which leads back to ids[2], that is idC.
    for (const auto& entry : std::filesystem::directory_iterator(folder())) {
        const auto name = entry.path().filename().string();
        if (name.ends_with(".json")) listingOrder.push_back(ids[static_cast<size_t>(name[4] - '0')]);
    }
    EXPECT_EQ(idsListed(), listingOrder);
}

TEST_F(Inbox, TwoSidecarsNamingOneAudioFileAreBothListed) {
    writeSidecar("one.json", sidecarJson(idA, "shared.m4a", "2025-03-04T09:00:00Z"));
    writeSidecar("two.json", sidecarJson(idB, "shared.m4a", "2025-03-04T09:30:00Z"));
    writeAudio("shared.m4a");
    const auto pending = list();
    ASSERT_EQ(pending.size(), 2u);
    // Captures are told apart by sidecar and not merged by audio, so a caller can meet the same
    // audio path more than once in a single list.
    EXPECT_EQ(pending[0].audio, pending[1].audio);
    EXPECT_NE(pending[0].sidecar, pending[1].sidecar);
}

// What the look leaves out for now is listed apart: a capture whose audio file is empty, and
// files (never folders or hidden entries) whose names are not UTF-8, a sidecar of such a name
// unread.
TEST_F(Inbox, EmptyAudioAndNamesThatAreNotUtf8AreListedApart) {
    writeSidecar("a.json", sidecarJson(idA, "a.m4a", "2025-03-04T09:05:30Z"));
    writeAudio("a.m4a", "");
    writeCapture("b", idB, "2025-03-04T09:00:00Z");
    // A lone \xe9 byte is "é" in Latin-1 but a broken sequence in UTF-8. Creating such a file
    // needs a file system that accepts arbitrary bytes in names, as the usual Linux ones do.
    writeAudio("R\xe9union.wav");
    // The content is valid and "c.m4a" is there, so the name alone keeps this capture out of the
    // pending list.
    writeSidecar("caf\xff.json", sidecarJson(idC, "c.m4a", "2025-03-04T09:10:00Z"));
    writeAudio("c.m4a");
    std::filesystem::create_directories(folder() / "old \xff");
    writeAudio(".hidden \xff.wav");

    DeviceInbox::Listing listing = DeviceInbox::list(root.path());
    EXPECT_TRUE(listing.listed);
    ASSERT_EQ(listing.pending.size(), 1u);
    EXPECT_EQ(listing.pending[0].capture.id.string(), idB);
    ASSERT_EQ(listing.empty.size(), 1u);
    EXPECT_EQ(listing.empty[0].capture.id.string(), idA);
    EXPECT_EQ(listing.empty[0].audio, folder() / "a.m4a");
    // The listing order is unspecified, so the names are sorted before comparing; 'R' sorts ahead
    // of 'c'.
    std::sort(listing.unreadableNames.begin(), listing.unreadableNames.end());
    EXPECT_EQ(listing.unreadableNames,
              (std::vector<std::filesystem::path>{folder() / "R\xe9union.wav", folder() / "caf\xff.json"}));
    EXPECT_EQ(idsListed(), std::vector<std::string>{idB}) << "pending() lists the complete captures alone";

    // The listed flag tells a folder that was not there from one that was looked at and found
    // empty, which pending() reports alike as an empty list.
    EXPECT_FALSE(DeviceInbox::list(root / "elsewhere").listed);
}

// A name of any bytes is shown as one line of valid text: each broken sequence and each control
// character is one U+FFFD, every other character stands as the user wrote it.
TEST(DeviceInboxNames, ANameOfAnyBytesIsShownAsOneLineOfText) {
    // Replacement goes by broken sequence: \xff\xfe gives two marks, and the encoded surrogate
    // \xed\xa0\x80 gives three, one for each byte. The bytes \xEF\xBF\xBD are a valid U+FFFD
    // already and stay a single character.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Memo 12.WAV", "Memo 12.WAV"},
        {"R\u00e9union d\u2019\u00e9quipe \U0001F600.m4a", "R\u00e9union d\u2019\u00e9quipe \U0001F600.m4a"},
        {"\u4f1a\u8b70.caf", "\u4f1a\u8b70.caf"},
        {"R\xe9union.wav", "R\uFFFDunion.wav"},
        {"caf\xff\xfe.json", "caf\uFFFD\uFFFD.json"},
        {"two\nlines\t.wav", "two\uFFFDlines\uFFFD.wav"},
        {"\xEF\xBF\xBD kept.wav", "\uFFFD kept.wav"},
        {"\xed\xa0\x80.wav", "\uFFFD\uFFFD\uFFFD.wav"},
    };
    for (const auto& [name, shown] : cases) EXPECT_EQ(DeviceInbox::displayName(name), shown) << name;

    for (unsigned seed = 0; seed < 500; ++seed) {
        const std::string name = mirelo::testing::BrokenUtf8::text(seed);
        // Records the seed and the raw bytes for a failure, because the name itself may not print
        // legibly.
        SCOPED_TRACE("seed " + std::to_string(seed) + ", bytes " + mirelo::testing::BrokenUtf8::bytes(name));
        const std::string shown = DeviceInbox::displayName(name);
        EXPECT_TRUE(Text::isValidUtf8(shown));
        // Works out the expected text separately: decode the name to scalars, then swap control
        // characters for the mark. Broken sequences are already U+FFFD in what scalars() returns.
        const std::u32string read = Text::scalars(name);
        std::u32string expected;
        for (const char32_t scalar : read) expected.push_back(Text::isControl(scalar) ? U'\uFFFD' : scalar);
        EXPECT_EQ(Text::scalars(shown), expected);
        // Both conditions are needed. A broken name without control characters also has expected
        // equal to read, yet its bytes differ from what is shown; only a valid name must come back
        // byte for byte.
        if (Text::isValidUtf8(name) && expected == read) {
            EXPECT_EQ(shown, name);
        }
    }
}

TEST(DeviceInboxEncoder, WritesSortedKeysUtcDatesAndNoAbsentKeys) {
    // The start lies 0.75 seconds past a whole second, to show what the date format does with a
    // fraction, and the audio name has a slash, to show the escaping.
    DeviceCapture capture{2, *Uuid::parse(idA), "Anna's phone", "Pixel 8", start.adding(0.75), 61.5,
                          "a/b.m4a", std::nullopt, "1.4.0", std::nullopt, "S-1", std::nullopt};
    const std::string text = DeviceInbox::makeEncoder().encode(capture);
    // The exact text is pinned: sorted keys, two-space indent, no final newline, and the slash
    // written with a single backslash before it. Absent optionals are left out, not written as
    // null.
    EXPECT_EQ(text,
              "{\n"
              "  \"appVersion\": \"1.4.0\",\n"
              "  \"audioFilename\": \"a\\/b.m4a\",\n"
              "  \"deviceModel\": \"Pixel 8\",\n"
              "  \"deviceName\": \"Anna's phone\",\n"
              "  \"duration\": 61.5,\n"
              "  \"id\": \"11111111-1111-4111-8111-111111111111\",\n"
              "  \"schema\": 2,\n"
              "  \"sessionID\": \"S-1\",\n"
              "  \"startedAt\": \"2025-03-04T09:05:30Z\"\n"
              "}");
    const Json json = JsonText::parse(text);
    EXPECT_FALSE(json.contains("titleHint"));
    EXPECT_FALSE(json.contains("draftTranscript"));
    EXPECT_FALSE(json.contains("sessionLabel"));
    EXPECT_EQ(json["startedAt"], "2025-03-04T09:05:30Z");

    // A round trip keeps every field but the fraction of startedAt. 09:05:30.75 is cut to
    // 09:05:30, not rounded up to :31, so the decoded capture is compared with the whole second.
    DeviceCapture expected = capture;
    expected.startedAt = start;  // whole seconds in the file
    EXPECT_EQ(DeviceCapture::fromJson(json), expected);
}

}  // namespace
