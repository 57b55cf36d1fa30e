/*
 * Checks the store of meeting attributions: its order, size limit, exact JSON text, and conduct
 * when a file can't be read or written. Tests change one store and then often build a second on
 * the same path, which shows what really reached the disk rather than what the first holds in
 * memory. Records are kept newest first, and each change is saved at once. An unreadable file
 * loads as empty and is left alone until the first change, which sets a copy aside before writing.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/speakers/AttributionStore.h"
#include "core/speakers/StoreFiles.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "support/TempDir.h"

using namespace mirelo;
using mirelo::testing::corruptCopies;
using mirelo::testing::LogLines;
using mirelo::testing::TempDir;
using mirelo::testing::writeText;
using platform::foundation::Date;
using platform::foundation::FileIO;
using platform::foundation::Json;

namespace {

// The half second in the date shows in the golden text that fractions are kept here.
MeetingAttribution meeting(const std::string& id, std::optional<std::string> name = std::nullopt) {
    return {id, std::move(name), Date::fromReferenceSeconds(700000000.5), std::nullopt, {}};
}

// Reduces records to their ids so that a test can compare order alone.
std::vector<std::string> ids(const std::vector<MeetingAttribution>& records) {
    std::vector<std::string> out;
    for (const auto& record : records) out.push_back(record.recordingID);
    return out;
}

// Members are initialised in the order they are declared, so dir has to come before url, which is
// built from it.
class AttributionStoreTest : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path url = dir / "attributions.json";
    LogLines log;
    // Each call opens another store on the same file, and all of them log to the same lines. The
    // fixed clock makes the time in the name of a kept copy predictable.
    AttributionStore make() {
        return AttributionStore(url, log.sink(), [] { return Date::fromReferenceSeconds(800000000.5); });
    }
};

TEST_F(AttributionStoreTest, ANewStoreWritesNothingUntilTheFirstRecord) {
    auto store = make();
    EXPECT_TRUE(store.all().empty());
    EXPECT_FALSE(std::filesystem::exists(url));
    store.record(meeting("R1"));
    EXPECT_TRUE(std::filesystem::exists(url));
}

// Pins the text byte for byte: sorted keys, no spaces, escaped slashes, whole floats with ".0",
// 0.1f as 0.1, and absent optionals left out. R2 was recorded last and comes first.
TEST_F(AttributionStoreTest, WritesTheGoldenText) {
    auto store = make();
    MeetingAttribution full{"R1", "Weekly / Sync", Date::fromReferenceSeconds(700000000.5), "/notes/weekly.md",
                            {{"Me", {0.5f, -1}, "/clips/me.m4a", true}, {"Speaker 2", {0.1f}, std::nullopt, false}}};
    store.record(full);
    store.record(meeting("R2"));
    EXPECT_EQ(FileIO::read(url),
              R"([{"meetingDate":700000000.5,"recordingID":"R2","speakers":[]},)"
              R"({"meetingDate":700000000.5,"meetingName":"Weekly \/ Sync","recordingID":"R1","speakers":[)"
              R"({"clipPath":"\/clips\/me.m4a","embedding":[0.5,-1.0],"isSelf":true,"label":"Me"},)"
              R"({"embedding":[0.1],"isSelf":false,"label":"Speaker 2"}],"transcriptPath":"\/notes\/weekly.md"}])");
    // The second store can know these records only from the file, so equality covers both writing
    // and reading.
    EXPECT_EQ(make().all(), store.all());  // reads back the same
    EXPECT_EQ(make().attribution("R1"), full);
    EXPECT_TRUE(log.lines.empty());
}

// After A, B and C the order is C, B, A. Recording A again replaces its entry and moves it to the
// front, giving A, C, B with no duplicate.
TEST_F(AttributionStoreTest, RecordingAgainMovesToTheFront) {
    auto store = make();
    store.record(meeting("A", "first"));
    store.record(meeting("B"));
    store.record(meeting("C"));
    store.record(meeting("A", "second"));
    EXPECT_EQ(ids(store.all()), (std::vector<std::string>{"A", "C", "B"}));
    EXPECT_EQ(store.attribution("A")->meetingName, "second");
    EXPECT_EQ(ids(make().all()), (std::vector<std::string>{"A", "C", "B"}));
    EXPECT_FALSE(store.attribution("a"));  // ids compare exactly
}

TEST_F(AttributionStoreTest, The201stDropsTheFirstRecorded) {
    Json list = Json::array();
    // Counts down because the file is newest first: R200 leads and R1, the oldest, is at the end.
    for (int i = 200; i >= 1; --i) list.push_back(meeting("R" + std::to_string(i)).toJson());
    writeText(url, list.dump());
    auto store = make();
    ASSERT_EQ(store.all().size(), 200u);
    // One more than the limit pushes out the last entry, R1, so R2 becomes the end of the list.
    store.record(meeting("R201"));
    const auto all = store.all();
    ASSERT_EQ(all.size(), AttributionStore::maxRecords);
    EXPECT_EQ(all.front().recordingID, "R201");
    EXPECT_EQ(all.back().recordingID, "R2");
    EXPECT_EQ(Json::parse(FileIO::read(url)).size(), 200u);
}

TEST_F(AttributionStoreTest, UpdatesInPlace) {
    auto store = make();
    store.record(meeting("A"));
    store.record(meeting("B"));
    store.record(meeting("C"));
    // The callback edits the record itself and may even change its id. The record keeps its place,
    // unlike one that is recorded again.
    store.update("B", [](MeetingAttribution& record) {
        record.recordingID = "B2";
        record.speakers.push_back({"Ann", {1}, std::nullopt, false});
    });
    EXPECT_EQ(ids(store.all()), (std::vector<std::string>{"C", "B2", "A"}));
    EXPECT_EQ(ids(make().all()), (std::vector<std::string>{"C", "B2", "A"}));
    EXPECT_EQ(make().attribution("B2")->speakers.at(0).label, "Ann");

    // With the file gone, any save would bring it back. No record is called "B" any more, so the
    // update must neither run the callback nor write.
    std::filesystem::remove(url);
    bool called = false;
    store.update("B", [&](MeetingAttribution&) { called = true; });
    EXPECT_FALSE(called);
    EXPECT_FALSE(std::filesystem::exists(url));
}

TEST_F(AttributionStoreTest, ANonFiniteEmbeddingIsStoredEmpty) {
    auto store = make();
    MeetingAttribution record = meeting("R1");
    // One NaN empties the whole embedding, including the valid 1 beside it; the other speaker's
    // embedding is untouched.
    record.speakers = {{"Me", {1, std::numeric_limits<float>::quiet_NaN()}, std::nullopt, true},
                       {"Ann", {0.5f}, std::nullopt, false}};
    store.record(record);
    const auto stored = store.attribution("R1");
    EXPECT_TRUE(stored->speakers[0].embedding.empty());
    EXPECT_EQ(stored->speakers[1].embedding, std::vector<float>{0.5f});
    EXPECT_EQ(Json::parse(FileIO::read(url))[0]["speakers"][0]["embedding"], Json::array());

    // Updates go through the same check as new records, here with an infinity.
    store.update("R1", [](MeetingAttribution& r) {
        r.speakers[1].embedding = {std::numeric_limits<float>::infinity()};
    });
    EXPECT_TRUE(make().attribution("R1")->speakers[1].embedding.empty());
    // One line for the NaN and one for the infinity; reading the file back adds none.
    ASSERT_EQ(log.lines.size(), 2u);
    for (const auto& line : log.lines) EXPECT_EQ(line.rfind("attributions: speaker \"", 0), 0u) << line;
}

TEST_F(AttributionStoreTest, AFailedSaveIsLogged) {
    // The parent folder doesn't exist and the store doesn't create it, so saving fails.
    AttributionStore store(dir / "no-folder/attributions.json", log.sink());
    store.record(meeting("R1"));
    // The record stays in memory although it couldn't be saved, and the caller sees no exception.
    EXPECT_EQ(store.all().size(), 1u);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("attributions: could not save attributions.json (", 0), 0u) << log.lines[0];
}

TEST_F(AttributionStoreTest, ReadsKeysInAnyOrderWithNullOptionals) {
    // Keys are out of order, optionals are null, one key is unknown and the date is a whole
    // number; none of this counts as damage.
    writeText(url, "[ {\"speakers\": [ {\"label\": \"Me\", \"isSelf\": true, \"clipPath\": null, \"embedding\": [1],"
                   " \"extra\": 1} ],\n \"transcriptPath\": null, \"recordingID\": \"R1\", \"meetingName\": null,"
                   " \"meetingDate\": 12 } ]");
    auto store = make();
    const MeetingAttribution expected{
        "R1", std::nullopt, Date::fromReferenceSeconds(12), std::nullopt, {{"Me", {1}, std::nullopt, true}}};
    EXPECT_EQ(store.all(), std::vector<MeetingAttribution>{expected});
    // Copies are set aside at a change, not on loading, so a record is needed before their absence
    // means anything.
    store.record(meeting("R2"));
    EXPECT_TRUE(corruptCopies(dir.path()).empty());
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct UnreadableCase {
    const char* name;
    std::string text;
};

// The fixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in Test a second time.
class AttributionStoreUnreadable : public AttributionStoreTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(AttributionStoreUnreadable, LoadsEmptyAndKeepsTheOriginalAside) {
    writeText(url, GetParam().text);
    {
        auto store = make();
        EXPECT_TRUE(store.all().empty());
        // Loading alone neither logs nor copies; both wait for the first change.
        EXPECT_TRUE(log.lines.empty());
        store.record(meeting("R1"));
        // The file is the store's own by now, so a second change must not set another copy aside.
        store.record(meeting("R2"));
    }
    const auto copies = corruptCopies(dir.path());
    ASSERT_EQ(copies.size(), 1u);
    // The stamp is the fixture's clock in UTC with its half second cut: 800000000 seconds after
    // the start of 2001 is 2026-05-09 06:13:20.
    EXPECT_EQ(copies[0].filename(), "attributions.json.corrupt-20260509T061320Z");
    EXPECT_EQ(FileIO::read(copies[0]), GetParam().text);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("attributions: attributions.json could not be read in full (", 0), 0u)
        << log.lines[0];
    // Nothing from the unreadable file is merged in; its content lives on in the copy alone.
    EXPECT_EQ(ids(make().all()), (std::vector<std::string>{"R2", "R1"}));
}

// In the first four cases a single missing or mistyped field makes the whole file load as empty,
// not just that record without the field. The last two have the wrong top-level type or aren't
// JSON.
INSTANTIATE_TEST_SUITE_P(
    Files, AttributionStoreUnreadable,
    ::testing::Values(
        UnreadableCase{"speakerWithoutIsSelf",
                       R"([{"meetingDate":1,"recordingID":"R0","speakers":[{"embedding":[1],"label":"Me"}]}])"},
        UnreadableCase{"meetingDateAsText", R"([{"meetingDate":"2024-01-01","recordingID":"R0","speakers":[]}])"},
        UnreadableCase{"isSelfAsNumber", R"([{"meetingDate":1,"recordingID":"R0",)"
                                         R"("speakers":[{"embedding":[1],"isSelf":1,"label":"x"}]}])"},
        UnreadableCase{"withoutSpeakers", R"([{"meetingDate":1,"recordingID":"R0"}])"},
        UnreadableCase{"topLevelObject", R"({"records":[]})"}, UnreadableCase{"notJson", "attributions?"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AttributionStoreTest, OneStorePerFileHoweverItIsSpelled) {
    // The folder has to exist for "sub/.." to be a real path on disk.
    std::filesystem::create_directories(dir / "sub");
    // Two spellings of one path must give the same shared store, since separate stores would each
    // overwrite the file with their own list. The same file name in another folder gets its own
    // store.
    const auto store = AttributionStore::shared(url);
    EXPECT_EQ(AttributionStore::shared(dir / "sub/../attributions.json"), store);
    EXPECT_NE(AttributionStore::shared(dir / "sub/attributions.json"), store);
}

}  // namespace
