// Re-sorting filed notes under the current sorting rules, retrying failed recordings and
// showing the routing settings file.
#include <fcntl.h>
#include <stdio.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "app/controller/AppController.h"
#include "app/controller/detail/FrontAlert.h"
#include "core/config/Locations.h"
#include "core/config/RoutingStore.h"
#include "core/stages/FiledAudio.h"
#include "core/stages/PersistStage.h"
#include "platform/foundation/CountText.h"
#include "platform/foundation/FileIO.h"

namespace mirelo {

namespace fs = std::filesystem;
using platform::foundation::FileIO;
using platform::foundation::Url;
using platform::foundation::Uuid;

namespace {

constexpr const char* audioGone = "cannot retry \u2014 audio no longer available";

// Something stands at the path, a dangling link included.
bool occupied(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// The path with "." and ".." read away, links resolved where they exist, no trailing "/".
fs::path standardized(const fs::path& path) {
    std::error_code error;
    fs::path out = fs::weakly_canonical(path, error);
    if (error) out = path;
    out = out.lexically_normal();
    if (!out.has_filename() && out.has_relative_path()) out = out.parent_path();
    return out;
}

// "name-2.ext" for the second candidate; the first is the name itself.
std::string numbered(const fs::path& name, int number) {
    if (number <= 1) return name.string();
    return name.stem().string() + "-" + std::to_string(number) + name.extension().string();
}

// Moves one file, never over another: a name already taken is an error, and a move to
// another file system copies, then removes the source.
void moveWithoutReplacing(const fs::path& source, const fs::path& target) {
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return;
    const int failure = errno;
    if (failure != EXDEV && failure != EINVAL && failure != ENOSYS)
        throw fs::filesystem_error("cannot move", source, target, std::error_code(failure, std::generic_category()));
    if (failure != EXDEV) {
        // A file system without the no-replace form: check, then rename.
        if (occupied(target))
            throw fs::filesystem_error("cannot move", source, target, std::make_error_code(std::errc::file_exists));
        fs::rename(source, target);
        return;
    }
    fs::copy_file(source, target, fs::copy_options::none);
    std::error_code error;
    if (!fs::remove(source, error) || error) {
        std::error_code ignored;
        fs::remove(target, ignored);
        throw fs::filesystem_error("cannot move", source, target,
                                   error ? error : std::make_error_code(std::errc::operation_not_permitted));
    }
}

// A note filed again under a number names its audio copy by its new name, so the viewer, a
// delete and the next re-sort find it. A note that cannot be rewritten keeps its text.
void renameNamedAudio(const fs::path& note, const std::vector<fs::path>& before, const std::vector<fs::path>& after) {
    try {
        const std::string text = FileIO::read(note);
        const auto named = FiledAudio::audioFileName(text);
        for (std::size_t i = 0; named && i < before.size(); ++i)
            if (before[i].filename() == *named) {
                FileIO::writeAtomically(note, PersistStage::setFrontmatterKey(text, "audio_file", after[i].filename().string()));
                return;
            }
    } catch (const std::exception&) {
    }
}

}  // namespace

std::filesystem::path AppController::knowledgeRoot() const {
    return Locations::expand(config_.destinations.knowledgeRoot, *options_.environment);
}

void AppController::resort(const Uuid& id, std::function<void(bool)> done) {
    resortTelling(id, [done](const std::optional<std::string>& stayed) {
        if (done) done(!stayed);
    });
}

void AppController::resortAndReport(const Uuid& id) {
    const auto row = history_.record(id);
    const std::string title = row ? row->title : std::string();
    const std::optional<std::string> folder = row ? row->destination : std::nullopt;
    resortTelling(id, [title, folder](const std::optional<std::string>& stayed) {
        if (!stayed) return;
        const std::string where = folder && !folder->empty() ? "stays in " + *folder : "stays where it is";
        detail::informInFront("Re-sort complete", "\u201c" + title + "\u201d " + where + ": " + *stayed + ".");
    });
}

void AppController::resortTelling(const Uuid& id, std::function<void(const std::optional<std::string>&)> done) {
    const auto finish = [done](const std::optional<std::string>& stayed) {
        if (done) done(stayed);
    };
    const auto row = history_.record(id);
    std::error_code error;
    if (!row || !row->documentPath || !fs::exists(*row->documentPath, error))
        return finish("it has no note to move");

    const Url note = Url::fileURL(*row->documentPath);
    PipelineContext context;
    context.recording.id = Uuid::random();
    context.recording.audioURL = note;
    context.recording.startedAt = row->recordedAt;
    context.recording.title = row->title;
    context.transcriptURL = note;
    context.scratchDir = note.deletingLastPathComponent();

    refreshRouting();  // a hand edit of routing.json holds for this re-sort
    auto stage = classifyStage(config_, makeChatModel(config_), routing_);
    workers_.run(
        [stage, context]() mutable {
            stage->run(context, {});
            return context;
        },
        [this, before = *row, finish](WorkerThreads::Outcome<PipelineContext> outcome) {
            // A failed classification counts as no decision, and is not logged.
            if (outcome.error || !outcome.value->routing || outcome.value->routing->destination.empty())
                return finish("the sorting rules gave no folder for it");
            finish(fileResorted(before, *outcome.value->routing));
        });
}

std::optional<std::string> AppController::fileResorted(const RecordingRecord& row, const RoutingDecision& decision) {
    const std::string failed = "resort: failed to move " + row.title + " \u2014 ";
    const fs::path root = knowledgeRoot();
    const std::string& destination = decision.destination;
    if (PersistStage::destinationRefusal(root, destination)) {
        log(failed + "destination leaves the knowledge root");
        return "the folder the sorting rules chose (" + destination + ") leaves the knowledge root";
    }
    const fs::path note(*row.documentPath);
    const fs::path target = root / destination;
    if (standardized(note.parent_path()) == standardized(target)) return "the sorting rules still choose that folder";

    // This recording's audio copies move with it, whatever their extension.
    const std::vector<fs::path> audio = audioGoingWith(row, "resort");
    fs::path newNote;
    std::vector<fs::path> newAudio;
    int number = 1;
    try {
        fs::create_directories(target);
        // One number for the note and its audio copies, so they keep their shared names.
        for (;; ++number) {
            newNote = target / numbered(note.filename(), number);
            newAudio.clear();
            for (const fs::path& copy : audio) newAudio.push_back(target / numbered(copy.filename(), number));
            if (!occupied(newNote) && std::none_of(newAudio.begin(), newAudio.end(), occupied)) break;
        }
        moveWithoutReplacing(note, newNote);
    } catch (...) {
        log(failed + describe(std::current_exception()));
        return "moving it failed (" + shortError(std::current_exception()) + ")";
    }
    for (std::size_t moved = 0; moved < audio.size(); ++moved) {
        try {
            moveWithoutReplacing(audio[moved], newAudio[moved]);
        } catch (...) {
            log(failed + describe(std::current_exception()));
            const std::string why = "its audio copy could not be moved (" + shortError(std::current_exception()) + ")";
            // Note and audio stay together: everything goes back, or the row follows the note.
            for (std::size_t back = moved; back-- > 0;) {
                try {
                    moveWithoutReplacing(newAudio[back], audio[back]);
                } catch (...) {
                }
            }
            try {
                moveWithoutReplacing(newNote, note);
            } catch (...) {
                markRow(row.id, [&](RecordingRecord& current) { current.documentPath = newNote.string(); });
                refreshRecents();
            }
            return why;
        }
    }
    if (number > 1) renameNamedAudio(newNote, audio, newAudio);

    // The row's audio follows when it was one of the copies, else it names the first copy moved.
    std::optional<std::string> movedAudio;
    for (std::size_t i = 0; i < audio.size(); ++i)
        if (row.audioPath && fs::path(*row.audioPath) == audio[i]) movedAudio = newAudio[i].string();
    if (!movedAudio && !newAudio.empty()) movedAudio = newAudio.front().string();
    markRow(row.id, [&](RecordingRecord& current) {
        current.documentPath = newNote.string();
        current.audioPath = movedAudio ? movedAudio : row.audioPath;
        current.destination = destination;
    });
    log("resort: " + row.title + " \u2192 " + destination);
    refreshRecents();
    return std::nullopt;
}

struct AppController::ResortBatch {
    std::vector<Uuid> ids;
    std::size_t next = 0;
    int moved = 0;
};

void AppController::resortAll() {
    auto batch = std::make_shared<ResortBatch>();
    for (const auto& row : history_.records())
        if (row.status == RecordingRecord::Status::completed && row.documentPath) batch->ids.push_back(row.id);
    if (batch->ids.empty()) return;
    const std::string count = platform::foundation::countText(static_cast<std::int64_t>(batch->ids.size()),
                                                              "recording", "recordings");
    if (!confirm("Re-sort " + count + "?",
                 "Mirelo will re-run the current sorting rules and move any recordings whose destination changed. "
                 "This moves files within your knowledge vault."))
        return;
    MainThread::post(this, [this, batch] { resortNext(batch); });
}

void AppController::resortNext(std::shared_ptr<ResortBatch> batch) {
    if (batch->next < batch->ids.size()) {
        const Uuid id = batch->ids[batch->next++];
        resort(id, [this, batch](bool moved) {
            if (moved) ++batch->moved;
            resortNext(batch);
        });
        return;
    }
    const std::string moved = std::to_string(batch->moved);
    const std::string count = std::to_string(batch->ids.size());
    log("resort: batch moved " + moved + "/" + count);
    detail::informInFront("Re-sort complete",
                          "Moved " + moved + " of " +
                              platform::foundation::countText(static_cast<std::int64_t>(batch->ids.size()),
                                                              "recording", "recordings") +
                              ".");
}

void AppController::retry(const Uuid& id) {
    const auto row = history_.record(id);
    std::error_code error;
    if (row && row->audioPath && fs::exists(*row->audioPath, error)) {
        log("retry: reprocessing " + id.string());
        markRow(id, [](RecordingRecord& current) {
            current.status = RecordingRecord::Status::processing;
            current.errorText.reset();
        });
        refreshRecents();
        Recording recording = rebuildRecording(*row, Url::fileURL(*row->audioPath));
        runPipeline(std::move(recording), id, std::nullopt, 0);
        return;
    }
    markRow(id, [](RecordingRecord& current) { current.errorText = audioGone; });
    refreshRecents();
}

void AppController::revealRoutingConfig() {
    const RoutingStore store(knowledgeRoot(), [this](std::string line) { log(line); });
    store.loadOrSeed();  // a missing file is written with its defaults first
    workspace().activateFileViewerSelecting({store.fileURL()});
}

}  // namespace mirelo
