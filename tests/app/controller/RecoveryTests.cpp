// Recovery at launch: held pieces taken back, a fresh marker resuming the meeting, otherwise the
// oldest interrupted recording with audio reprocessed; and the quit wait with nothing busy.
#include "app/controller/KeptCopies.h"
#include "app/controller/LibraryTestSupport.h"
#include "app/controller/StartupFixture.h"
#include "core/audio/SystemTrackOffset.h"
#include "support/AudioTools.h"
#include "support/FileDamage.h"
#include "support/FileSpoilers.h"

#include <cmath>
#include <set>

namespace mirelo {
namespace {

namespace fs = std::filesystem;
using platform::foundation::Date;
using Status = RecordingRecord::Status;

class Recovery : public testing::LaunchFixture {
protected:
    RelaunchState::Fragment fragment(const std::string& name, double minutesAgo) {
        const auto mic = writeBytes(captures() / name / "audio.caf", 4000);
        return {now_.adding(-60 * minutesAgo), mic.string(), std::nullopt, std::nullopt};
    }
    Status status(const RecordingRecord& r) const { return *statusOf(r.id); }
    std::optional<Status> statusOf(const platform::foundation::Uuid& id) const {
        const auto found = history().record(id);
        return found ? std::optional<Status>(found->status) : std::nullopt;
    }
};

TEST_F(Recovery, HeldPiecesWhoseFileIsGoneAreDroppedAndTheRestCarried) {
    const std::vector<RelaunchState::Fragment> saved{fragment("a", 30), fragment("b", 20), fragment("c", 10)};
    fs::remove(saved[1].micAudioPath);
    relaunchFiles().saveFragments(saved);
    marker(60);  // fresh: the meeting goes on, so the pieces stay held

    auto& controller = launch();
    ASSERT_EQ(controller.carriedFragments().size(), 2u);
    EXPECT_EQ(controller.carriedFragments()[0].micAudioURL.path(), fs::path(saved[0].micAudioPath));
    EXPECT_EQ(controller.carriedFragments()[1].micAudioURL.path(), fs::path(saved[2].micAudioPath));
    EXPECT_TRUE(log().contains("relaunch: picked up 2 held fragments from a previous run"));
    EXPECT_EQ(relaunchFiles().loadFragments(), (std::vector<RelaunchState::Fragment>{saved[0], saved[2]}));
    EXPECT_EQ(controller.resumedFragmentCount(), 2);
}

// The program ended while a recording's pieces were being stitched (its stop, or held pieces
// filed on their own): the list still names them, as filed as that recording, whose row may
// still name only its last piece. The next start files them together under that row, whether
// or not a meeting is resumed then; the meeting resumed carries only its own pieces, and the
// row is not processed again on its own.
TEST_F(Recovery, PiecesCutOffWhileBeingFiledAreFiledTogetherAtTheNextStart) {
    for (const bool fresh : {false, true}) {
        SCOPED_TRACE(fresh ? "a meeting resumed as well" : "no meeting to resume");
        fs::remove_all(support());
        freshLog();
        const double base = std::floor(Date::now().secondsSince1970()) - 120;
        auto last = row(Status::processing, Date::fromUnixSeconds(base + 30));
        last.title = "Zoom call";
        last.activeApp = "Zoom";
        last.isCall = true;
        store(last);
        std::vector<RelaunchState::Fragment> listed;
        const auto folderOf = [&](int i) {
            return i == 1 ? fs::path(*last.captureDir) : captures() / platform::foundation::Uuid::random().string();
        };
        for (int i = 0; i < 2; ++i) {
            const fs::path folder = folderOf(i);
            fs::create_directories(folder);
            testing::AudioTools::synth(folder / "audio.caf", 16000, 1, 2, "sine 330 vol 0.3");
            RelaunchState::Fragment piece{Date::fromUnixSeconds(base + 30 * i), (folder / "audio.caf").string()};
            piece.filedAs = last.id.string();
            listed.push_back(piece);
        }
        const auto live = fragment("live", 5);
        if (fresh) listed.push_back(live);
        relaunchFiles().saveFragments(listed);
        if (fresh) marker(60);

        auto& controller = launch();
        EXPECT_TRUE(log().contains("recovery: filing 2 held fragments as a recording of their own"));
        EXPECT_TRUE(log().contains("recovery: stitching 2 fragments"));
        EXPECT_FALSE(log().contains("recovery: reprocessing " + last.id.string()));
        if (fresh) {
            ASSERT_EQ(controller.carriedFragments().size(), 1u);
            EXPECT_EQ(controller.carriedFragments()[0].micAudioURL.path(), fs::path(live.micAudioPath));
            EXPECT_TRUE(log().contains("relaunch: resuming 'Design sync' with 1 fragment carried"));
        }
        // The meeting resumed finds no input here, so what it carries is filed on its own then.
        ASSERT_TRUE(testing::waitFor([&] {
            return controller.workInFlight() == 0 && controller.processingJobs().empty() &&
                   (!fresh || log().contains("recovery: the recording could not go on"));
        }));
        auto rows = controller.history().records();
        if (fresh) {
            ASSERT_EQ(rows.size(), 2u);
            const auto own = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.id != last.id; });
            EXPECT_EQ(own->captureDir, (captures() / "live").string());
            EXPECT_EQ(own->title, "Design sync");
            rows.erase(own);
        }
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].id, last.id);
        EXPECT_EQ(rows[0].title, "Zoom call");
        EXPECT_EQ(rows[0].activeApp, "Zoom");
        EXPECT_TRUE(rows[0].isCall);
        EXPECT_EQ(rows[0].recordedAt, Date::fromUnixSeconds(base));
        ASSERT_TRUE(rows[0].audioPath);
        EXPECT_EQ(fs::path(*rows[0].audioPath).parent_path(), fs::path(*last.captureDir));
        // Filed, the pieces are no longer listed.
        EXPECT_TRUE(relaunchFiles().loadFragments().empty());
        controller_.reset();
    }
}

