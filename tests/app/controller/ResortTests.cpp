/*
 * Drives an AppController through re-sorting filed notes, retrying failed recordings and showing
 * the routing file, then checks the files on disk, the history rows, the log lines and the alerts.
 * The fixture gives the controller a temporary knowledge root and a shell script as its sorting
 * rule. A typical test plants files and a history row with filed(), sets the script's reply with
 * answer(), and starts the move with resortNow() or one of the controller calls that show alerts.
 * Moves finish asynchronously, so results are read after a callback, an alert or the end of the
 * work in flight. The reply has to be on disk before the sort starts, because the script reads it
 * when it runs.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>

#include "app/controller/ControllerTestSupport.h"
#include "app/controller/FiledNoteScene.h"
#include "core/config/RoutingStore.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/FixedEnvironment.h"
#include "platform/foundation/Url.h"
#include "support/ArgumentRecorder.h"
#include "support/PrivateBus.h"
#include "support/TempDir.h"
#include "support/qt/FakeFileManager.h"
#include "support/qt/AlertAnswerer.h"

namespace mirelo {
namespace {

namespace fs = std::filesystem;
using platform::foundation::FileIO;
using platform::foundation::Url;
using platform::foundation::Uuid;
using testing::LogLines;
using testing::AlertAnswerer;
using testing::TempDir;

// A controller whose knowledge root sorts by a real routing script: it prints the folder
// written for the recording's title under answers/, and nothing (so the fallback) without one.
class Resorting : public ::testing::Test {
protected:
    Resorting() {
        fs::create_directories(answers_);
        testing::writeConfig(dir_ / "config.json", testing::testConfig(root_, dir_ / "ctx.json"));
        controller_ = std::make_unique<AppController>(testing::testOptions(dir_.path(), log_));
        RoutingConfig routing;
        routing.mode = RoutingConfig::Mode::script;
        ExternalCommand script;
        script.executable = "/bin/sh";
        // The title serves as a file name here, so a test title must not contain a slash. The
        // inner quotes keep a title with a space, such as "Weekly sync", together as one path.
        // With no answer file, cat prints nothing to standard output.
        script.arguments = {"-c", "cat \"$ANSWERS/$MIRELO_TITLE\""};
        script.environment["ANSWERS"] = answers_.string();
        script.timeoutSeconds = 30;
        routing.script = script;
        controller_->setRouting(routing);
    }

    // Calling this again for the same title replaces the earlier reply, which lets one test send a
    // note on to a second folder. The reply may lack a trailing slash: "clients/acme/q3" is stored
    // on the row as "clients/acme/q3/".
    void answer(const std::string& title, const std::string& destination) {
        FileIO::write(answers_ / title, destination + "\n");
    }
    // A completed row whose note (and audio copy, when asked) lies in `folder` of the root.
    RecordingRecord filed(const std::string& title, const std::string& folder, bool withAudio = true,
                          const std::string& name = "standup") {
        // The same string becomes both the path and the row's destination, so callers pass the
        // form the controller stores, "inbox/" with its slash. Otherwise a reply naming the
        // current folder could not be told from a new one by comparing the two.
        fs::create_directories(root_ / folder);
        RecordingRecord row;
        row.id = Uuid::random();
        row.title = title;
        row.recordedAt = platform::foundation::Date::now();
        row.status = RecordingRecord::Status::completed;
        // The file name comes from `name`, not from the title. Two notes with the default name
        // therefore collide when they meet in one folder, which the numbering tests use; tests
        // that file several notes into one folder pass distinct names.
        row.documentPath = (root_ / folder / (name + ".md")).string();
        FileIO::write(*row.documentPath, "---\ntitle: \"" + title + "\"\n---\n\nnote of " + title + "\n");
        if (withAudio) {
            row.audioPath = (root_ / folder / (name + ".m4a")).string();
            FileIO::write(*row.audioPath, "audio of " + title);
        }
        row.destination = folder;
        controller_->history().upsert(row);
        return row;
    }
    // Turns the callback into a return value. The empty optional means "not answered yet", which
    // keeps a real answer of false apart from no answer; a timeout fails the test and also returns
    // false. An id without a row must still get its callback, or the wait would run out.
    bool resortNow(const Uuid& id) {
        std::optional<bool> moved;
        controller_->resort(id, [&](bool result) { moved = result; });
        EXPECT_TRUE(testing::waitFor([&] { return moved.has_value(); }));
        return moved.value_or(false);
    }
    // Dereferences the lookup directly, so the id must still be in the history.
    RecordingRecord row(const Uuid& id) { return *controller_->history().record(id); }
    // Every note folder of the root goes; routing.json stays, since it holds the sorting script
    // (and is read again when it changes).
    void clearNotes() {
        for (const auto& entry : fs::directory_iterator(root_))
            if (entry.path().filename() != ".mirelo") fs::remove_all(entry.path());
    }

    // Declaration order counts: root_ and answers_ are built from dir_, and controller_ comes last
    // so that it is destroyed first, while the log and the directory it was set up with still
    // exist.
    TempDir dir_;
    fs::path root_ = dir_ / "kb";
    fs::path answers_ = dir_ / "answers";
    LogLines log_;
    std::unique_ptr<AppController> controller_;
};

struct ResortCase {
    // Becomes the suffix of the generated test name, so it has to be unique in the table and made
    // of characters googletest accepts there, without spaces or dashes.
    std::string name;
    std::string answer;           // the script's folder, or with `sortingOff` the fallback folder
    bool sortingOff = false;
    // Written with the trailing slash, because it is compared with the row's destination as well
    // as used to build the expected paths.
    std::optional<std::string> movedTo;  // none: the note stays
    // Empty means that no "resort: " line may appear at all; otherwise this text must be logged
    // exactly once.
    std::string logLine;
};

// Each table row runs as its own test and so gets a fresh root, log and controller; routing
// changed by one case cannot reach the next.
class ResortOne : public Resorting, public ::testing::WithParamInterface<ResortCase> {};

TEST_P(ResortOne, MovesNoteAndAudioOnlyIntoANewFolderInsideTheRoot) {
    const ResortCase& c = GetParam();
    fs::create_directories(dir_ / "outside");
    fs::create_directories(root_);
    // Makes root_/link look like a folder inside the root while it resolves to a place outside.
    // The case "link/sub/" needs it: comparing path text alone would accept that destination.
    fs::create_directory_symlink(dir_ / "outside", root_ / "link");
    if (c.sortingOff) {
        // Starts from the current routing and changes two fields, so the rest stays as the fixture
        // set it. With the mode off the folder comes from the fallback, and the answer file
        // written below plays no part.
        RoutingConfig routing = controller_->routing();
        routing.mode = RoutingConfig::Mode::off;
        routing.fallback = c.answer;
        controller_->setRouting(routing);
    }
    const RecordingRecord before = filed("Standup", "inbox/");
    answer("Standup", c.answer);

    EXPECT_EQ(resortNow(before.id), c.movedTo.has_value());
    const RecordingRecord after = row(before.id);
    if (c.movedTo) {
        const fs::path folder = root_ / *c.movedTo;
        EXPECT_EQ(after.documentPath, (folder / "standup.md").string());
        EXPECT_EQ(after.audioPath, (folder / "standup.m4a").string());
        EXPECT_EQ(after.destination, *c.movedTo);
        EXPECT_EQ(FileIO::read(folder / "standup.m4a"), "audio of Standup");
        EXPECT_FALSE(fs::exists(*before.documentPath));
        EXPECT_FALSE(fs::exists(*before.audioPath));
    } else {
        // Compares the whole row, so a refused or needless move may not touch any compared field,
        // not just the paths.
        EXPECT_EQ(after, before);
        EXPECT_TRUE(fs::exists(*before.documentPath));
        EXPECT_TRUE(fs::exists(*before.audioPath));
    }
    // Nothing may have been written through the link. The next check covers "../x": the root is
    // dir_/kb, so that destination would land in dir_/x.
    EXPECT_TRUE(fs::is_empty(dir_ / "outside"));
    EXPECT_FALSE(fs::exists(dir_ / "x"));
    if (c.logLine.empty())
        EXPECT_FALSE(log_.contains("resort: ")) << log_.lines().back();
    else
        EXPECT_EQ(log_.count(c.logLine), 1);
}

// Contains the title "Standup", so it fits the table because the test files its note under that
// title.
const std::string refused = "resort: failed to move Standup \u2014 destination leaves the knowledge root";

// Some rows differ by very little. The reply "inbox" is read as "inbox/", equals the current
// destination and gives neither a move nor a log line. The fallback "./inbox/" names the same
// folder but is refused and logged because of its dot component. "../x" from the script ends in
// the fallback folder mirelo/, while "../x/" as the fallback itself leaves the note where it is.
INSTANTIATE_TEST_SUITE_P(
    Table, ResortOne,
    ::testing::Values(
        ResortCase{"nestedNewFolder", "clients/acme/q3", false, "clients/acme/q3/", "resort: Standup \u2192 clients/acme/q3/"},
        ResortCase{"sameFolder", "inbox", false, std::nullopt, ""},
        ResortCase{"fallbackWithDotComponent", "./inbox/", true, std::nullopt, refused},
        // The classify stage itself refuses these answers and takes the fallback folder.
        ResortCase{"scriptDotDot", "../x", false, "mirelo/", "resort: Standup \u2192 mirelo/"},
        ResortCase{"scriptAbsolute", (std::filesystem::temp_directory_path() / "abs").string(), false, "mirelo/",
                   "resort: Standup \u2192 mirelo/"},
        // A routing file's own fallback is checked before anything moves.
        ResortCase{"fallbackDotDot", "../x/", true, std::nullopt, refused},
        ResortCase{"fallbackAbsolute", "/tmp/", true, std::nullopt, refused},
        ResortCase{"throughALinkOutside", "link/sub/", true, std::nullopt, refused}),
    [](const auto& info) { return info.param.name; });

// "Re-sort now" says so when the note stays where it is, and why; a note that moves needs no word.
TEST_F(Resorting, ReSortNowSaysWhyANoteStaysWhereItIs) {
    struct Case {
        std::optional<std::string> answer;  // the script's folder, or with `sortingOff` the fallback
        bool sortingOff = false;
        std::string said;                   // empty: no alert
    };
    // The case that turns sorting off must stay last: the loop shares one controller and does not
    // restore the mode, so a later case would no longer consult the script.
    const Case cases[] = {
        {"inbox", false, "\u201cStandup\u201d stays in inbox/: the sorting rules still choose that folder."},
        {"team", false, ""},
        {"../x/", true,
         "\u201cStandup\u201d stays in inbox/: the folder the sorting rules chose (../x/) leaves the knowledge root."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.value_or("(nothing)"));
        if (c.sortingOff) {
            RoutingConfig routing = controller_->routing();
            routing.mode = RoutingConfig::Mode::off;
            routing.fallback = *c.answer;
            controller_->setRouting(routing);
        }
        const RecordingRecord before = filed("Standup", "inbox/");
        if (c.answer) answer("Standup", *c.answer);
        // Created before the re-sort starts so that it is there when the alert opens, and anew for
        // each case so that `seen` begins empty.
        AlertAnswerer alerts({"OK"});
        controller_->resortAndReport(before.id);
        ASSERT_TRUE(testing::waitFor([&] { return controller_->workInFlight() == 0; }));
        // The work count reaching zero does not rule out an alert that is still to come. The extra
        // turn of the event loop gives an unwanted one time to show before the silent case is
        // judged.
        testing::spin(std::chrono::milliseconds(50));
        if (c.said.empty()) {
            EXPECT_TRUE(alerts.seen.empty());
            EXPECT_NE(row(before.id).documentPath, before.documentPath);
        } else {
            ASSERT_TRUE(testing::waitFor([&] { return !alerts.seen.empty(); }));
            EXPECT_EQ(alerts.seen[0].text, "Re-sort complete");
            EXPECT_EQ(alerts.seen[0].informative, c.said);
            EXPECT_EQ(row(before.id), before);
        }
        // The row and the folders both go, because the next case files the same title under the
        // same name and the "team" case has left its note behind.
        controller_->history().remove(before.id);
        clearNotes();
    }
}

// Both recordings use the default file name, so team/ already holds standup.md and standup.m4a.
// The arriving pair becomes standup-2.md and standup-2.m4a, and the files already there keep their
// content.
TEST_F(Resorting, ATakenNameIsNumberedForNoteAndAudioAlike) {
    const RecordingRecord other = filed("Other", "team/");
    const RecordingRecord moving = filed("Standup", "inbox/");
    answer("Standup", "team/");
    ASSERT_TRUE(resortNow(moving.id));
    EXPECT_EQ(row(moving.id).documentPath, (root_ / "team" / "standup-2.md").string());
    EXPECT_EQ(row(moving.id).audioPath, (root_ / "team" / "standup-2.m4a").string());
    EXPECT_EQ(FileIO::read(*other.documentPath), "---\ntitle: \"Other\"\n---\n\nnote of Other\n");
    EXPECT_EQ(FileIO::read(*other.audioPath), "audio of Other");
    EXPECT_EQ(row(other.id), other);
}

// The audio copy a note names moves with it whatever its extension, and a note numbered on the
// way names its copy by the copy's new name.
TEST_F(Resorting, TheAudioCopyTheNoteNamesMovesWithItWhateverItsExtension) {
    for (const std::string extension : {"wav", "caf", "mp3", "flac", "ogg", "opus", "aiff", "aac", "m4a"}) {
        for (const bool taken : {false, true}) {
            SCOPED_TRACE(extension + (taken ? " into a taken name" : ""));
            // Without audio, "Other" occupies standup.md alone. The name of the arriving copy is
            // still free, yet it must be numbered too, so that note and copy keep the same stem.
            if (taken) filed("Other", "team/", false);
            RecordingRecord before = filed("Standup", "inbox/", false);
            const std::string audio = "standup." + extension;
            FileIO::write(*before.documentPath, "---\ntitle: \"Standup\"\naudio_file: " + audio + "\n---\n\nnote\n");
            FileIO::write(root_ / "inbox" / audio, "audio of Standup");
            // The row points at a captures path while the copy in inbox/ is known through the
            // note's audio_file line. After the move the row must point at the moved copy instead.
            before.audioPath = (dir_ / "support" / "captures" / "kept.wav").string();
            controller_->history().upsert(before);
            answer("Standup", "team/");

            ASSERT_TRUE(resortNow(before.id));
            const std::string stem = taken ? "standup-2" : "standup";
            const fs::path note = root_ / "team" / (stem + ".md");
            const fs::path copy = root_ / "team" / (stem + "." + extension);
            EXPECT_EQ(row(before.id).documentPath, note.string());
            EXPECT_EQ(row(before.id).audioPath, copy.string());
            EXPECT_EQ(FileIO::read(copy), "audio of Standup");
            // The emptied source folder has to remain: is_empty throws for a path that does not
            // exist.
            EXPECT_TRUE(fs::is_empty(root_ / "inbox"));
            // The line break in the search text makes the name match to its end. With the name
            // taken and the extension wav, the header must read "audio_file: standup-2.wav".
            EXPECT_NE(FileIO::read(note).find("audio_file: " + copy.filename().string() + "\n"), std::string::npos);
            for (const auto& entry : controller_->history().records()) controller_->history().remove(entry.id);
            clearNotes();
        }
    }
}

// Whatever the note names, only this recording's audio moves with it; the rest stays where it
// is, and the log says what the note named that stayed.
TEST_F(Resorting, OnlyThisRecordingsAudioMovesWithTheNote) {
    answer("Weekly sync", "team/");
    // The constant seed gives the same random sequence on each run, so a failing round can be
    // repeated; the trace below prints the round, the audio path and the note's text.
    std::mt19937 random(44133);
    for (int round = 0; round < 60; ++round) {
        // Cleaning at the start gives each round an empty root, so no name is taken and moved
        // files keep their names. The log is cleared as well, since its "left" lines are compared
        // for one round at a time.
        clearNotes();
        fs::remove_all(dir_ / "elsewhere");
        log_.clear();
        const Uuid id = Uuid::random();
        // The scene sorts its files by what must happen to them: `ours` goes along with the note,
        // `stays` must remain in place, and `namedOthers` must be reported in the log.
        const auto scene =
            testing::filedNoteScene(random, root_ / "inbox", dir_ / "support" / "captures", dir_ / "elsewhere", id);
        RecordingRecord before;
        before.id = id;
        before.title = "Weekly sync";
        before.recordedAt = platform::foundation::Date::now();
        before.status = RecordingRecord::Status::completed;
        before.documentPath = scene.note.string();
        before.audioPath = scene.audioPath;
        controller_->history().upsert(before);
        SCOPED_TRACE("round " + std::to_string(round) + ": own audio " + scene.audioPath.value_or("none") + "\n" +
                     scene.text);

        ASSERT_TRUE(resortNow(id));
        // Comparing complete sets of names catches a file that moved without belonging to the
        // recording as well as one that failed to arrive.
        std::set<std::string> moved;
        for (const auto& entry : fs::directory_iterator(root_ / "team")) moved.insert(entry.path().filename().string());
        std::set<std::string> expected{scene.note.filename().string()};
        for (const fs::path& copy : scene.ours) {
            expected.insert(copy.filename().string());
            EXPECT_FALSE(fs::exists(copy)) << copy;
        }
        EXPECT_EQ(moved, expected);
        // symlink_status looks at the entry itself, so a symbolic link counts as present even if
        // its target is missing; a plain exists(file) would follow the link.
        for (const fs::path& file : scene.stays) EXPECT_TRUE(fs::exists(fs::symlink_status(file))) << file;
        EXPECT_EQ(row(id).documentPath, (root_ / "team" / scene.note.filename()).string());

        std::set<std::string> left;
        for (const auto& line : log_.lines())
            if (line.rfind("resort: left ", 0) == 0) left.insert(line);
        // Sets make the order of the log lines irrelevant and let a repeated line count once.
        std::set<std::string> expectedLeft;
        for (const fs::path& other : scene.namedOthers)
            expectedLeft.insert("resort: left " + other.string() +
                                " where it is \u2014 the note names it, but it is not this recording's audio");
        EXPECT_EQ(left, expectedLeft);
        controller_->history().remove(id);
    }
}

// A copy filed under the recording's own audio name (a transcript stage named the note) follows
// the note through re-sorts into taken names, and still goes with it when it is deleted.
TEST_F(Resorting, ACopyUnderTheRecordingsOwnNameStaysWithTheNoteThroughNumberedMoves) {
    // The note is called transcript.md while its audio copy is named after the id, so a shared
    // stem cannot link the two. The link is the file name in the row's audioPath, which equals the
    // name in the note's audio_file line.
    RecordingRecord before = filed("Weekly sync", "inbox/", false, "transcript");
    const std::string own = before.id.string() + ".wav";
    before.audioPath = (dir_ / "support" / "captures" / before.id.string() / own).string();
    controller_->history().upsert(before);
    FileIO::write(*before.documentPath, "---\ntitle: \"Weekly sync\"\naudio_file: \"" + own + "\"\n---\n\nnote\n");
    FileIO::write(root_ / "inbox" / own, "audio of this recording");
    // These two occupy the note's name at both stops, team/transcript.md and
    // archive/transcript-2.md. A further suffix is added to the current name rather than counted
    // up, so the note goes from transcript to transcript-2 to transcript-2-2, and the copy gains
    // the same suffixes although its own name was free.
    const RecordingRecord other = filed("Other", "team/", true, "transcript");
    const RecordingRecord third = filed("Third", "archive/", true, "transcript-2");

    answer("Weekly sync", "team/");
    ASSERT_TRUE(resortNow(before.id));
    EXPECT_EQ(row(before.id).documentPath, (root_ / "team" / "transcript-2.md").string());
    EXPECT_EQ(row(before.id).audioPath, (root_ / "team" / (before.id.string() + "-2.wav")).string());
    answer("Weekly sync", "archive/");
    ASSERT_TRUE(resortNow(before.id));
    const fs::path note = root_ / "archive" / "transcript-2-2.md";
    const fs::path copy = root_ / "archive" / (before.id.string() + "-2-2.wav");
    EXPECT_EQ(row(before.id).documentPath, note.string());
    EXPECT_EQ(FileIO::read(copy), "audio of this recording");

    // Deletion has to find the copy under its twice changed name, and must leave the neighbours
    // that caused the numbering alone.
    ASSERT_TRUE(controller_->deleteRecording(before.id, false));
    EXPECT_FALSE(fs::exists(note));
    EXPECT_FALSE(fs::exists(copy));
    for (const auto& kept : {other, third}) {
        EXPECT_TRUE(fs::exists(*kept.documentPath));
        EXPECT_TRUE(fs::exists(*kept.audioPath));
    }
}

TEST_F(Resorting, ANoteWithoutAudioMovesAloneAndTheRowKeepsItsAudioPath) {
    RecordingRecord before = filed("Standup", "inbox/", false);
    // The note does not mention any audio and none lies beside it, so there is nothing to take
    // along and the row's path must survive the move unchanged.
    before.audioPath = (dir_ / "support" / "captures" / "kept.m4a").string();
    controller_->history().upsert(before);
    answer("Standup", "archive-2024");
    ASSERT_TRUE(resortNow(before.id));
    EXPECT_EQ(row(before.id).documentPath, (root_ / "archive-2024" / "standup.md").string());
    EXPECT_EQ(row(before.id).audioPath, before.audioPath);
}

TEST_F(Resorting, AnAudioCopyThatCannotMoveBringsTheNoteBack) {
    // The note's name fits in the new folder, the longer name of its audio copy (filed under
    // the recording's own audio name) does not: that path would pass the system's limit, so the
    // note can go there and the audio cannot.
    RecordingRecord before = filed("Standup", "inbox/", false);
    // 204 characters with the extension, against 10 for standup.md. That difference is what lets
    // one path fit while the other does not.
    const std::string longName = std::string(200, 'a') + ".wav";
    before.audioPath = (dir_ / "support" / "captures" / "piece" / longName).string();
    controller_->history().upsert(before);
    FileIO::write(*before.documentPath, "---\ntitle: \"Standup\"\naudio_file: " + longName + "\n---\n\nnote\n");
    FileIO::write(root_ / "inbox" / longName, "audio of Standup");
    // Each pass adds 201 characters, until the folder, a slash and the audio name together reach
    // PATH_MAX. That limit counts the terminating zero, so a path of exactly that length is
    // already too long. On Linux, with 4096, the loop ends once the folder path has at least 3891
    // characters. Parts of 200 characters stay below the usual limit of 255 for a single name.
    std::string deep = "deep";
    while ((root_ / deep).string().size() + 1 + longName.size() < PATH_MAX) deep += "/" + std::string(200, 'd');
    // Checks that the last pass did not go too far. If the note's own path were too long as well,
    // the move would fail at the note and the way back would never be tested.
    ASSERT_LT((root_ / deep / "standup.md").string().size(), static_cast<std::size_t>(PATH_MAX));
    answer("Standup", deep);
    EXPECT_FALSE(resortNow(before.id));
    EXPECT_EQ(row(before.id), before);
    EXPECT_TRUE(fs::exists(*before.documentPath));
    EXPECT_TRUE(fs::exists(root_ / "inbox" / longName));
    EXPECT_FALSE(fs::exists(root_ / deep / "standup.md"));
    // The text ends at the dash because the reason after it comes from the failed operation and is
    // not fixed here.
    EXPECT_EQ(log_.count("resort: failed to move Standup \u2014 "), 1);
    EXPECT_FALSE(log_.contains("resort: Standup \u2192"));
}

TEST_F(Resorting, WithoutARowOrANoteNothingHappens) {
    EXPECT_FALSE(resortNow(Uuid::random()));
    const RecordingRecord gone = filed("Gone", "inbox/");
    // The row remains but its note is gone. The re-sort must answer false without creating the
    // chosen folder or logging anything, even though the rules name a new destination.
    fs::remove(*gone.documentPath);
    answer("Gone", "elsewhere");
    EXPECT_FALSE(resortNow(gone.id));
    EXPECT_EQ(row(gone.id), gone);
    EXPECT_FALSE(fs::exists(root_ / "elsewhere"));
    EXPECT_FALSE(log_.contains("resort: "));
}

TEST_F(Resorting, ABatchAsksFirstThenReportsHowManyMoved) {
    const RecordingRecord a = filed("Alpha", "inbox/", true, "alpha");
    const RecordingRecord b = filed("Beta", "inbox/", true, "beta");
    const RecordingRecord c = filed("Gamma", "inbox/", true, "gamma");
    // This row is not completed, so the batch neither counts nor moves it, although its note
    // exists and an answer is waiting. The three others are counted: Alpha moves, Beta is already
    // in the chosen folder, and Gamma has lost its note, which gives "Moved 1 of 3".
    RecordingRecord failed = filed("Failed", "inbox/", true, "failed");
    failed.status = RecordingRecord::Status::failed;
    controller_->history().upsert(failed);
    fs::remove(*c.documentPath);
    answer("Alpha", "projects/alpha");
    answer("Beta", "inbox");
    answer("Failed", "projects/failed");

    // One reply is for the question before the batch and one for the report after it.
    AlertAnswerer answers({"OK", "OK"});
    controller_->resortAll();
    ASSERT_TRUE(testing::waitFor([&] { return answers.seen.size() == 2; }));
    EXPECT_EQ(answers.seen[0].text, "Re-sort 3 recordings?");
    EXPECT_EQ(answers.seen[0].informative,
              "Mirelo will re-run the current sorting rules and move any recordings whose destination changed. "
              "This moves files within your knowledge vault.");
    EXPECT_EQ(answers.seen[1].text, "Re-sort complete");
    EXPECT_EQ(answers.seen[1].informative, "Moved 1 of 3 recordings.");
    EXPECT_EQ(log_.count("resort: batch moved 1/3"), 1);
    EXPECT_EQ(row(a.id).destination, "projects/alpha/");
    EXPECT_EQ(row(b.id), b);
    EXPECT_EQ(row(failed.id), failed);
}

TEST_F(Resorting, ABatchOfOneSpeaksOfOneRecording) {
    const RecordingRecord a = filed("Alpha", "inbox/", true, "alpha");
    answer("Alpha", "projects/alpha");
    AlertAnswerer answers({"OK", "OK"});
    controller_->resortAll();
    ASSERT_TRUE(testing::waitFor([&] { return answers.seen.size() == 2; }));
    EXPECT_EQ(answers.seen[0].text, "Re-sort 1 recording?");
    EXPECT_EQ(answers.seen[1].informative, "Moved 1 of 1 recording.");
    EXPECT_EQ(row(a.id).destination, "projects/alpha/");
}

TEST_F(Resorting, ABatchCancelledOrWithNothingToSortMovesNothing) {
    const RecordingRecord a = filed("Alpha", "inbox/", true, "alpha");
    answer("Alpha", "projects/alpha");
    {
        AlertAnswerer answers({"Cancel"});
        controller_->resortAll();
        // Asserted without waiting, so the question has to be put and answered before resortAll()
        // returns. The pause afterwards leaves time for a report that must not come.
        ASSERT_EQ(answers.seen.size(), 1u);
        EXPECT_EQ(answers.seen[0].text, "Re-sort 1 recording?");
        testing::spin(std::chrono::milliseconds(200));
        EXPECT_EQ(answers.seen.size(), 1u);
    }
    EXPECT_EQ(row(a.id), a);

    // With the history empty there is nothing to ask about, so even the question must not appear.
    controller_->history().remove(a.id);
    AlertAnswerer answers({"OK"});
    controller_->resortAll();
    testing::spin(std::chrono::milliseconds(100));
    EXPECT_TRUE(answers.seen.empty());
    EXPECT_FALSE(log_.contains("resort: "));
}

// Retrying: the kept audio goes through processing again from the start.
TEST_F(Resorting, RetryReprocessesUsableAudio) {
    RecordingRecord failed = filed("Broken", "inbox/");
    failed.status = RecordingRecord::Status::failed;
    failed.errorText = "transcription failed";
    controller_->history().upsert(failed);

    controller_->retry(failed.id);
    // Read directly after the call, before the event loop turns again: retry() must set the new
    // status and drop the old error text before it returns, while the processing itself finishes
    // later.
    EXPECT_EQ(row(failed.id).status, RecordingRecord::Status::processing);
    EXPECT_FALSE(row(failed.id).errorText);
    EXPECT_EQ(log_.count("retry: reprocessing " + failed.id.string()), 1);
    ASSERT_TRUE(testing::waitFor([&] { return row(failed.id).status == RecordingRecord::Status::completed; }));
    // ctx.json is the path the fixture passed to testConfig. Its audioURL must be the file URL of
    // the audio filed beside the note, which shows that the retry worked from the kept audio.
    const auto handed = platform::foundation::Json::parse(FileIO::read(dir_ / "ctx.json"));
    EXPECT_EQ(handed["recording"]["audioURL"], Url::fileURL(*failed.audioPath).absoluteString());
}

TEST_F(Resorting, RetryWithoutAudioSaysSoOnTheRow) {
    RecordingRecord failed = filed("Broken", "inbox/");
    failed.status = RecordingRecord::Status::failed;
    controller_->history().upsert(failed);
    // The row still names the audio path, so the retry has to notice that the file itself is
    // missing.
    fs::remove(*failed.audioPath);
    int changes = 0;
    QObject::connect(controller_.get(), &AppController::changed, [&] { ++changes; });

    controller_->retry(failed.id);
    EXPECT_EQ(row(failed.id).errorText, "cannot retry \u2014 audio no longer available");
    EXPECT_EQ(row(failed.id).status, RecordingRecord::Status::failed);

    const auto rows = controller_->history().records();
    controller_->retry(Uuid::random());  // only the recents are rebuilt
    EXPECT_EQ(controller_->history().records(), rows);
    // A lower bound over both retries, as one call may signal more than once. It matters for the
    // unknown id, where the rows stay equal and the signal is the visible effect.
    EXPECT_GE(changes, 2);
    EXPECT_FALSE(log_.contains("retry: "));
}

// Showing routing.json: seeded first, then shown by the file manager, else its folder opened.
class RevealRouting : public Resorting {
protected:
    // Builds a second controller over the same directory, with its own environment and with a
    // recording program as the opener. Without a bus address the variable is left unset.
    std::unique_ptr<AppController> revealing(const std::optional<std::string>& busAddress) {
        env_.set("PATH", "/usr/bin:/bin");
        if (busAddress) env_.set("DBUS_SESSION_BUS_ADDRESS", *busAddress);
        auto options = testing::testOptions(dir_.path(), log_);
        options.environment = &env_;
        options.opener = opener_.program();
        options.revealTimeout = std::chrono::milliseconds(3000);
        auto controller = std::make_unique<AppController>(std::move(options));
        // The fixture has already stored its routing under this root. Removing the file after
        // construction means that one found later was seeded by revealRoutingConfig().
        fs::remove(RoutingStore(root_).fileURL());
        return controller;
    }
    // Handed to the controller by pointer. As a fixture member it outlives the controllers, which
    // are locals of the tests.
    platform::foundation::FixedEnvironment env_;
    testing::ArgumentRecorder opener_{dir_.path(), "opener"};
};

TEST_F(RevealRouting, TheFileManagerShowsTheSeededFile) {
    // The bus comes first so that it is destroyed last, after the file manager and the controller
    // that use its address.
    testing::PrivateBus bus;
    testing::FakeFileManager fileManager(bus.address());
    auto controller = revealing(bus.address());
    controller->revealRoutingConfig();
    const fs::path file = RoutingStore(root_).fileURL();
    EXPECT_TRUE(fs::exists(file));
    ASSERT_TRUE(testing::waitFor([&] { return !fileManager.calls().empty(); }));
    EXPECT_EQ(fileManager.calls()[0].uris, std::vector<std::string>{Url::fileURL(file).absoluteString()});
    // Gives a mistaken fallback time to start the opener before the test states that it never ran.
    testing::spin(std::chrono::milliseconds(100));
    EXPECT_TRUE(opener_.runs().empty());
}

TEST_F(RevealRouting, WithNoFileManagerOnTheBusItsFolderOpens) {
    // The bus runs but no file manager is started on it, so the request finds nobody to serve it
    // and the opener has to step in. It receives the folder as its single argument, not the file.
    testing::PrivateBus bus;
    auto controller = revealing(bus.address());
    controller->revealRoutingConfig();
    ASSERT_TRUE(testing::waitFor([&] { return !opener_.runs().empty(); }));
    EXPECT_EQ(opener_.runs()[0], std::vector<std::string>{(root_ / ".mirelo").string()});
    EXPECT_TRUE(fs::exists(RoutingStore(root_).fileURL()));
}

}  // namespace
}  // namespace mirelo
