/*
 * Checks two controller operations on real audio files: cleanupCrashSafeCaptures, which deletes
 * CAF captures once an M4A backup of them exists, and rebuildRecording, which turns a history row
 * back into a Recording. The cleanup tests run sets of files through a controller and then compare
 * the files left, the log and the history row. The rebuild tests share a fixture whose capture
 * folder each row names in captureDir. The audio comes from makeAudio, which runs ffmpeg and
 * copies into folders that must already exist.
 */
#include <gtest/gtest.h>

#include "app/controller/ControllerTestSupport.h"
#include "core/audio/SystemTrackOffset.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Text.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"

namespace mirelo {
namespace {

namespace fs = std::filesystem;
using platform::foundation::Date;
using platform::foundation::Url;
using platform::foundation::Uuid;

// Short real audio files, CAF or M4A by their extension: copies of two files made once.
void makeAudio(const fs::path& path) {
    // Static, so each source is encoded at most once per process and outlives the temporary folder
    // of the test that first asked for it.
    static testing::TempDir made;
    // Lowercased so that ARCHIVE.M4A gets M4A content too; any other extension gets CAF.
    const bool m4a = platform::foundation::Text::lowercased(path.extension().string()) == ".m4a";
    const fs::path source = made / (m4a ? "tone.m4a" : "tone.caf");
    if (!fs::exists(source))
        testing::AudioTools::run("ffmpeg -loglevel error -y -f lavfi -i sine=frequency=440:duration=0.3 -f " +
                                 std::string(m4a ? "ipod" : "caf") + " " + testing::AudioTools::quoted(source));
    // Overwriting is needed where two paths lead to one file: the linked folder further down leads
    // to Music, where the round before has already put the same names.
    fs::copy_file(source, path, fs::copy_options::overwrite_existing);
}

// One capture folder before and after a cleanup. The names in `audio`, `mic`, `system` and
// `archive` are relative to that folder, and an absent optional leaves that URL of the context
// unset. `archive` is separate from `files` so that a case can name a backup that was never made.
struct CleanupCase {
    const char* name;
    std::vector<std::string> files;  // made in the capture folder
    std::string audio;
    std::optional<std::string> mic;
    std::optional<std::string> system;
    std::optional<std::string> archive;
    // In the order of `files`, because the two vectors are compared element by element.
    std::vector<std::string> kept;  // of `files`
    // The number of CAFs deleted, so the size of `files` less that of `kept`: the mixed call has
    // three files, keeps one and counts 2.
    int count;                      // 0: no log line, row untouched
    // The file the log line names and the row's audioPath moves to; not read when count is 0.
    std::string backup;
};

// A CAF goes only when the M4A covers what it holds. In the unmixed call the recording's audio is
// audio.caf, so the archive stands for that side alone and system.caf stays. In the mixed call the
// audio is the mix of both sides, so both CAFs go.
TEST(CaptureCleanup, KeepsOnlyWhatNoBackupHolds) {
    const CleanupCase cases[] = {
        {"microphone only", {"audio.caf", "audio-archive.m4a"}, "audio.caf", "audio.caf", std::nullopt,
         "audio-archive.m4a", {"audio-archive.m4a"}, 1, "audio-archive.m4a"},
        {"mixed call", {"audio.caf", "system.caf", "call-mixed.m4a"}, "call-mixed.m4a", "audio.caf", "system.caf",
         "call-mixed.m4a", {"call-mixed.m4a"}, 2, "call-mixed.m4a"},
        {"unmixed call keeps the other side", {"audio.caf", "system.caf", "audio-archive.m4a"}, "audio.caf", "audio.caf",
         "system.caf", "audio-archive.m4a", {"system.caf", "audio-archive.m4a"}, 1, "audio-archive.m4a"},
        {"upper-case extensions", {"AUDIO.CAF", "ARCHIVE.M4A"}, "AUDIO.CAF", std::nullopt, std::nullopt, "ARCHIVE.M4A",
         {"ARCHIVE.M4A"}, 1, "ARCHIVE.M4A"},
        {"no M4A backup", {"audio.caf"}, "audio.caf", "audio.caf", std::nullopt, "audio.caf", {"audio.caf"}, 0, ""},
        {"backup named but missing", {"audio.caf"}, "audio.caf", std::nullopt, std::nullopt, "audio-archive.m4a",
         {"audio.caf"}, 0, ""},
    };
    // The files and the log must come out the same with and without a row ID; only the round with
    // one may change the history.
    for (const bool withRow : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (withRow ? " (row)" : " (no row)"));
            // Folder, log and controller are new for each case, as log.contains would otherwise
            // find the line of an earlier case.
            testing::TempDir dir;
            testing::LogLines log;
            testing::writeConfig(dir / "config.json", testing::testConfig(dir / "notes", dir / "ctx.json"));
            AppController controller(testing::testOptions(dir.path(), log));
            // Deletion is confined to support/captures, so the folder must lie below it for a CAF
            // to go at all.
            const fs::path folder = dir / "support" / "captures" / "capture";
            fs::create_directories(folder);
            for (const auto& file : c.files) makeAudio(folder / file);

            // Stored in the rounds without a row ID as well, where it must come through unchanged.
            RecordingRecord row;
            row.id = Uuid::random();
            row.title = "Meeting";
            row.recordedAt = Date::now();
            row.status = RecordingRecord::Status::completed;
            row.audioPath = (folder / c.audio).string();
            controller.history().upsert(row);

            PipelineContext context;
            // Not the row's ID: the cleanup has to find the row by the ID passed to it, not by the
            // recording's.
            context.recording.id = Uuid::random();
            context.recording.audioURL = Url::fileURL(folder / c.audio);
            if (c.mic) context.recording.micAudioURL = Url::fileURL(folder / *c.mic);
            if (c.system) context.recording.systemAudioURL = Url::fileURL(folder / *c.system);
            if (c.archive) context.archivedAudioURL = Url::fileURL(folder / *c.archive);
            controller.cleanupCrashSafeCaptures(withRow ? std::optional<Uuid>(row.id) : std::nullopt, context);

            std::vector<std::string> kept;
            for (const auto& file : c.files)
                if (fs::exists(folder / file)) kept.push_back(file);
            EXPECT_EQ(kept, c.kept);
            const auto after = *controller.history().record(row.id);
            if (c.count == 0) {
                // Rules out every line with this prefix, not just a "replaced" one.
                EXPECT_FALSE(log.contains("backups: "));
                EXPECT_EQ(after, row);
            } else {
                // The wording follows the count: 1 gives "replaced 1 crash-safe CAF with", 2 gives
                // "replaced 2 crash-safe CAFs with".
                EXPECT_TRUE(log.contains("backups: replaced " + std::to_string(c.count) +
                                         (c.count == 1 ? " crash-safe CAF with " : " crash-safe CAFs with ") +
                                         c.backup));
                // In the mixed call audioPath names the backup from the start, so both branches
                // expect the same path there.
                EXPECT_EQ(after.audioPath, withRow ? (folder / c.backup).string() : row.audioPath);
            }
        }
    }
}