// A heartbeat at most 600 s old resumes the meeting and leaves the rows alone; an older one is
// deleted and the interrupted rows are recovered.
TEST_F(Recovery, OnlyAFreshMarkerResumes) {
    struct Case {
        double heartbeatAgo;
        bool resumes;
    };
    for (const Case c : {Case{599, true}, Case{601, false}}) {
        SCOPED_TRACE(c.heartbeatAgo);
        fs::remove_all(support());
        const auto waiting = row(Status::processing, now_.adding(-3600));  // no audio
        store(waiting);
        marker(c.heartbeatAgo, "Weekly planning");
        freshLog();

        launch();
        EXPECT_EQ(log().contains("relaunch: resuming 'Weekly planning' with 0 fragments carried"), c.resumes);
        EXPECT_EQ(log().contains("recovery: 1 interrupted recording found at launch"), !c.resumes);
        EXPECT_EQ(status(waiting), c.resumes ? Status::processing : Status::failed);
        EXPECT_EQ(relaunchFiles().loadMarker().has_value(), c.resumes);
        controller_.reset();
    }
}

TEST_F(Recovery, ASmallAudioFileFailsAndTheUsableOneIsReprocessed) {
    const auto small = row(Status::recording, now_.adding(-7200), 500);
    const auto usable = row(Status::recording, now_.adding(-3600), 50000);
    store(small);
    store(usable);

    auto& controller = launch();
    const auto failed = controller.history().record(small.id);
    EXPECT_EQ(failed->status, Status::failed);
    EXPECT_EQ(failed->errorText, "interrupted before audio was saved");
    EXPECT_EQ(controller.history().record(usable.id)->status, Status::processing);
    EXPECT_TRUE(log().contains("recovery: reprocessing " + usable.id.string() + " from audio.caf"));
    EXPECT_FALSE(log().contains("more held for a later launch"));
}

