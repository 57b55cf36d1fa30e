// Deleting a recording: its filed note and this recording's audio copies beside it go to the
// Trash, its row leaves the history; the capture folder (the local backup) only when asked, and
// only when it lies in the captures folder.
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

#include <system_error>

#include "app/controller/AppController.h"
#include "app/controller/detail/FrontAlert.h"
#include "core/stages/FiledAudio.h"
#include "platform/foundation/Trash.h"

namespace mirelo {

namespace fs = std::filesystem;
using platform::foundation::Trash;
using platform::foundation::Uuid;

namespace {

// Looks at the entry itself and does not follow a link, so a link whose target is gone still
// counts as present. A status that cannot be read for another reason, such as missing rights, is
// not not_found either and counts as present too.
bool present(const fs::path& path) {
    std::error_code ignored;
    return fs::symlink_status(path, ignored).type() != fs::file_type::not_found;
}

// Follows links, unlike present(): a link to a regular file passes, while a folder, a dangling
// link or a failed lookup gives false.
bool isFile(const fs::path& path) {
    std::error_code ignored;
    return fs::is_regular_file(path, ignored);
}

}  // namespace

void AppController::promptDelete(const Uuid& id) {
    const auto row = history_.record(id);
    // A row still being recorded or processed is refused without a word, as is an id the history
    // no longer has.
    if (!row || row->status == RecordingRecord::Status::recording || row->status == RecordingRecord::Status::processing)
        return;

    QMessageBox alert;
    alert.setIcon(QMessageBox::Warning);
    alert.setText(QString::fromStdString("Delete \u201c" + row->title + "\u201d?"));
    alert.setInformativeText(QStringLiteral("The note and its audio move to the Trash, and the row disappears from "
                                            "Mirelo. The local backup is kept unless you also trash it."));
    auto* alsoBackup = new QCheckBox(QStringLiteral("Also trash the local backup"), &alert);
    alsoBackup->setChecked(false);
    alert.setCheckBox(alsoBackup);
    QPushButton* deleteButton = alert.addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
    alert.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    alert.setDefaultButton(deleteButton);
    detail::runInFront(alert);
    // Cancel and closing the dialog both end here, since only a click on Delete matches.
    if (alert.clickedButton() != deleteButton) return;
    // Only the id is handed on: deleteRecording looks the row up again, so a row that went while
    // the dialog was open is simply not found.
    deleteRecording(id, alsoBackup->isChecked());
}

// The row must have a documentPath, which is dereferenced unchecked; deleteRecording tests it
// before calling. Audio the note names but that is not in the returned list is only logged, never
// returned, so the caller does not trash it.
std::vector<fs::path> AppController::audioGoingWith(const RecordingRecord& row, const std::string& area) const {
    const fs::path note = *row.documentPath;
    const std::vector<fs::path> audio = FiledAudio::of(note, row.audioPath);
    for (const fs::path& other : FiledAudio::namedOthers(note, audio))
        log(area + ": left " + other.string() + " where it is \u2014 the note names it, but it is not this recording's audio");
    return audio;
}

// Returns false only when the note is there but cannot be moved to the Trash; then the backup and
// the row are left alone. An unknown id counts as already deleted and gives true.
bool AppController::deleteRecording(const Uuid& id, bool includeBackup) {
    const auto row = history_.record(id);
    if (!row) return true;

    std::vector<std::string> trashed;
    // With no note on disk this whole step is skipped, sibling audio included, and the row still
    // goes.
    if (row->documentPath && isFile(*row->documentPath)) {
        const fs::path note = *row->documentPath;
        const std::vector<fs::path> audio = audioGoingWith(*row, "delete");
        for (const fs::path& sibling : audio) {
            try {
                Trash::trashItem(sibling, *options_.environment, now());
                trashed.push_back(sibling.filename().string());
            } catch (const std::exception&) {
                // Left where it is; the note decides whether the row goes.
            }
        }
        try {
            Trash::trashItem(note, *options_.environment, now());
            trashed.push_back(note.filename().string());
        } catch (...) {
            // The row stays, so the note is still listed and can be dealt with by hand.
            const auto error = std::current_exception();
            log("delete: couldn't move '" + row->title + "' to the Trash \u2014 " + describe(error));
            noticeAbout(id, "Couldn't delete: " + shortError(error));
            refreshRecents();
            return false;
        }
    }
    // Presence is tested before captureFolder, which logs a path outside the captures folder as
    // ignored; a backup that was not asked for or is already gone thus leaves no such line.
    const auto folder = includeBackup && row->captureDir && present(*row->captureDir) ? captureFolder(*row, "delete")
                                                                                       : std::nullopt;
    if (folder) {
        try {
            Trash::trashItem(*folder, *options_.environment, now());
            // A path that ends in a slash has an empty filename: for "captures/abc/" the parent
            // path is "captures/abc", whose filename "abc" is logged.
            const fs::path name = folder->has_filename() ? folder->filename() : folder->parent_path().filename();
            trashed.push_back("backup " + name.string());
        } catch (const std::exception&) {
            // The backup stays; the row goes as asked.
        }
    }
    // Reached only once the note is in the Trash or was not there to move.
    history_.remove(id);
    dropNoticeAbout(id);
    refreshRecents();

    std::string items;
    for (const auto& name : trashed) items += (items.empty() ? "" : ", ") + name;
    if (items.empty()) items = "nothing (files already gone)";
    log("delete: '" + row->title + "' \u2014 trashed " + items + (includeBackup ? "" : "; backup kept"));
    return true;
}

}  // namespace mirelo