// A recording's files may come from a history row or fragments.json, which may name any
// folder: a CAF outside the captures folder, or reached through a link in it, is never swept.
TEST(CaptureCleanup, NothingOutsideTheCapturesFolderIsSwept) {
    testing::TempDir dir;
    testing::LogLines log;
    testing::writeConfig(dir / "config.json", testing::testConfig(dir / "notes", dir / "ctx.json"));
    AppController controller(testing::testOptions(dir.path(), log));
    const fs::path music = dir / "Music";
    fs::create_directories(music);
    fs::create_directories(dir / "support" / "captures");
    // The link itself lies in the captures folder but leads out to Music, so comparing the
    // unresolved path would let its CAFs be deleted.
    fs::create_directory_symlink(music, dir / "support" / "captures" / "linked");
    // The last path begins with the captures folder as text, yet its two ".." steps lead back up
    // to the temporary folder.
    for (const fs::path& folder : {music, dir / "support" / "captures" / "linked", dir / "support" / "captures" / ".." / ".."}) {
        SCOPED_TRACE(folder.string());
        for (const char* file : {"audio.caf", "system.caf", "call-mixed.m4a"}) makeAudio(folder / file);
        PipelineContext context;
        context.recording.audioURL = Url::fileURL(folder / "call-mixed.m4a");
        context.recording.micAudioURL = Url::fileURL(folder / "audio.caf");
        context.recording.systemAudioURL = Url::fileURL(folder / "system.caf");
        controller.cleanupCrashSafeCaptures(std::nullopt, context);
        EXPECT_TRUE(fs::exists(folder / "audio.caf"));
        EXPECT_TRUE(fs::exists(folder / "system.caf"));
        EXPECT_TRUE(log.contains("backups: ignored " + context.recording.micAudioURL->path().string() +
                                 " \u2014 it lies outside the captures folder"));
        // One log serves all three folders, so this also covers the rounds before.
        EXPECT_FALSE(log.contains("backups: replaced"));
    }
}