// A row cut off while recording has no end; the one reprocessed at launch gets the end its
// audio gives, not none and not the launch's time.
TEST_F(Recovery, TheReprocessedRowGetsTheEndItsAudioGives) {
    auto cut = row(Status::recording, now_.adding(-3600));
    cut.audioPath = (fs::path(*cut.captureDir) / "audio.wav").string();
    testing::AudioTools::synth(*cut.audioPath, 16000, 1, 12, "sine 440 vol 0.3");
    store(cut);

    auto& controller = launch();
    const auto recovered = controller.history().record(cut.id);
    ASSERT_TRUE(recovered);
    EXPECT_EQ(recovered->status, Status::processing);
    ASSERT_TRUE(recovered->endedAt);
    EXPECT_NEAR(recovered->endedAt->secondsSince(cut.recordedAt), 12.0, 0.05);
}

TEST_F(Recovery, TheEarliestIsReprocessedAndTheOthersWaitForLaterLaunches) {
    const auto nine = row(Status::processing, now_.adding(-3 * 3600), 5000);
    const auto ten = row(Status::recording, now_.adding(-2 * 3600), 5000);
    const auto eleven = row(Status::processing, now_.adding(-1 * 3600), 5000);
    for (const auto& r : {nine, ten, eleven}) store(r);

    launch();
    EXPECT_TRUE(log().contains("recovery: 3 interrupted recordings found at launch"));
    EXPECT_TRUE(log().contains("recovery: 2 more held for a later launch"));
    EXPECT_TRUE(log().contains("recovery: reprocessing " + nine.id.string()));
    EXPECT_EQ(status(ten), Status::recording);
    EXPECT_EQ(status(eleven), Status::processing);

    // The 09:00 run finished before the next launch.
    controller_.reset();
    auto done = history().record(nine.id).value();
    done.status = Status::completed;
    store(done);
    freshLog();
    launch();
    EXPECT_TRUE(log().contains("recovery: 1 more held for a later launch"));
    EXPECT_TRUE(log().contains("recovery: reprocessing " + ten.id.string()));
    EXPECT_EQ(status(nine), Status::completed);
}

TEST_F(Recovery, RowsWithoutAudioFailAndFinishedRowsStayAsTheyAre) {
    auto noPath = row(Status::processing, now_.adding(-600));
    noPath.audioPath.reset();
    const auto completed = row(Status::completed, now_.adding(-1200), 5000);
    store(noPath);
    store(completed);

    auto& controller = launch();
    EXPECT_EQ(controller.history().record(noPath.id)->status, Status::failed);
    EXPECT_EQ(controller.history().record(noPath.id)->errorText, "interrupted before audio was saved");
    EXPECT_EQ(controller.history().record(completed.id), completed);
    EXPECT_TRUE(controller.processingJobs().empty());
    EXPECT_EQ(controller.allRecents().size(), 2u);
}

TEST_F(Recovery, HeldPiecesAtALaunchWithAStaleMarkerBecomeARecordingOfTheirOwn) {
    relaunchFiles().saveFragments({fragment("held", 40)});
    marker(3600, "Board review");

    auto& controller = launch();
    EXPECT_TRUE(log().contains("recovery: filing 1 held fragment as a recording of its own"));
    EXPECT_TRUE(controller.carriedFragments().empty());
    EXPECT_FALSE(fs::exists(relaunchFiles().fragmentsURL()));
    EXPECT_FALSE(fs::exists(relaunchFiles().markerURL()));
    const auto rows = controller.history().records();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].title, "Board review");
    EXPECT_EQ(rows[0].status, Status::processing);
    EXPECT_EQ(rows[0].captureDir, (captures() / "held").string());
    EXPECT_FALSE(log().contains("interrupted recording"));  // its own row is not recovered again
    EXPECT_TRUE(testing::waitFor([&] { return controller.processingJobs().empty() && controller.workInFlight() == 0; }));
}

