/*
 * Exercises deleting, renaming and confirming through a real AppController, with notes, backups
 * and Trash all inside one temporary folder. The fixture points XDG_DATA_HOME there before it
 * builds the controller, so trashed files can be inspected on disk. Delete tests compare three
 * results: the history row, the files in their old place and in the Trash, and the "delete:" log
 * lines. Prompt tests register an answer first and then open the dialog, because the prompt call
 * returns only after the dialog has been answered. The larger delete tests import audio through
 * the device inbox or build random folder scenes, to show that a recording's own files go and
 * their neighbours stay.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <set>

#include "app/controller/AppController.h"
#include "app/controller/ControllerTestSupport.h"
#include "app/controller/FiledNoteScene.h"
#include "app/controller/LibraryTestSupport.h"
#include "core/inbox/DeviceInbox.h"
#include "platform/foundation/FileIO.h"
#include "support/AudioTools.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/qt/ModalAnswer.h"

namespace mirelo {
namespace {

namespace fs = std::filesystem;
using platform::foundation::Date;
using platform::foundation::FileIO;
using platform::foundation::Uuid;

// A controller on folders of its own, whose Trash is the test's ($XDG_DATA_HOME/Trash).
class RenameDelete : public ::testing::Test {
protected:
    RenameDelete() {
        testing::writeConfig(dir / "config.json", testing::testConfig(dir / "notes", dir / "ctx.json"));
        controller = std::make_unique<AppController>(testing::testOptions(dir.path(), log));
    }

    // Missing parent folders are created first, and the path is returned so that a call can also
    // initialise a variable.
    fs::path write(const fs::path& path, const std::string& text = "x") {
        fs::create_directories(path.parent_path());
        FileIO::write(path, text);
        return path;
    }

    // A completed row with its filed note and backup folder.
    RecordingRecord addRow(const std::string& title = "Weekly sync") {
        RecordingRecord row;
        row.id = Uuid::random();
        row.title = title;
        row.recordedAt = Date::now();
        row.status = RecordingRecord::Status::completed;
        // The note path is fixed whatever the title, so rows from repeated calls share one note
        // file, while their ids and backup folders differ.
        row.documentPath = (dir / "notes" / "work" / "2026-01-05-weekly-sync.md").string();
        row.captureDir = (dir / "support" / "captures" / row.id.string()).string();
        write(*row.documentPath, "---\ntitle: \"Weekly sync\"\n---\n");
        write(fs::path(*row.captureDir) / "audio-archive.m4a");
        controller->history().upsert(row);
        return row;
    }

    // The Trash keeps the moved items under "files" and a record of each one's origin under
    // "info".
    fs::path trashed(const std::string& name) const { return dir / "data" / "Trash" / "files" / name; }
    // Picks the log lines that start with the given text; rfind with position 0 matches at the
    // start of the line and nowhere else.
    std::vector<std::string> lines(const std::string& area) const {
        std::vector<std::string> found;
        for (const auto& line : log.lines())
            if (line.rfind(area, 0) == 0) found.push_back(line);
        return found;
    }

    mirelo::testing::TempDir dir;
    // The order of these members matters: the value uses dir, and the variable must be set before
    // the constructor body builds the controller. Destruction runs in reverse, so the controller
    // goes first.
    mirelo::testing::ScopedEnv data{"XDG_DATA_HOME", (dir / "data").string()};
    testing::LogLines log;
    std::unique_ptr<AppController> controller;
};

// The first four flags set the scene: which audio siblings lie beside the note, whether the note
// is on disk and whether the row names it. An "{id}" in items stands for the row's random id,
// which the table cannot know.
struct DeleteCase {
    std::string name;
    bool m4a;
    bool caf;
    bool note;
    bool documentPath;
    bool includeBackup;
    bool backupExists;
    std::string items;  // after "trashed "
};

// The base fixture is already a ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in Test a second time.
class DeleteTable : public RenameDelete, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteTable, TrashesInOrderAndLogsOneLine) {
    const DeleteCase& c = GetParam();
    RecordingRecord row = addRow();
    const fs::path note = *row.documentPath;
    const fs::path folder = *row.captureDir;
    // Shares the folder and the date prefix with the note but not its full stem, so it would catch
    // a match that is too loose.
    const fs::path other = write(note.parent_path() / "2026-01-05-other.md");
    // replace_extension changes the path it is called on, hence the temporary copy of note.
    if (c.m4a) write(fs::path(note).replace_extension(".m4a"));
    if (c.caf) write(fs::path(note).replace_extension(".caf"));
    // addRow() has created the note and the backup, so a case that lacks them takes them away
    // again.
    if (!c.note) fs::remove(note);
    if (!c.backupExists) fs::remove_all(folder);
    // Upserting under the same id replaces the stored row, which then no longer leads to the note
    // although the file is still there.
    if (!c.documentPath) {
        row.documentPath.reset();
        controller->history().upsert(row);
    }

    EXPECT_TRUE(controller->deleteRecording(row.id, c.includeBackup));
    std::string items = c.items;
    if (const auto at = items.find("{id}"); at != std::string::npos) items.replace(at, 4, row.id.string());

    EXPECT_FALSE(controller->history().record(row.id));
    EXPECT_TRUE(controller->allRecents().empty());
    // The suffix depends on the request alone, not on what was found: "noteGone" logs "nothing
    // (files already gone); backup kept".
    EXPECT_EQ(lines("delete:"), std::vector<std::string>{"delete: 'Weekly sync' \u2014 trashed " + items +
                                                          (c.includeBackup ? "" : "; backup kept")});
    EXPECT_TRUE(fs::exists(other));  // nothing else in the note's folder is touched
    // The note must both exist and be named by the row. In "noteGone" the m4a exists but this is
    // false, so the audio is expected to stay where it is.
    const bool noteGoes = c.note && c.documentPath;
    EXPECT_EQ(fs::exists(trashed("2026-01-05-weekly-sync.md")), noteGoes);
    EXPECT_EQ(fs::exists(trashed("2026-01-05-weekly-sync.m4a")), noteGoes && c.m4a);
    EXPECT_EQ(fs::exists(trashed("2026-01-05-weekly-sync.caf")), noteGoes && c.caf);
    // Siblings are only looked for beside a note that is still there.
    if (c.m4a && !noteGoes) {
        EXPECT_TRUE(fs::exists(fs::path(note).replace_extension(".m4a")));
    }
    EXPECT_EQ(fs::exists(trashed(row.id.string()) / "audio-archive.m4a"), c.includeBackup && c.backupExists);
    EXPECT_EQ(fs::exists(folder), c.backupExists && !c.includeBackup);
}

// Items are listed in the order they are trashed: m4a, caf, note, then backup. The last argument
// turns the case name into the test's name, so names must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteTable,
    ::testing::Values(
        DeleteCase{"siblingsThenNote", true, true, true, true, false, true,
                   "2026-01-05-weekly-sync.m4a, 2026-01-05-weekly-sync.caf, 2026-01-05-weekly-sync.md"},
        DeleteCase{"noteAndBackup", false, false, true, true, true, true, "2026-01-05-weekly-sync.md, backup {id}"},
        DeleteCase{"noteGone", true, false, false, true, false, true, "nothing (files already gone)"},
        DeleteCase{"noNotePathBackupOnly", false, false, true, false, true, true, "backup {id}"},
        DeleteCase{"backupAlreadyGone", false, true, true, true, true, false,
                   "2026-01-05-weekly-sync.caf, 2026-01-05-weekly-sync.md"},
        DeleteCase{"everythingGone", false, false, false, true, true, false, "nothing (files already gone)"}),
    [](const auto& info) { return info.param.name; });

// The folder's name completes the "backup " entries of the table.
TEST_F(RenameDelete, TheBackupEntryNamesTheFolder) {
    const RecordingRecord row = addRow();
    controller->deleteRecording(row.id, true);
    EXPECT_EQ(lines("delete:"), std::vector<std::string>{"delete: 'Weekly sync' \u2014 trashed "
                                                          "2026-01-05-weekly-sync.md, backup " +
                                                          row.id.string()});
    // The info record holds the original location, which is what lets a desktop restore the
    // folder.
    const std::string info =
        FileIO::read(dir / "data" / "Trash" / "info" / (row.id.string() + ".trashinfo"));
    EXPECT_NE(info.find("Path=" + *row.captureDir + "\n"), std::string::npos);
}

TEST_F(RenameDelete, AnUnknownRowDoesNothing) {
    // A row that is not there counts as success, and nothing is logged for it.
    EXPECT_TRUE(controller->deleteRecording(Uuid::random(), true));
    EXPECT_TRUE(lines("delete:").empty());
}

// block receives the note and the data folder that holds the Trash, and makes the move impossible
// in its own way. Cases that rely on file permissions set needsPermissions so that they can be
// skipped for root.
struct BlockedCase {
    std::string name;
    std::function<void(const fs::path& note, const fs::path& data)> block;
    bool needsPermissions;
};

class CannotTrash : public RenameDelete, public ::testing::WithParamInterface<BlockedCase> {};

TEST_P(CannotTrash, TheNoteKeepsItsRowAndTheFailureIsShown) {
    if (GetParam().needsPermissions && ::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    const RecordingRecord row = addRow();
    const fs::path note = *row.documentPath;
    GetParam().block(note, dir / "data");

    EXPECT_FALSE(controller->deleteRecording(row.id, true));
    // Gives the folder its write permission back before the checks, so that the temporary
    // directory can be removed even if an assertion ends the test. For the other case this changes
    // nothing that matters.
    fs::permissions(note.parent_path(), fs::perms::owner_all);

    // Compares the whole row, so a failed delete may not alter a single compared field either.
    EXPECT_EQ(controller->history().record(row.id), row);
    EXPECT_EQ(controller->allRecents().size(), 1u);
    EXPECT_TRUE(fs::exists(note));
    EXPECT_TRUE(fs::exists(*row.captureDir));  // nothing after the note is trashed
    ASSERT_EQ(lines("delete:").size(), 1u);
    // Only the beginning is compared, because the reason after the last colon comes from the
    // system and differs between the two causes.
    EXPECT_EQ(lines("delete:")[0].rfind("delete: couldn't move 'Weekly sync' to the Trash \u2014 Couldn't move " +
                                            note.string() + " to the Trash: ",
                                        0),
              0u)
        << lines("delete:")[0];
    ASSERT_TRUE(controller->lastError());
    EXPECT_EQ(controller->lastError()->rfind("Couldn't delete: Couldn't move " + note.string(), 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, CannotTrash,
    ::testing::Values(BlockedCase{"trashUnusable",
                                  [](const fs::path&, const fs::path& data) {
                                      // With a plain file at that path, the folders "files" and
                                      // "info" cannot be created below it.
                                      fs::create_directories(data);
                                      FileIO::write(data / "Trash", "a file where the Trash belongs");
                                  },
                                  false},
                      BlockedCase{"readOnlyFolder",
                                  [](const fs::path& note, const fs::path&) {
                                      // Without write permission the folder can still be listed
                                      // and entered, but no entry can be moved out of it.
                                      fs::permissions(note.parent_path(),
                                                      fs::perms::owner_read | fs::perms::owner_exec);
                                  },
                                  true}),
    [](const auto& info) { return info.param.name; });

// A recording imported from a real device inbox and filed for real: its audio copy keeps the
// extension the device gave it, and deleting the recording trashes that copy with the note,
// whatever the extension and whether or not the copy shares the note's name.
TEST_F(RenameDelete, DeletingAFiledRecordingTrashesTheAudioCopyWhateverItsExtension) {
    const std::vector<std::string> extensions = {"m4a", "caf", "wav", "aif", "aiff", "mp3", "aac", "flac", "ogg", "opus"};
    // Audio the reader opens whatever the name says, as the import opens every copy.
    testing::AudioTools::synth(dir / "tone.wav", 16000, 1, 1, "sine 440 vol 0.3");
    for (const bool titled : {true, false}) {
        // Runs the whole list of extensions twice, with a title and without one; the second pass
        // also gives the files names such as "Memo.WAV".
        AppConfig config = testing::filingConfig(dir / "filed", titled ? "Budget review" : "");
        config.destinations.deviceInbox = (dir / "device").string();
        controller->setConfig(config);
        for (const std::string& extension : extensions) {
            std::string shown = extension;  // a device may name its files in capitals
            if (!titled) std::transform(shown.begin(), shown.end(), shown.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            const std::string name = "Memo." + shown;
            SCOPED_TRACE(name);
            const DeviceCapture capture = testing::dropIntoInbox(
                dir / "device" / "Inbox", name, [&](const fs::path& audio) { fs::copy_file(dir / "tone.wav", audio); });

            controller->ingest(DeviceInbox::pending(dir / "device"));
            // The import and filing go on after ingest() returns, so the row is read only once the
            // controller is idle.
            ASSERT_TRUE(testing::waitFor([&] { return testing::idle(*controller); }));
            const auto row = controller->history().record(capture.id);
            ASSERT_TRUE(row && row->documentPath) << ::testing::PrintToString(log.lines());
            const fs::path folder = fs::path(*row->documentPath).parent_path();
            std::vector<fs::path> filed;
            for (const auto& entry : fs::directory_iterator(folder)) filed.push_back(entry.path());
            // Exactly two files also proves that the previous recording left nothing behind, and
            // it gives the later is_empty check its meaning.
            ASSERT_EQ(filed.size(), 2u) << "the note and its audio copy";

            ASSERT_TRUE(controller->deleteRecording(capture.id, false));
            for (const fs::path& file : filed) EXPECT_TRUE(fs::exists(trashed(file.filename().string()))) << file;
            EXPECT_TRUE(fs::is_empty(folder));
            EXPECT_TRUE(fs::exists(*row->captureDir)) << "the backup is kept";
            // Emptied after each recording; otherwise a file of the same name from an earlier
            // extension could satisfy the exists() check.
            fs::remove_all(dir / "data" / "Trash");
        }
    }
}

// Whatever the note names, only this recording's audio beside it goes to the Trash with the
// note, and with "Also trash the local backup" only a capture folder inside the captures folder
// (the history file may name any folder: a hand edit, a damaged file); the rest stays, and the
// log says what the note named that stayed and which folder was not taken for a backup.
TEST_F(RenameDelete, OnlyThisRecordingsAudioAndItsOwnCaptureFolderGoToTheTrash) {
    const fs::path captures = dir / "support" / "captures";
    const fs::path music = dir / "Music";
    // The fixed seed makes a failing round repeatable. The scene and the choices below draw from
    // the same generator, so adding or moving a draw changes the rounds that follow.
    std::mt19937 random(33133);
    for (int round = 0; round < 120; ++round) {
        // remove_all deletes a symbolic link without following it, so the links made in captures
        // are cleared on their own.
        for (const fs::path& made : {dir / "notes", captures, music, dir / "support" / "Music", dir / "data" / "Trash"})
            fs::remove_all(made);
        log.clear();
        const Uuid id = Uuid::random();
        const auto scene = testing::filedNoteScene(random, dir / "notes" / "work", captures, dir / "elsewhere", id);
        write(music / "album" / "track.flac", "the user's music");
        write(dir / "support" / "Music" / "mix.wav", "the user's music");
        write(captures / id.string() / "audio.caf", "the backup");

        // The capture folder the history file names, and whether a delete may take it.
        fs::create_directory_symlink(music, captures / "linked");
        fs::create_directory_symlink(music, captures / (id.string() + "-link"));
        // Pairs a folder with whether it may be trashed. The two paths with ".." both resolve to
        // support/Music, one from captures and one from inside the recording's own folder, so
        // comparing the leading text of a path is not enough to tell them apart.
        const std::vector<std::pair<fs::path, bool>> folders = {
            {captures / id.string(), true},  {fs::path((captures / id.string()).string() + "/"), true},
            {captures / (id.string() + "-link"), true},  // the link itself goes, never what it points at
            {music, false},  {captures, false},  {captures / ".." / "Music", false},
            {captures / "linked" / "album", false},  {captures / id.string() / ".." / ".." / "Music", false}};
        // Refers to an element of folders rather than copying it, so the vector has to outlive its
        // use in the round.
        const auto& [folder, mayGo] = folders[random() % folders.size()];
        const bool includeBackup = random() % 2;

        RecordingRecord row;
        row.id = id;
        row.title = "Weekly sync";
        row.recordedAt = Date::now();
        row.status = RecordingRecord::Status::completed;
        row.documentPath = scene.note.string();
        row.audioPath = scene.audioPath;
        row.captureDir = folder.string();
        controller->history().upsert(row);
        SCOPED_TRACE("round " + std::to_string(round) + ": backup " + folder.string() + (includeBackup ? " (ticked)" : "") +
                     ", own audio " + scene.audioPath.value_or("none") + "\n" + scene.text);

        ASSERT_TRUE(controller->deleteRecording(id, includeBackup));
        std::set<std::string> expected{scene.note.filename().string()};
        for (const fs::path& copy : scene.ours) expected.insert(copy.filename().string());
        const bool backupGoes = includeBackup && mayGo;
        // A path written with a trailing slash has an empty filename even after normalising. For
        // ".../captures/<id>/" the name is therefore taken from the parent path, which gives the
        // id.
        const fs::path named = fs::path(folder).lexically_normal();
        const std::string backupName = (named.has_filename() ? named : named.parent_path()).filename().string();
        if (backupGoes) expected.insert(backupName);
        std::set<std::string> inTrash;
        for (const auto& entry : fs::directory_iterator(dir / "data" / "Trash" / "files"))
            inTrash.insert(entry.path().filename().string());
        // Comparing complete sets catches a file that should not have gone as well as one that is
        // missing.
        EXPECT_EQ(inTrash, expected);
        // symlink_status looks at the link itself, so a link whose target does not exist still
        // counts as present.
        for (const fs::path& file : scene.stays) EXPECT_TRUE(fs::exists(fs::symlink_status(file))) << file;
        EXPECT_EQ(FileIO::read(music / "album" / "track.flac"), "the user's music");
        EXPECT_EQ(FileIO::read(dir / "support" / "Music" / "mix.wav"), "the user's music");
        EXPECT_TRUE(fs::is_directory(captures));
        // The backup goes only if the row named the real folder. When the "-link" entry is
        // trashed, backupName ends in "-link" and the audio must still be there.
        EXPECT_EQ(fs::exists(captures / id.string() / "audio.caf"), !(backupGoes && backupName == id.string()));

        std::set<std::string> left;
        // Sets are used because the order in which the lines are logged is not part of the check.
        for (const auto& line : lines("delete: left ")) left.insert(line);
        std::set<std::string> expectedLeft;
        for (const fs::path& other : scene.namedOthers)
            expectedLeft.insert("delete: left " + other.string() +
                                " where it is \u2014 the note names it, but it is not this recording's audio");
        EXPECT_EQ(left, expectedLeft);
        // The refusal is logged only when the backup was asked for; with the box unticked the
        // folder is not reported, wherever it lies.
        EXPECT_EQ(log.contains("delete: ignored " + folder.string() + " \u2014 it lies outside the captures folder"),
                  includeBackup && !mayGo);
    }
}

// Prompts, answered on the offscreen platform.

TEST_F(RenameDelete, ThePromptAsksAndTheTickedBoxTrashesTheBackup) {
    const RecordingRecord row = addRow();
    // The checks sit in a callback, so without this flag the test could not tell directly that the
    // alert had appeared.
    bool shown = false;
    testing::answerNextModal([&](QWidget* modal) {
        auto* alert = qobject_cast<QMessageBox*>(modal);
        // An ASSERT in here leaves only the lambda; the test body carries on after promptDelete().
        ASSERT_TRUE(alert);
        shown = true;
        EXPECT_EQ(alert->icon(), QMessageBox::Warning);
        EXPECT_EQ(alert->text().toStdString(), "Delete \u201cWeekly sync\u201d?");
        EXPECT_EQ(alert->informativeText().toStdString(),
                  "The note and its audio move to the Trash, and the row disappears from Mirelo. The local backup is "
                  "kept unless you also trash it.");
        ASSERT_TRUE(alert->checkBox());
        EXPECT_EQ(alert->checkBox()->text(), "Also trash the local backup");
        EXPECT_FALSE(alert->checkBox()->isChecked());
        ASSERT_EQ(alert->buttons().size(), 2);
        EXPECT_EQ(alert->defaultButton(), testing::alertButton(*alert, "Delete"));
        EXPECT_TRUE(testing::alertButton(*alert, "Cancel"));
        // The box starts unticked, so ticking it is what makes the backup folder appear in the
        // Trash below.
        alert->checkBox()->setChecked(true);
        testing::alertButton(*alert, "Delete")->click();
    });
    controller->promptDelete(row.id);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(controller->history().record(row.id));
    EXPECT_TRUE(fs::exists(trashed(row.id.string())));
}

TEST_F(RenameDelete, CancellingTheDeleteChangesNothing) {
    const RecordingRecord row = addRow();
    testing::answerNextModal([](QWidget* modal) {
        testing::alertButton(*qobject_cast<QMessageBox*>(modal), "Cancel")->click();
    });
    controller->promptDelete(row.id);
    EXPECT_EQ(controller->history().record(row.id), row);
    EXPECT_TRUE(lines("delete:").empty());
}

TEST_F(RenameDelete, RowsStillBusyOrUnknownAreNotOffered) {
    for (const auto status : {RecordingRecord::Status::recording, RecordingRecord::Status::processing}) {
        RecordingRecord row = addRow();
        // addRow() stores the row as completed; the upsert replaces it under the same id with the
        // busy status.
        row.status = status;
        controller->history().upsert(row);
        controller->promptDelete(row.id);  // returns at once: an alert would wait for an answer
        EXPECT_TRUE(controller->history().record(row.id));
    }
    controller->promptDelete(Uuid::random());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// typed is put into the field as it stands, spaces included; renames says whether the row should
// change.
struct RenameCase {
    std::string name;
    std::string typed;
    bool renames;
};

class RenamePrompt : public RenameDelete, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(RenamePrompt, TakesTheTrimmedFieldOnlyWhenItSaysSomethingNew) {
    const RecordingRecord row = addRow();
    // Read before the prompt, so that the last check can show that renaming leaves the file as it
    // was.
    const std::string noteText = FileIO::read(*row.documentPath);
    testing::answerNextModal([&](QWidget* modal) {
        auto* alert = qobject_cast<QMessageBox*>(modal);
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->text(), "Rename recording");
        EXPECT_EQ(alert->informativeText(), "Enter a new title.");
        auto* field = alert->findChild<QLineEdit*>();
        ASSERT_TRUE(field);
        EXPECT_EQ(field->text(), "Weekly sync");
        EXPECT_EQ(field->size(), QSize(288, 24));
        // The field holds the keyboard focus of the alert's window.
        EXPECT_EQ(alert->focusWidget(), field);
        EXPECT_EQ(alert->defaultButton(), testing::alertButton(*alert, "Rename"));
        field->setText(QString::fromStdString(GetParam().typed));
        testing::alertButton(*alert, "Rename")->click();
    });
    controller->promptRename(row.id);

    const auto after = controller->history().record(row.id);
    ASSERT_TRUE(after);
    if (GetParam().renames) {
        // The expected title is written out here, not taken from the case, so another renaming
        // case would have to trim to the same words.
        EXPECT_EQ(after->title, "Monday planning");
        EXPECT_EQ(after->renamedByUser, true);
        EXPECT_EQ(lines("rename:"), std::vector<std::string>{"rename: " + row.id.string() + " \u2192 Monday planning"});
        EXPECT_EQ(controller->allRecents().at(0).title, "Monday planning");
    } else {
        // The whole row is compared, so a title typed again must not mark the row as renamed by
        // the user.
        EXPECT_EQ(*after, row);
        EXPECT_TRUE(lines("rename:").empty());
    }
    // Never a file: the note keeps its name and text.
    EXPECT_EQ(FileIO::read(*row.documentPath), noteText);
}

// After trimming, the first entry gives a new title, the second the present one and the third
// nothing at all.
INSTANTIATE_TEST_SUITE_P(Typed, RenamePrompt,
                         ::testing::Values(RenameCase{"newTitle", "  Monday planning\n", true},
                                           RenameCase{"sameTitle", " Weekly sync ", false},
                                           RenameCase{"blanks", " \t\n ", false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(RenameDelete, RenamingAnUnknownRowStillRefreshesAndLogs) {
    const Uuid unknown = Uuid::random();
    // Calls rename() directly, without the prompt and its checks; the line is logged although no
    // row has this id.
    controller->rename(unknown, "Anything");
    EXPECT_EQ(lines("rename:"), std::vector<std::string>{"rename: " + unknown.string() + " \u2192 Anything"});
}

// button is the label to click, and answer is what confirm() should then return.
struct ConfirmCase {
    std::string name;
    QString button;
    bool answer;
};

class Confirm : public RenameDelete, public ::testing::WithParamInterface<ConfirmCase> {};

TEST_P(Confirm, AnswersTrueOnlyForOK) {
    // Registered before confirm() is called, since that call does not return until a button has
    // been clicked.
    testing::answerNextModal([](QWidget* modal) {
        auto* alert = qobject_cast<QMessageBox*>(modal);
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->text(), "Re-sort 3 notes?");
        EXPECT_EQ(alert->informativeText(), "They may move to other folders.");
        ASSERT_EQ(alert->buttons().size(), 2);
        EXPECT_EQ(alert->defaultButton(), testing::alertButton(*alert, "OK"));
        testing::alertButton(*alert, GetParam().button)->click();
    });
    EXPECT_EQ(controller->confirm("Re-sort 3 notes?", "They may move to other folders."), GetParam().answer);
}

// OK is the default button in both cases, so "cancel" shows that the result follows the click and
// not the default.
INSTANTIATE_TEST_SUITE_P(Buttons, Confirm,
                         ::testing::Values(ConfirmCase{"ok", "OK", true}, ConfirmCase{"cancel", "Cancel", false}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace mirelo
