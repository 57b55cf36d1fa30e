/*
 * Tests the recording history: a list of rows held in memory, newest first, and saved to
 * history.json on every upsert or remove. Most tests write or damage the file directly, open a
 * store on it, change a row and then compare memory, file, log lines and the copies kept aside.
 * The rule behind many of them is that a file the store could not read in full is copied before it
 * is overwritten, and that a failed save loses neither the file nor the rows in memory. The last
 * group checks how the support folder is found from the environment.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "core/config/CorruptCopy.h"
#include "engine/history/HistoryStore.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/FixedEnvironment.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Regex.h"
#include "support/FileDamage.h"
#include "support/FileSizeLimit.h"
#include "support/FileSpoilers.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

using namespace mirelo;
using namespace platform::foundation;
using mirelo::testing::ScopedEnv;
using mirelo::testing::TempDir;

namespace {

// The number is padded with zeros to the 12 digits of the last group, so 7 ends in 000000000007.
// It must not be negative: the parse result is dereferenced without a check, and a minus sign
// would not be a hex digit.
Uuid idNumber(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
    return *Uuid::parse(text);
}

// 2025-03-04 09:05:30 UTC plus the given seconds.
Date at(double seconds) { return Date::fromUnixSeconds(1741079130 + seconds); }

// Sets no optional field, so a test that needs one adds it. The number in the title is what
// numbersOf() reads back.
RecordingRecord row(int n, double seconds) {
    RecordingRecord r;
    r.id = idNumber(n);
    r.title = "Recording " + std::to_string(n);
    r.recordedAt = at(seconds);
    r.status = RecordingRecord::Status::completed;
    return r;
}

// Takes the number after the first space, "Recording 12" giving 12. A title without a number makes
// std::stoi throw, so tests that use other titles compare them directly.
std::vector<int> numbersOf(const std::vector<RecordingRecord>& rows) {
    std::vector<int> out;
    for (const auto& r : rows) out.push_back(std::stoi(r.title.substr(r.title.find(' ') + 1)));
    return out;
}

// The sink keeps a pointer to this object, so a Logged has to be declared before the store that
// writes to it and must not be moved.
struct Logged {
    std::vector<std::string> lines;
    HistoryStore::LogSink sink() {
        return [this](std::string line) { lines.push_back(std::move(line)); };
    }
};

// A directory iterator promises no order, hence the sort. The names carry the UTC time, so copies
// of different seconds come out oldest first.
std::vector<std::filesystem::path> corruptCopiesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> out;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("history.json.corrupt-")) out.push_back(entry.path());
    std::sort(out.begin(), out.end());
    return out;
}

// A missing file counts as an empty history and not as a loss: the first save makes no copy and
// logs nothing.
TEST(HistoryStore, NoFileGivesAnEmptyListAndWritesNothingUntilAChange) {
    TempDir dir;
    Logged log;
    HistoryStore store(dir / "history.json", log.sink());
    EXPECT_TRUE(store.records().empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "history.json"));

    store.upsert(row(1, 0));
    EXPECT_TRUE(std::filesystem::exists(dir / "history.json"));
    EXPECT_TRUE(corruptCopiesIn(dir.path()).empty());
    EXPECT_TRUE(log.lines.empty());
}

TEST(HistoryStore, RoundTripKeepsTheNewestFirstAndCapsAtFiveHundred) {
    TempDir dir;
    Logged log;
    HistoryStore store(dir / "history.json", log.sink());

    // Rows go in shuffled, so the order found later is the store's work and not that of the
    // inserts. The fixed seed makes a failure repeatable.
    std::vector<int> order(500);
    for (int i = 0; i < 500; ++i) order[static_cast<size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    for (int n : order) store.upsert(row(n, 100 + n));  // row n recorded at 100 + n seconds
    ASSERT_EQ(store.records().size(), 500u);
    EXPECT_EQ(numbersOf(store.records()).front(), 499);
    EXPECT_EQ(numbersOf(store.records()).back(), 0);

    // The 501st row is older than all others: it is dropped at once, from memory and file.
    store.upsert(row(1000, 1));
    // Row 1000 is at 1 s and the oldest row held at 100 s, so the new row itself is the one over
    // the cap.
    EXPECT_EQ(store.records().size(), 500u);
    EXPECT_FALSE(store.record(idNumber(1000)));

    // A newer one pushes out the oldest.
    store.upsert(row(1001, 10000));
    EXPECT_EQ(store.records().size(), 500u);
    EXPECT_EQ(numbersOf(store.records()).front(), 1001);
    // Row 0, at 100 s, was the oldest and makes room; row 1, at 101 s, is now the last.
    EXPECT_FALSE(store.record(idNumber(0)));
    EXPECT_TRUE(store.record(idNumber(1)));

    HistoryStore reloaded(dir / "history.json", log.sink());
    // Equal only because these rows are at whole seconds; the file would drop a fraction.
    EXPECT_EQ(reloaded.records(), store.records());
    const auto file = JsonText::parse(FileIO::read(dir / "history.json"));
    EXPECT_EQ(file.size(), 500u);
}

// The cap belongs to upsert: 510 rows written from outside all survive a load. They are written
// oldest first, so the load must also sort them.
TEST(HistoryStore, LoadAppliesNoCap) {
    TempDir dir;
    Json rows = Json::array();
    for (int n = 0; n < 510; ++n) rows.push_back(row(n, n).toJson());
    FileIO::write(dir / "history.json", JsonText::write(rows));
    HistoryStore store(dir / "history.json", {});
    ASSERT_EQ(store.records().size(), 510u);
    EXPECT_EQ(numbersOf(store.records()).front(), 509);
}

TEST(HistoryStore, RowsOfTheSameSecondKeepTheirOrderAcrossSaveAndLoad) {
    TempDir dir;
    HistoryStore store(dir / "history.json", {});
    store.upsert(row(1, 0.2));
    store.upsert(row(2, 0.7));  // later by a fraction: goes first in memory
    store.upsert(row(3, 0.5));
    EXPECT_EQ(numbersOf(store.records()), (std::vector<int>{2, 3, 1}));

    // The file holds whole seconds only; the file's order decides after a load.
    HistoryStore reloaded(dir / "history.json", {});
    // All three now read 09:05:30, so sorting on load has to leave rows of equal time in the order
    // of the file.
    EXPECT_EQ(numbersOf(reloaded.records()), (std::vector<int>{2, 3, 1}));
    for (const auto& r : reloaded.records()) EXPECT_EQ(r.recordedAt, at(0));

    // A new row of that same second goes after the existing ones; a replaced row keeps its place.
    reloaded.upsert(row(4, 0));
    auto renamed = *reloaded.record(idNumber(3));
    renamed.title = "Recording 3";
    renamed.renamedByUser = true;
    reloaded.upsert(renamed);
    EXPECT_EQ(numbersOf(reloaded.records()), (std::vector<int>{2, 3, 1, 4}));
    HistoryStore again(dir / "history.json", {});
    EXPECT_EQ(numbersOf(again.records()), (std::vector<int>{2, 3, 1, 4}));
}

// An upsert with a known id replaces the row and then places it by its new time: row 1 goes from
// 10 s to 40 s and so from last to first, while the count stays at 3.
TEST(HistoryStore, UpsertReplacesInPlaceAndMovesARowWhoseTimeChanged) {
    TempDir dir;
    HistoryStore store(dir / "history.json", {});
    store.upsert(row(1, 10));
    store.upsert(row(2, 20));
    store.upsert(row(3, 30));
    EXPECT_EQ(numbersOf(store.records()), (std::vector<int>{3, 2, 1}));

    auto moved = row(1, 40);
    moved.status = RecordingRecord::Status::failed;
    moved.errorText = "boom";
    store.upsert(moved);
    EXPECT_EQ(numbersOf(store.records()), (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(store.records().size(), 3u);
    EXPECT_EQ(store.record(idNumber(1))->errorText, "boom");
}

TEST(HistoryStore, DuplicateIdsFromOutsideWriters) {
    TempDir dir;
    auto newer = row(1, 20), older = row(1, 10);
    newer.title = "newer";
    older.title = "older";
    // Written directly, since upsert replaces a row with a known id and so cannot make duplicates.
    // After the load the order by time is newer (20 s), row 2 (15 s), older (10 s).
    FileIO::write(dir / "history.json",
                  JsonText::write(Json::array({older.toJson(), row(2, 15).toJson(), newer.toJson()})));
    HistoryStore store(dir / "history.json", {});
    EXPECT_EQ(store.record(idNumber(1))->title, "newer");  // the first, the newest, wins

    auto replacement = row(1, 20);
    replacement.title = "replaced";
    store.upsert(replacement);  // only the first duplicate is replaced
    ASSERT_EQ(store.records().size(), 3u);
    EXPECT_EQ(store.records()[0].title, "replaced");
    EXPECT_EQ(store.records()[2].title, "older");

    store.remove(idNumber(1));  // every duplicate goes
    ASSERT_EQ(store.records().size(), 1u);
    EXPECT_EQ(store.records()[0].id, idNumber(2));
}

// A save is made even when nothing was removed. The compact form written here makes it visible,
// because the store writes its own form over it while the content stays equal.
TEST(HistoryStore, RemovingAnUnknownIdStillRewritesTheFile) {
    TempDir dir;
    FileIO::write(dir / "history.json", JsonText::write(Json::array({row(1, 0).toJson()})));  // compact
    const std::string before = FileIO::read(dir / "history.json");
    HistoryStore store(dir / "history.json", {});
    store.remove(idNumber(99));
    EXPECT_EQ(store.records().size(), 1u);
    const std::string after = FileIO::read(dir / "history.json");
    EXPECT_NE(after, before);  // now pretty-printed
    EXPECT_EQ(JsonText::parse(after), JsonText::parse(before));
}

// Pins the exact bytes of the file: keys in alphabetical order, ids in upper case, slashes escaped
// and no newline at the end. Any change to the writer shows up here.
TEST(HistoryStore, FileFormIsPrettySortedWithEscapedSlashesAndNoNulls) {
    TempDir dir;
    HistoryStore store(dir / "history.json", {});
    // The fraction is cut off, not rounded: 0.9 s after 09:05:30 is still written as 09:05:30.
    RecordingRecord full = row(7, 0.9);
    full.id = *Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    full.title = "Weekly sync";
    full.endedAt = at(1800.4);
    full.activeApp = "zoom.us";
    full.isCall = true;
    full.captureDir = "/data/captures/E621";
    full.audioPath = "/data/captures/E621/audio.caf";
    full.documentPath = "/notes/meetings/weekly.md";
    full.destination = "meetings";
    full.errorText = "none";
    full.callKey = "weekly-sync|2025-03-04";
    full.namedFromWindow = true;
    // An optional flag set to false is written, while an unset one leaves its key out, as in row
    // 8. The two states must stay apart in the file.
    full.renamedByUser = false;
    full.silent = false;
    store.upsert(full);
    // An hour earlier than the other row, so it comes second although it is added last.
    store.upsert(row(8, -3600));  // only the required keys

    EXPECT_EQ(FileIO::read(dir / "history.json"),
              "[\n"
              "  {\n"
              "    \"activeApp\": \"zoom.us\",\n"
              "    \"audioPath\": \"\\/data\\/captures\\/E621\\/audio.caf\",\n"
              "    \"callKey\": \"weekly-sync|2025-03-04\",\n"
              "    \"captureDir\": \"\\/data\\/captures\\/E621\",\n"
              "    \"destination\": \"meetings\",\n"
              "    \"documentPath\": \"\\/notes\\/meetings\\/weekly.md\",\n"
              "    \"endedAt\": \"2025-03-04T09:35:30Z\",\n"
              "    \"errorText\": \"none\",\n"
              "    \"id\": \"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\",\n"
              "    \"isCall\": true,\n"
              "    \"namedFromWindow\": true,\n"
              "    \"recordedAt\": \"2025-03-04T09:05:30Z\",\n"
              "    \"renamedByUser\": false,\n"
              "    \"silent\": false,\n"
              "    \"status\": \"completed\",\n"
              "    \"title\": \"Weekly sync\"\n"
              "  },\n"
              "  {\n"
              "    \"id\": \"00000000-0000-4000-8000-000000000008\",\n"
              "    \"isCall\": false,\n"
              "    \"recordedAt\": \"2025-03-04T08:05:30Z\",\n"
              "    \"status\": \"completed\",\n"
              "    \"title\": \"Recording 8\"\n"
              "  }\n"
              "]");

    HistoryStore reloaded(dir / "history.json", {});
    ASSERT_EQ(reloaded.records().size(), 2u);
    // What comes back is the row without its fractions of a second; all other fields must be
    // unchanged.
    RecordingRecord expected = full;
    expected.recordedAt = at(0);
    expected.endedAt = at(1800);
    EXPECT_EQ(reloaded.records()[0], expected);
}

// These words are what the file holds, so changing one would make existing files unreadable: an
// unknown status fails the load.
TEST(HistoryStore, EveryStatusRoundTrips) {
    using Status = RecordingRecord::Status;
    for (const auto& [status, raw] : std::vector<std::pair<Status, std::string>>{
             {Status::recording, "recording"},
             {Status::processing, "processing"},
             {Status::completed, "completed"},
             {Status::failed, "failed"}}) {
        RecordingRecord r = row(1, 0);
        r.status = status;
        EXPECT_EQ(r.toJson()["status"], raw);
        EXPECT_EQ(RecordingRecord::fromJson(r.toJson()).status, status);
    }
}

TEST(HistoryStore, ReadingIsStrictAndAllOrNothing) {
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
        bool loads;
    };
    // The first group loads: null in an optional field counts as absent, unknown keys are passed
    // over, and a date may carry an offset, 10:05:30+01:00 being 09:05:30Z. The rest fail, and a
    // wrong type or a bad date in an optional field is as fatal as a missing required one.
    const std::vector<Case> cases = {
        {"as written", [](Json&) {}, true},
        {"endedAt null", [](Json& r) { r["endedAt"] = nullptr; }, true},
        {"optional texts null", [](Json& r) { r["audioPath"] = nullptr; r["silent"] = nullptr; }, true},
        {"unknown key", [](Json& r) { r["colour"] = "red"; }, true},
        {"offset date", [](Json& r) { r["recordedAt"] = "2025-03-04T10:05:30+01:00"; }, true},
        {"lower-case id", [](Json& r) { r["id"] = "e621e1f8-c36c-495a-93fc-0c247a3e6e5f"; }, true},
        {"unknown status", [](Json& r) { r["status"] = "archived"; }, false},
        {"no title", [](Json& r) { r.erase("title"); }, false},
        {"title null", [](Json& r) { r["title"] = nullptr; }, false},
        {"recordedAt not ISO", [](Json& r) { r["recordedAt"] = "yesterday"; }, false},
        {"recordedAt a number", [](Json& r) { r["recordedAt"] = 762771930; }, false},
        {"recordedAt with fraction", [](Json& r) { r["recordedAt"] = "2025-03-04T09:05:30.5Z"; }, false},
        {"recordedAt without zone", [](Json& r) { r["recordedAt"] = "2025-03-04T09:05:30"; }, false},
        {"silent a string", [](Json& r) { r["silent"] = "yes"; }, false},
        {"isCall missing", [](Json& r) { r.erase("isCall"); }, false},
        {"id not a UUID", [](Json& r) { r["id"] = "42"; }, false},
        {"endedAt bad", [](Json& r) { r["endedAt"] = "soon"; }, false},
        {"activeApp an object", [](Json& r) { r["activeApp"] = Json::object(); }, false},
    };
    for (const auto& c : cases) {
        TempDir dir;
        Json bad = row(2, 0).toJson();
        c.change(bad);
        // The first row is good in every case, so a count of 0 shows that one bad row discards the
        // whole list and not just itself.
        FileIO::write(dir / "history.json", JsonText::write(Json::array({row(1, 5).toJson(), bad})));
        HistoryStore store(dir / "history.json", {});
        EXPECT_EQ(store.records().size(), c.loads ? 2u : 0u) << c.what;
    }
}

TEST(HistoryStore, AFileThatLoadsWithLossIsKeptAsideBeforeTheFirstSave) {
    // Three kinds of loss: text that is not JSON, JSON that is not a list, and a list in which
    // only one row can be read.
    const std::vector<std::string> lossy = {
        "this is not JSON",
        "{\"rows\": []}",
        JsonText::write(Json::array({row(1, 0).toJson(), Json{{"id", "broken"}}})),
    };
    const Regex copyName("^history\\.json\\.corrupt-\\d{8}T\\d{6}Z$");
    for (const auto& original : lossy) {
        TempDir dir;
        FileIO::write(dir / "history.json", original);
        Logged log;
        HistoryStore store(dir / "history.json", log.sink());
        EXPECT_TRUE(store.records().empty());
        EXPECT_EQ(FileIO::read(dir / "history.json"), original);  // loading changes nothing
        EXPECT_TRUE(log.lines.empty());

        // This save would destroy the unreadable content, so the copy has to be made first.
        store.upsert(row(5, 0));
        const auto copies = corruptCopiesIn(dir.path());
        ASSERT_EQ(copies.size(), 1u) << original;
        EXPECT_TRUE(copyName.matchesWhole(copies[0].filename().string())) << copies[0];
        EXPECT_EQ(FileIO::read(copies[0]), original);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_TRUE(log.lines[0].starts_with("history: ")) << log.lines[0];
        EXPECT_NE(log.lines[0].find(copies[0].filename().string()), std::string::npos) << log.lines[0];
        // One row, the one just added: the readable row of the third file is not carried over and
        // survives only in the copy.
        EXPECT_EQ(HistoryStore(dir / "history.json", {}).records().size(), 1u);

        // Only the first save keeps a copy.
        store.upsert(row(6, 1));
        store.remove(idNumber(5));
        EXPECT_EQ(corruptCopiesIn(dir.path()).size(), 1u);
        EXPECT_EQ(log.lines.size(), 1u);
    }
}

// history.json damaged on disk while the store holds it (every form of damage): the next save
// keeps it aside byte for byte and says so once, then writes the rows held over it; a file the
// store wrote itself is never kept again.
TEST(HistoryStore, AFileDamagedAfterItWasReadIsKeptAsideBeforeTheNextSave) {
    TempDir dir;
    const auto url = dir / "history.json";
    Logged log;
    HistoryStore store(url, log.sink());
    std::vector<std::string> told;
    store.setOnKeptAside([&](const std::filesystem::path& copy, const std::string& reason) {
        told.push_back(reason);
        EXPECT_EQ(copy.parent_path(), dir.path());
    });
    store.upsert(row(1, 0));
    store.upsert(row(2, 10));
    mirelo::testing::FileDamage damage(9051, mirelo::testing::FileSpoilers::history);
    int n = 2;
    // Fifteen rounds go through the first five kinds of damage three times each, so the number of
    // copies can reach its limit and the same bytes can turn up again.
    for (int round = 0; round < 15; ++round) {
        const auto form = damage.of(FileIO::read(url), mirelo::testing::FileDamage::allKinds[round % 5]);
        SCOPED_TRACE(form.describe());
        // Written past the store, which must notice at its next save that the file is no longer
        // what it wrote.
        FileIO::write(url, form.bytes);
        const auto before = corruptCopiesIn(dir.path());
        log.lines.clear();
        told.clear();

        ++n;
        store.upsert(row(n, 10.0 * n));
        const auto after = corruptCopiesIn(dir.path());
        // One copy holds the damaged bytes: a new one, or the one that held the same bytes
        // already (the same damage again). The copies stay few, and the first one stays.
        std::vector<std::filesystem::path> holding;
        for (const auto& copy : after)
            if (FileIO::read(copy) == form.bytes) holding.push_back(copy);
        ASSERT_EQ(holding.size(), 1u);
        const bool fresh = std::find(before.begin(), before.end(), holding[0]) == before.end();
        // A fresh copy adds one until the limit is reached; from then on another copy has to go
        // for it, and the next check shows that it is not the first.
        EXPECT_EQ(after.size(), fresh ? std::min(before.size() + 1, static_cast<std::size_t>(CorruptCopy::copiesAtMost))
                                      : before.size());
        if (!before.empty()) {
            EXPECT_EQ(after.front(), before.front());
        }
        // A fresh copy that leaves the count unchanged means that an older copy was dropped, and
        // that takes a second line. Otherwise there is only the line about the copy.
        EXPECT_EQ(log.lines.size(), fresh && after.size() == before.size() ? 2u : 1u);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_FALSE(told[0].empty());
        // The rows come from memory, so the damage costs none of them.
        EXPECT_EQ(HistoryStore(url, {}).records().size(), static_cast<std::size_t>(n));

        // The file on disk is now the store's own, so this save must not add a copy.
        ++n;
        store.upsert(row(n, 10.0 * n));
        EXPECT_EQ(corruptCopiesIn(dir.path()).size(), after.size());
    }
}

// A damaged history.json whose copy is made but whose write over it fails (no room for the
// longer file) stays as it was with its one copy, and the log says just that; the next save
// that succeeds copies nothing again and tells the copy once.
TEST(HistoryStore, AWriteThatFailsAfterTheCopyKeepsBothAndTellsTheCopyOnceItSucceeds) {
    TempDir dir;
    const auto url = dir / "history.json";
    Logged log;
    HistoryStore store(url, log.sink());
    std::vector<std::filesystem::path> told;
    store.setOnKeptAside([&](const std::filesystem::path& copy, const std::string&) { told.push_back(copy); });
    for (int n = 1; n <= 3; ++n) store.upsert(row(n, 10.0 * n));
    // Forty bytes end in the middle of the first row, so the text no longer parses.
    const std::string damaged = FileIO::read(url).substr(0, 40);
    FileIO::write(url, damaged);
    log.lines.clear();
    {
        // Files may grow to 41 bytes: the copy of 40 bytes fits, the history with four rows does
        // not. The limit ends with the block, so that the later saves succeed.
        const mirelo::testing::FileSizeLimit limit(damaged.size() + 1);
        store.upsert(row(4, 40));
    }
    ASSERT_EQ(corruptCopiesIn(dir.path()).size(), 1u);
    const auto copy = corruptCopiesIn(dir.path())[0];
    EXPECT_EQ(FileIO::read(copy), damaged);
    EXPECT_EQ(FileIO::read(url), damaged) << "the failed write left the file as it was";
    // The callback waits for a save that succeeds, although the copy already exists.
    EXPECT_TRUE(told.empty());
    ASSERT_FALSE(log.lines.empty());
    EXPECT_NE(log.lines.back().find("history: could not save history.json ("), std::string::npos) << log.lines.back();
    EXPECT_NE(log.lines.back().find("and so does its copy " + copy.filename().string()), std::string::npos)
        << log.lines.back();
    for (const auto& line : log.lines) EXPECT_EQ(line.find("nor copied aside"), std::string::npos) << line;

    // The damaged file is still in place, but its copy exists and is used again; only now is it
    // reported. Row 4 was held in memory after the failed save, so five rows reach the file.
    store.upsert(row(5, 50));
    EXPECT_EQ(corruptCopiesIn(dir.path()).size(), 1u);
    EXPECT_EQ(told, std::vector<std::filesystem::path>{copy});
    EXPECT_EQ(HistoryStore(url, {}).records().size(), 5u);
    // Once reported, the copy is not reported again.
    store.upsert(row(6, 60));
    EXPECT_EQ(told.size(), 1u);
}

// The two rounds normally fall within one second, where the time in the name alone would be the
// same for both copies. The second must get a name of its own or the first content would be lost.
TEST(HistoryStore, AnEarlierCopyOfTheSameSecondIsNotOverwritten) {
    TempDir dir;
    for (const std::string original : {"first bad", "second bad"}) {
        FileIO::write(dir / "history.json", original);
        HistoryStore store(dir / "history.json", {});
        store.upsert(row(1, 0));
    }
    auto copies = corruptCopiesIn(dir.path());
    ASSERT_EQ(copies.size(), 2u);
    std::vector<std::string> contents;
    for (const auto& c : copies) contents.push_back(FileIO::read(c));
    // Sorted by content, since the order of two copies from the same second says nothing about
    // which came first.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first bad", "second bad"}));
}

TEST(HistoryStore, ReloadingAGoodFileForgetsAnEarlierLoss) {
    TempDir dir;
    FileIO::write(dir / "history.json", "garbage");
    HistoryStore store(dir / "history.json", {});
    FileIO::write(dir / "history.json", JsonText::write(Json::array({row(1, 0).toJson()})));
    // The constructor has already noted the garbage as a loss. Loading again replaces that finding
    // along with the rows, so the save below makes no copy.
    store.load();
    ASSERT_EQ(store.records().size(), 1u);
    store.upsert(row(2, 1));
    EXPECT_TRUE(corruptCopiesIn(dir.path()).empty());
}

TEST(HistoryStore, AHistoryThatCannotBeCopiedAsideIsNotSavedOver) {
    TempDir dir;
    // With a folder in its place, history.json can be neither read nor copied, so the store has to
    // give up the save. The inner folder serves to show at the end that nothing was replaced.
    std::filesystem::create_directories(dir / "history.json" / "inside");  // unreadable as a file
    Logged log;
    HistoryStore store(dir / "history.json", log.sink());
    EXPECT_TRUE(store.records().empty());
    store.upsert(row(1, 0));
    EXPECT_EQ(store.records().size(), 1u);  // kept in memory
    EXPECT_TRUE(std::filesystem::is_directory(dir / "history.json" / "inside"));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.lines[0].starts_with("history: ")) << log.lines[0];
}

// The store does not create a missing parent folder. The failed save does not throw either, and
// the row stays available in memory.
TEST(HistoryStore, AFailedWriteKeepsTheChangeInMemory) {
    TempDir dir;
    HistoryStore store(dir / "missing-folder" / "history.json", {});
    store.upsert(row(1, 0));
    EXPECT_EQ(store.records().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing-folder"));
}

// A recording counts as empty only when `silent` is set and true; unset and false both mean that
// it is not. The URLs are absent until a path is set, and the text form escapes the space in "a
// b.md" as %20.
TEST(RecordingRecord, DerivedValues) {
    RecordingRecord r = row(1, 0);
    EXPECT_FALSE(r.isEmpty());
    EXPECT_FALSE(r.documentURL());
    EXPECT_FALSE(r.audioURL());
    r.silent = false;
    EXPECT_FALSE(r.isEmpty());
    r.silent = true;
    EXPECT_TRUE(r.isEmpty());
    r.documentPath = "/notes/a b.md";
    r.audioPath = "/captures/x/audio.caf";
    EXPECT_EQ(r.documentURL()->absoluteString(), "file:///notes/a%20b.md");
    EXPECT_EQ(r.audioURL()->path(), "/captures/x/audio.caf");
}

// Changes the working folder of the whole process and puts the old one back at the end of the
// scope. The old folder is read in the initializer list, before the change in the body.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::filesystem::path& to) : before_(std::filesystem::current_path()) {
        std::filesystem::current_path(to);
    }
    ~CurrentDirectory() { std::filesystem::current_path(before_); }

private:
    std::filesystem::path before_;
};

TEST(HistoryStoreLocation, SupportFolderFollowsTheEnvironment) {
    TempDir home;
    const FixedEnvironment base{{"HOME", home.path().string()}};
    struct Case {
        std::optional<std::string> supportDir;
        std::optional<std::string> dataHome;
        std::filesystem::path expected;
    };
    // A support folder from MIRELO_SUPPORT_DIR is used as it stands, with a leading ~ replaced by
    // HOME. XDG_DATA_HOME and the default below HOME get "Mirelo" added.
    const std::vector<Case> cases = {
        {"~/Test", std::nullopt, home / "Test"},
        {"~", std::nullopt, home.path()},
        {(home / "elsewhere/deep").string(), std::nullopt, home / "elsewhere/deep"},
        {"", std::nullopt, home / ".local/share/Mirelo"},  // empty: ignored
        {std::nullopt, std::nullopt, home / ".local/share/Mirelo"},
        {std::nullopt, (home / "data").string(), home / "data/Mirelo"},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh copy, so a variable set for one does not reach the next.
        FixedEnvironment env = base;
        if (c.supportDir) env.set("MIRELO_SUPPORT_DIR", *c.supportDir);
        if (c.dataHome) env.set("XDG_DATA_HOME", *c.dataHome);
        const auto folder = HistoryStore::resolveDir(env);
        EXPECT_EQ(folder.lexically_normal(), c.expected.lexically_normal()) << c.supportDir.value_or("(unset)");
        // Finding the folder also creates it, so callers can write into it at once.
        EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
    }
}

TEST(HistoryStoreLocation, RelativeSupportFolderCountsFromTheCurrentDirectory) {
    TempDir dir;
    // Declared after the temporary folder, so the process has left that folder by the time it is
    // removed.
    CurrentDirectory cd(dir.path());
    const auto folder = HistoryStore::resolveDir(FixedEnvironment{{"MIRELO_SUPPORT_DIR", "relative/support"}});
    EXPECT_EQ(folder, dir / "relative/support");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "relative/support"));
}

// dir() looks at the environment once per process and keeps the answer. The test therefore needs
// to be the first in its process to call it, which is why the other tests pass explicit paths or
// environments.
TEST(HistoryStoreLocation, ProcessSupportFolderIsFixedAtFirstUse) {
    TempDir dir;
    ScopedEnv support("MIRELO_SUPPORT_DIR", (dir / "support").string());
    ScopedEnv state("XDG_STATE_HOME", (dir / "state").string());
    const auto first = HistoryStore::dir();
    EXPECT_EQ(first, dir / "support");
    EXPECT_TRUE(std::filesystem::is_directory(first));

    // Stands for a variable changed while the program runs: dir() and the folders below it must
    // not move, or one process would write to two places.
    ScopedEnv moved("MIRELO_SUPPORT_DIR", (dir / "moved").string());
    EXPECT_EQ(HistoryStore::dir(), first);
    EXPECT_EQ(HistoryStore::capturesDir(), first / "captures");
    EXPECT_TRUE(std::filesystem::is_directory(first / "captures"));

    // Without a path the store uses the fixed folder, even though the variable now names another.
    HistoryStore store;
    EXPECT_EQ(store.url(), first / "history.json");
    store.upsert(row(1, 0));
    EXPECT_TRUE(std::filesystem::exists(first / "history.json"));
}

}  // namespace