// fragments.json may name any file (a hand edit, a damaged file): only pieces in capture folders
// of the captures folder are taken back, only their own capture folders become the rows' local
// backups, and a delete that also trashes the backup never reaches anything else.
TEST_F(Recovery, HeldPiecesOutsideTheCapturesFolderAreIgnoredAndNeverTrashed) {
    const fs::path music = dir_ / "Music";
    const auto mic = [&](const fs::path& file) { return writeBytes(file, 4000).string(); };
    const fs::path outsideSystem = writeBytes(music / "system.caf", 4000);
    fs::create_directories(captures());
    fs::create_directory_symlink(music, captures() / "linked");
    std::vector<RelaunchState::Fragment> saved = {
        {now_.adding(-3000), mic(captures() / "first" / "audio.caf"), std::nullopt, std::nullopt},
        {now_.adding(-2400), mic(music / "audio.caf"), std::nullopt, std::nullopt},
        {now_.adding(-2300), mic(captures() / ".." / "Music" / "piece.caf"), std::nullopt, std::nullopt},
        {now_.adding(-2200), (captures() / "linked" / "audio.caf").string(), std::nullopt, std::nullopt},
        {now_.adding(-2100), mic(captures() / "loose.caf"), std::nullopt, std::nullopt},
        {now_.adding(-1800), mic(captures() / "last" / "audio.caf"), outsideSystem.string(), 0.0},
    };
    relaunchFiles().saveFragments(saved);
    marker(3600, "Board review");

    auto& controller = launch();
    ASSERT_TRUE(testing::waitFor([&] { return testing::idle(controller); }));
    for (const fs::path& ignored : {music, support() / "Music", captures() / "linked" / "audio.caf", captures()})
        EXPECT_TRUE(log().contains("relaunch: ignored " + ignored.string() + " \u2014 it lies outside the captures folder"))
            << ignored;
    EXPECT_TRUE(log().contains("relaunch: ignored " + outsideSystem.string() + " \u2014 it lies outside the captures folder"));
    EXPECT_TRUE(log().contains("recovery: filing 2 held fragments as a recording of their own"));

    std::set<std::string> folders;
    for (const auto& row : controller.history().records()) {
        ASSERT_TRUE(row.captureDir);
        folders.insert(*row.captureDir);
        EXPECT_TRUE(controller.deleteRecording(row.id, true));
    }
    EXPECT_EQ(folders, (std::set<std::string>{(captures() / "first").string(), (captures() / "last").string()}));
    std::set<std::string> trashed;
    for (const auto& entry : fs::directory_iterator(dir_ / "xdg-data" / "Trash" / "files"))
        trashed.insert(entry.path().filename().string());
    EXPECT_TRUE(trashed.count("first") && trashed.count("last")) << ::testing::PrintToString(trashed);
    for (const fs::path& kept : {music / "audio.caf", support() / "Music" / "piece.caf", outsideSystem, captures() / "loose.caf"})
        EXPECT_TRUE(fs::exists(kept)) << kept;
    EXPECT_TRUE(fs::is_symlink(captures() / "linked"));
}

using testing::copiesOf;