// Gives each test one controller and an empty capture folder. Members are built in the order
// declared, so dir_ must come before folder_, whose path is made from it; folder_ is ready by the
// time the constructor's body creates it on disk. log_ is declared before controller_ and so
// outlives it.
class RebuildRecording : public ::testing::Test {
protected:
    RebuildRecording() {
        testing::writeConfig(dir_ / "config.json", testing::testConfig(dir_ / "notes", dir_ / "ctx.json"));
        controller_ = std::make_unique<AppController>(testing::testOptions(dir_.path(), log_));
        fs::create_directories(folder_);
    }
    // A finished call of ten minutes (the two times are 600 s apart) with a new ID on each call.
    // Tests reset single fields to get the incomplete rows they need.
    RecordingRecord row() const {
        RecordingRecord r;
        r.id = Uuid::random();
        r.title = "Standup";
        r.recordedAt = Date::fromUnixSeconds(1'700'000'000);
        r.endedAt = Date::fromUnixSeconds(1'700'000'600);
        r.activeApp = "Zoom";
        r.isCall = true;
        r.captureDir = folder_.string();
        return r;
    }
    testing::TempDir dir_;
    testing::LogLines log_;
    std::unique_ptr<AppController> controller_;
    fs::path folder_ = dir_ / "support" / "captures" / "capture";
};

// What lies in the capture folder and which of it the rebuilt recording must name. An absent `mic`
// or `system` means that URL must be absent too.
struct TrackCase {
    const char* name;
    std::vector<std::string> files;
    std::optional<std::string> mic;
    std::optional<std::string> system;
    const char* logLine;  // empty: none
    // The system track's offset kept beside the capture while recording, and the one rebuilt.
    std::optional<double> kept = std::nullopt;
    // Compared only when `system` is set; without a system track the offset must be absent, not 0.
    double offset = 0;
};

// Stitched M4A tracks win over the raw CAFs. The saved offset belongs to the raw system track
// only: with audio.caf and system.caf 2.75 comes back as 2.75, while the stitched pair gets 0
// although 2.75 was saved for that case as well.
TEST_F(RebuildRecording, PrefersTheStitchedTracks) {
    const TrackCase cases[] = {
        {"raw call tracks", {"audio.caf", "system.caf"}, "audio.caf", "system.caf",
         "recovery: reprocessing from audio.caf + system.caf"},
        {"stitched first", {"audio.caf", "system.caf", "meeting-mic.m4a", "meeting-system.m4a"}, "meeting-mic.m4a",
         "meeting-system.m4a", "recovery: reprocessing from meeting-mic.m4a + meeting-system.m4a"},
        {"microphone only", {"audio.caf"}, "audio.caf", std::nullopt, "recovery: reprocessing from audio.caf"},
        {"system audio alone gives no tracks", {"system.caf"}, std::nullopt, std::nullopt, ""},
        {"raw call tracks at the offset measured", {"audio.caf", "system.caf"}, "audio.caf", "system.caf",
         "recovery: reprocessing from audio.caf + system.caf", 2.75, 2.75},
        {"stitched copies begin together", {"audio.caf", "system.caf", "meeting-mic.m4a", "meeting-system.m4a"},
         "meeting-mic.m4a", "meeting-system.m4a", "recovery: reprocessing from meeting-mic.m4a + meeting-system.m4a",
         2.75, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share folder_, so it is emptied first: a stitched pair left from one case
        // would win over the raw tracks of the next.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        for (const auto& file : c.files) makeAudio(folder_ / file);
        if (c.kept) SystemTrackOffset::save(folder_, *c.kept);
        // Counted before the call because the log grows over all the cases, so an earlier
        // "recovery: " line must not be taken for a new one.
        const int lines = log_.count("recovery: ");
        const auto r = row();
        // This file is never made: the recording must carry the URL given, whatever the capture
        // folder holds.
        const auto audio = Url::fileURL(dir_ / "given.m4a");
        const Recording rebuilt = controller_->rebuildRecording(r, audio);
        EXPECT_EQ(rebuilt.audioURL, audio);
        EXPECT_EQ(rebuilt.micAudioURL, c.mic ? std::optional<Url>(Url::fileURL(folder_ / *c.mic)) : std::nullopt);
        EXPECT_EQ(rebuilt.systemAudioURL, c.system ? std::optional<Url>(Url::fileURL(folder_ / *c.system)) : std::nullopt);
        EXPECT_EQ(rebuilt.systemAudioStartOffset, c.system ? std::optional<double>(c.offset) : std::nullopt);
        // True when the first character is not the terminating zero, that is, when the case
        // expects a line.
        if (*c.logLine) {
            EXPECT_EQ(log_.lines().back(), c.logLine);
        } else {
            EXPECT_EQ(log_.count("recovery: "), lines);
        }
    }
}

TEST_F(RebuildRecording, FillsTheFieldsFromTheRow) {
    auto r = row();
    // With no captureDir there are no tracks to find, so what is filled in comes from the row and
    // the URL.
    r.captureDir.reset();
    const Recording first = controller_->rebuildRecording(r, Url::fileURL(dir_ / "a.m4a"));
    const Recording second = controller_->rebuildRecording(r, Url::fileURL(dir_ / "a.m4a"));
    // Each rebuild is a recording of its own, with an ID that is neither the row's nor that of an
    // earlier rebuild.
    EXPECT_NE(first.id, second.id);
    EXPECT_NE(first.id, r.id);
    EXPECT_EQ(first.startedAt, r.recordedAt);
    EXPECT_EQ(first.endedAt, r.endedAt);
    ASSERT_TRUE(first.activeApp);
    EXPECT_EQ(first.activeApp->appName, "Zoom");
    // The row knows the app by name only, so the bundle ID stays absent and the recording's start
    // stands in for the time of capture.
    EXPECT_FALSE(first.activeApp->bundleID);
    EXPECT_EQ(first.activeApp->capturedAt, r.recordedAt);
    // The row's title "Standup" is not carried over.
    EXPECT_FALSE(first.title);
    EXPECT_TRUE(first.windowTitles.empty());
    EXPECT_FALSE(first.isNote);
    EXPECT_FALSE(first.peakLevel);
    EXPECT_FALSE(first.micAudioURL);

    r.endedAt.reset();
    r.activeApp.reset();
    const Date before = Date::now();
    // The row has no end and a.m4a does not exist, so there is no audio length to go by and the
    // end becomes the time of the rebuild.
    const Recording open = controller_->rebuildRecording(r, Url::fileURL(dir_ / "a.m4a"));
    ASSERT_TRUE(open.endedAt);
    EXPECT_GE(open.endedAt->secondsSince1970(), before.secondsSince1970());
    EXPECT_FALSE(open.activeApp);
}

// A recording cut off while capturing has no end in its row; rebuilt minutes later, it ends
// where its audio does, not at the relaunch.
TEST_F(RebuildRecording, ARowWithoutAnEndEndsWhereItsAudioDoes) {
    auto r = row();
    r.endedAt.reset();
    for (const char* name : {"audio.caf", "meeting-mic.m4a"}) {
        SCOPED_TRACE(name);
        makeAudio(folder_ / name);  // 0.3 s
        const Recording rebuilt = controller_->rebuildRecording(r, Url::fileURL(folder_ / name));
        ASSERT_TRUE(rebuilt.durationSeconds());
        // The row's start is a fixed time long past, so an end taken from the clock would miss 0.3
        // s by far. The tolerance allows for M4A audio being stored in whole frames.
        EXPECT_NEAR(*rebuilt.durationSeconds(), 0.3, 0.05);
    }
}

}  // namespace
}  // namespace mirelo