// A damaged fragments.json (each form of damage) loses no piece: it is kept aside, the user is
// told once, and every piece on disk is filed: carried into the meeting that goes on when the
// marker is fresh, else filed as a recording of its own. A folder a row accounts for, or one
// without usable audio, is left alone.
TEST_F(Recovery, ADamagedHeldPiecesListIsKeptAsideAndEveryPieceOnDiskFiled) {
    testing::FileDamage damage(6602, testing::FileSpoilers::relaunch);
    for (int round = 0; round < 10; ++round) {
        fs::remove_all(support());
        freshLog();
        const bool fresh = round % 2 == 0;
        // Pieces of one meeting held a little while ago, each file last written where its
        // piece ended.
        std::vector<RelaunchState::Fragment> pieces;
        const int count = 2 + round % 3;
        const double base = std::floor(Date::now().secondsSince1970()) - 120;
        for (int i = 0; i < count; ++i) {
            const fs::path folder = captures() / platform::foundation::Uuid::random().string();
            fs::create_directories(folder);
            testing::AudioTools::synth(folder / "audio.caf", 16000, 1, 1 + i, "sine 330 vol 0.3");
            fs::last_write_time(folder / "audio.caf",
                                std::chrono::file_clock::from_sys(std::chrono::sys_seconds(
                                    std::chrono::seconds(static_cast<long long>(base + 20 * i + 1 + i)))));
            RelaunchState::Fragment piece{Date::fromUnixSeconds(base + 20 * i), (folder / "audio.caf").string()};
            if (i == 0) {
                testing::AudioTools::synth(folder / "system.caf", 16000, 1, 1, "sine 550 vol 0.3");
                piece.systemAudioPath = (folder / "system.caf").string();
                piece.systemAudioStartOffset = 0.5;
            }
            pieces.push_back(piece);
        }
        const auto filed = row(Status::completed, now_.adding(-7200), 5000);
        store(filed);
        writeBytes(captures() / "tiny" / "audio.caf", 800);
        // An entry naming audio outside the captures folder is no piece of a damaged list.
        auto listed = pieces;
        listed.push_back({pieces.back().startedAt, writeBytes(dir_ / "elsewhere" / "audio.caf", 5000).string()});
        relaunchFiles().saveFragments(listed);
        const auto form = damage.of(platform::foundation::FileIO::read(relaunchFiles().fragmentsURL()),
                                    testing::FileDamage::allKinds[round % 5]);
        SCOPED_TRACE("round " + std::to_string(round) + (fresh ? ", fresh marker: " : ", stale marker: ") +
                     form.describe());
        platform::foundation::FileIO::write(relaunchFiles().fragmentsURL(), form.bytes);
        marker(fresh ? 60 : 3600);

        auto& controller = launch();
        ASSERT_TRUE(controller.lastError());
        EXPECT_NE(controller.lastError()->find("The list of held pieces fragments.json could not be read ("),
                  std::string::npos)
            << *controller.lastError();
        EXPECT_NE(controller.lastError()->find(std::to_string(count) + " pieces of the recording cut off then were found"),
                  std::string::npos)
            << *controller.lastError();
        EXPECT_EQ(log().count("relaunch: fragments.json could not be read ("), 1);
        testing::expectOneNewCopy(relaunchFiles().fragmentsURL(), {}, form.bytes);
        EXPECT_TRUE(log().contains("relaunch: picked up " + std::to_string(count) + " held fragments"));

        std::set<std::string> expected;
        for (const auto& piece : pieces) expected.insert(piece.micAudioPath);
        if (fresh) {
            std::set<std::string> carried;
            for (const auto& piece : controller.carriedFragments()) carried.insert(piece.micAudioURL.path().string());
            EXPECT_EQ(carried, expected);
            EXPECT_TRUE(log().contains("relaunch: resuming 'Design sync' with " + std::to_string(count) +
                                       " fragments carried"));
        } else {
            EXPECT_TRUE(log().contains("recovery: filing " + std::to_string(count) +
                                       " held fragments as a recording of their own"));
            EXPECT_TRUE(log().contains("recovery: stitching " + std::to_string(count) + " fragments"));
            EXPECT_TRUE(controller.carriedFragments().empty());
            ASSERT_TRUE(testing::waitFor([&] { return controller.processingJobs().empty() && controller.workInFlight() == 0; }));
            const auto rows = controller.history().records();
            ASSERT_EQ(rows.size(), 2u);
            const auto meeting = rows[0].id == filed.id ? rows[1] : rows[0];
            ASSERT_TRUE(meeting.captureDir);
            EXPECT_TRUE(expected.count((fs::path(*meeting.captureDir) / "audio.caf").string())) << *meeting.captureDir;
        }
        EXPECT_EQ(controller.history().record(filed.id), filed);
        EXPECT_TRUE(fs::exists(*filed.audioPath));

        // The next start has nothing more to say about it.
        freshLog();
        controller_.reset();
        auto& again = launch();
        EXPECT_FALSE(log().contains("fragments.json could not be read"));
        if (again.lastError()) {
            EXPECT_EQ(again.lastError()->find("held pieces"), std::string::npos) << *again.lastError();
        }
        EXPECT_EQ(copiesOf(relaunchFiles().fragmentsURL()).size(), 1u);
        controller_.reset();
    }
}

// A damaged relaunch.json (each form of damage) is kept aside and said once; its recording is
// not resumed, and what was recorded of it is filed: the held piece as a recording of its own,
// the capture cut off by its row.
TEST_F(Recovery, ADamagedMarkerIsKeptAsideAndItsRecordingFiledInsteadOfResumed) {
    testing::FileDamage damage(8135, testing::FileSpoilers::relaunch);
    for (int round = 0; round < 10; ++round) {
        fs::remove_all(support());
        freshLog();
        relaunchFiles().saveFragments({fragment("held", 40)});
        const auto cut = row(Status::recording, now_.adding(-300), 50000);
        store(cut);
        marker(60);
        const auto form = damage.of(platform::foundation::FileIO::read(relaunchFiles().markerURL()),
                                    testing::FileDamage::allKinds[round % 5]);
        SCOPED_TRACE("round " + std::to_string(round) + ": " + form.describe());
        platform::foundation::FileIO::write(relaunchFiles().markerURL(), form.bytes);

        auto& controller = launch();
        ASSERT_TRUE(controller.lastError());
        EXPECT_NE(controller.lastError()->find("The relaunch marker relaunch.json could not be read ("),
                  std::string::npos)
            << *controller.lastError();
        EXPECT_EQ(log().count("relaunch: relaunch.json could not be read ("), 1);
        testing::expectOneNewCopy(relaunchFiles().markerURL(), {}, form.bytes);
        EXPECT_FALSE(fs::exists(relaunchFiles().markerURL()));
        EXPECT_FALSE(log().contains("relaunch: resuming"));
        EXPECT_TRUE(log().contains("recovery: filing 1 held fragment as a recording of its own"));
        EXPECT_TRUE(log().contains("recovery: reprocessing " + cut.id.string() + " from audio.caf"));
        EXPECT_TRUE(testing::waitFor([&] { return controller.processingJobs().empty() && controller.workInFlight() == 0; }));
        controller_.reset();
    }
}

class Resume : public Recovery {};

// A capture cut off while recording carries its microphone file when it holds more than
// 1000 bytes; otherwise its row fails. A resumed recording that cannot record (no input here)
// files what it carries.
TEST_F(Resume, OnlyMicrophoneFilesAbove1000BytesAreCarried) {
    const auto exact = row(Status::recording, now_.adding(-1200), 1000);
    const auto above = row(Status::recording, now_.adding(-2400), 1001);
    store(exact);
    store(above);
    marker(30, "Standup");

    auto& controller = launch();
    EXPECT_EQ(controller.history().record(exact.id)->status, Status::failed);
    EXPECT_EQ(controller.history().record(exact.id)->errorText, "interrupted before audio was saved");
    EXPECT_FALSE(controller.history().record(above.id));
    ASSERT_EQ(controller.carriedFragments().size(), 1u);
    const auto& carried = controller.carriedFragments()[0];
    EXPECT_EQ(carried.startedAt, above.recordedAt);
    EXPECT_EQ(carried.micAudioURL.path(), fs::path(*above.captureDir) / "audio.caf");
    EXPECT_FALSE(carried.systemAudioURL);
    EXPECT_FALSE(carried.systemAudioStartOffset);
    EXPECT_EQ(controller.resumedFragmentCount(), 1);
    EXPECT_EQ(relaunchFiles().loadFragments().size(), 1u);
    EXPECT_TRUE(log().contains("relaunch: resuming 'Standup' with 1 fragment carried"));
    // The continuing capture is started (and here finds no input): a continuing start keeps
    // them until it gives up, then they are filed, never left held for some later start.
    EXPECT_TRUE(testing::waitFor([&] { return log().contains("startRecording: no input device"); }));
    EXPECT_TRUE(log().contains("recovery: the recording could not go on \u2014 filing the 1 fragment of 'Standup', "
                               "recording nothing more"));
    EXPECT_TRUE(log().contains("recovery: filing 1 held fragment as a recording of its own"));
    EXPECT_TRUE(controller.carriedFragments().empty());
    ASSERT_TRUE(controller.history().record(above.id));
    EXPECT_EQ(controller.history().record(above.id)->title, above.title);
    EXPECT_TRUE(testing::waitFor([&] { return controller.processingJobs().empty() && controller.workInFlight() == 0; }));
}

TEST_F(Resume, TwoUsableRowsAreCarriedNewestFirstWithTheirSystemTrack) {
    const auto older = row(Status::recording, now_.adding(-2400), 4000);
    const auto newer = row(Status::recording, now_.adding(-1200), 4000);
    writeBytes(fs::path(*newer.captureDir) / "system.caf", 4000);
    auto noFolder = row(Status::recording, now_.adding(-600), 4000);
    noFolder.captureDir.reset();
    const auto processing = row(Status::processing, now_.adding(-3600), 4000);
    for (const auto& r : {older, newer, noFolder, processing}) store(r);
    marker(10);

    auto& controller = launch();
    ASSERT_EQ(controller.carriedFragments().size(), 2u);
    EXPECT_EQ(controller.carriedFragments()[0].startedAt, newer.recordedAt);
    EXPECT_EQ(controller.carriedFragments()[0].systemAudioURL->path(), fs::path(*newer.captureDir) / "system.caf");
    EXPECT_EQ(controller.carriedFragments()[0].systemAudioStartOffset, 0.0);
    EXPECT_EQ(controller.carriedFragments()[1].startedAt, older.recordedAt);
    EXPECT_EQ(controller.history().record(noFolder.id), noFolder);      // left unchanged
    EXPECT_EQ(controller.history().record(processing.id), processing);  // not the resume's business
    EXPECT_EQ(controller.resumedFragmentCount(), 2);
}

// A system file too small to hold audio (empty, or no more than 1000 bytes) is no side of the
// carried piece, as it is none of a piece found again: the piece goes on with its microphone.
TEST_F(Resume, ASystemFileTooSmallToHoldAudioIsNotCarried) {
    for (const std::size_t bytes : {std::size_t{0}, std::size_t{1000}, std::size_t{1001}}) {
        SCOPED_TRACE(std::to_string(bytes) + " bytes");
        fs::remove_all(support());
        const auto cut = row(Status::recording, now_.adding(-1200), 4000);
        writeBytes(fs::path(*cut.captureDir) / "system.caf", bytes);
        store(cut);
        marker(10);

        auto& controller = launch();
        ASSERT_EQ(controller.carriedFragments().size(), 1u);
        const auto& carried = controller.carriedFragments()[0];
        EXPECT_EQ(carried.systemAudioURL.has_value(), bytes > 1000);
        EXPECT_EQ(carried.systemAudioStartOffset.has_value(), bytes > 1000);
        ASSERT_EQ(relaunchFiles().loadFragments().size(), 1u);
        EXPECT_EQ(relaunchFiles().loadFragments()[0].systemAudioPath.has_value(), bytes > 1000);
        controller_.reset();
    }
}

// A capture cut off with its other side carries that side where it was measured to begin
// while recording.
TEST_F(Resume, ASystemTrackIsCarriedAtTheOffsetMeasuredWhileRecording) {
    const auto cut = row(Status::recording, now_.adding(-1200), 4000);
    writeBytes(fs::path(*cut.captureDir) / "system.caf", 4000);
    SystemTrackOffset::save(*cut.captureDir, 1.375);
    store(cut);
    marker(10);

    auto& controller = launch();
    ASSERT_EQ(controller.carriedFragments().size(), 1u);
    EXPECT_EQ(controller.carriedFragments()[0].systemAudioStartOffset, 1.375);
    EXPECT_EQ(relaunchFiles().loadFragments().front().systemAudioStartOffset, 1.375);
}

// A sound server that does not answer at the start (a login after a crash) is asked again for a
// while: nothing is recorded meanwhile, and the recording cut off goes on only once it answers.
// One that never answers within the wait is filed as what it was, and nothing more is recorded;
// a recording started by hand meanwhile files the pieces first, and the answer that comes later
// changes nothing.
TEST_F(Resume, WaitsForTheSoundServerAndGoesOnOnlyOnceItAnswers) {
    struct Case {
        const char* name;
        std::optional<int> answersAt;  // the ask the server first answers; none: never
        bool startByHandWhileWaiting;
    };
    for (const Case c : {Case{"answers at the third ask", 3, false}, Case{"never answers", std::nullopt, false},
                         Case{"a start by hand while it waits", 6, true}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(support());
        freshLog();
        const auto cut = row(Status::recording, now_.adding(-1200), 4000);
        store(cut);
        marker(30, "Design sync");
        auto options = this->options();
        options.resumeAnswerWait = std::chrono::milliseconds(400);
        options.resumeAskInterval = std::chrono::milliseconds(20);
        auto asks = std::make_shared<std::atomic<int>>(0);
        options.microphoneHolders = [asks, at = c.answersAt]() -> std::optional<MicrophoneHolders> {
            if (!at || ++*asks < *at) return std::nullopt;
            return MicrophoneHolders{};
        };

        auto& controller = launch(options);
        EXPECT_TRUE(log().contains("relaunch: the sound server does not answer yet \u2014 waiting up to "));
        EXPECT_TRUE(log().contains(" before taking 'Design sync' up again"));
        EXPECT_FALSE(log().contains("relaunch: resuming"));
        EXPECT_FALSE(controller.recorder());
        ASSERT_EQ(controller.carriedFragments().size(), 1u);  // held meanwhile
        if (c.startByHandWhileWaiting) {
            controller.startRecording(false, false);
            EXPECT_TRUE(log().contains("recovery: filing 1 held fragment as a recording of its own"));
            ASSERT_TRUE(testing::waitFor([&] { return testing::idle(controller); }));
            testing::spin(std::chrono::milliseconds(600));  // past the wait and the answer
            EXPECT_FALSE(log().contains("relaunch: resuming"));
            EXPECT_FALSE(log().contains("relaunch: the sound server did not answer"));
        } else if (c.answersAt) {
            ASSERT_TRUE(testing::waitFor([&] { return log().contains("relaunch: resuming 'Design sync' with 1 fragment carried"); }));
            EXPECT_EQ(*asks, *c.answersAt);
            EXPECT_FALSE(log().contains("relaunch: the sound server did not answer"));
        } else {
            ASSERT_TRUE(testing::waitFor([&] {
                return log().contains("relaunch: the sound server did not answer \u2014 filing the 1 fragment of "
                                      "'Design sync', recording nothing more");
            }));
            EXPECT_TRUE(log().contains("recovery: filing 1 held fragment as a recording of its own"));
            EXPECT_FALSE(log().contains("startRecording:"));
            EXPECT_FALSE(log().contains("relaunch: resuming"));
            EXPECT_FALSE(relaunchFiles().loadMarker());
            EXPECT_TRUE(controller.carriedFragments().empty());
            ASSERT_TRUE(controller.history().record(cut.id));
            EXPECT_EQ(controller.history().record(cut.id)->title, cut.title);
        }
        ASSERT_TRUE(testing::waitFor([&] { return testing::idle(controller) && controller.carriedFragments().empty(); }));
        // Every piece filed once: the capture cut off is one row, whatever became of it.
        EXPECT_EQ(log().count("recovery: filing 1 held fragment"), 1);
        controller_.reset();
    }
}

TEST_F(Resume, TheQuitWaitWithNothingBusyEndsAtOnce) {
    auto options = this->options();
    int sleeps = 0;
    options.quitWaitSleep = [&](std::function<void()> next) {
        ++sleeps;
        next();
    };
    auto& controller = launch(options);
    // The launch's own background work (the quiet update check and the like) ends first.
    ASSERT_TRUE(testing::waitFor([&] { return controller.workInFlight() == 0; }));
    int completions = 0;
    controller.prepareForRelaunch([&] { ++completions; });
    EXPECT_EQ(completions, 0);  // the wait runs in a task of its own
    controller.poseForCapture(AppController::CapturePose::recording);  // recording alone is not busy
    EXPECT_TRUE(testing::waitFor([&] { return completions > 0; }));
    testing::spin(std::chrono::milliseconds(20));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(sleeps, 0);
    EXPECT_TRUE(log().contains("relaunch: quit wait over after 1 check \u2014 nothing left to hand over"));
}

}  // namespace
}  // namespace mirelo
