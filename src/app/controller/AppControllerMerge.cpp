// Merging recordings: several captures of one meeting become one recording, their audio at its
// real offsets on one timeline, processed afresh; the sources go once the join has worked.
#include <QMessageBox>
#include <QPushButton>

#include <cmath>
#include <cstdint>

#include "app/controller/AppController.h"
#include "core/audio/AudioMixer.h"
#include "core/audio/CallTracks.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/CountText.h"

namespace mirelo {

namespace fs = std::filesystem;
using platform::foundation::Url;
using platform::foundation::Uuid;

namespace {

constexpr const char* joiningStage = "Joining audio";

// Rounds down, so 119 seconds count as 1 minute. The prompt and the log both use it.
std::int64_t wholeMinutes(double seconds) { return static_cast<std::int64_t>(std::floor(seconds / 60)); }

// With the error_code overload a path that can't be examined counts as no file instead of
// throwing.
bool isFile(const std::string& path) {
    std::error_code ignored;
    return fs::is_regular_file(path, ignored);
}

std::string joinedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

}  // namespace

// Builds the plan from the rows as they are in the history now, so calling it again picks up
// changes. Ids without a row are dropped; whether the remaining pieces may be merged is for
// MergePlan::plan to decide.
MergePlan::Outcome AppController::mergePlan(const std::vector<Uuid>& ids) const {
    std::vector<MergePlan::Piece> pieces;
    for (const Uuid& id : ids) {
        const auto row = history_.record(id);
        if (!row) continue;
        MergePlan::Piece piece;
        piece.id = row->id;
        piece.title = row->title;
        piece.startedAt = row->recordedAt;
        piece.endedAt = row->endedAt;
        // A path whose file is gone is left out, so the planner sees a piece without audio rather
        // than a path that can't be read.
        if (row->audioPath && isFile(*row->audioPath)) piece.audioPath = row->audioPath;
        // A merged recording is itself stored as processing, so it counts as busy here until that
        // status changes.
        piece.isBusy =
            row->status == RecordingRecord::Status::recording || row->status == RecordingRecord::Status::processing;
        pieces.push_back(std::move(piece));
    }
    return MergePlan::plan(std::move(pieces));
}

// Shows every blocker when the merge is not allowed, else asks for confirmation. Nothing is
// changed before the user confirms.
void AppController::promptMerge(const std::vector<Uuid>& ids) {
    const MergePlan::Outcome outcome = mergePlan(ids);
    QMessageBox alert;
    if (!outcome.isAllowed()) {
        std::vector<std::string> reasons;
        for (const auto& blocker : outcome.blockers) reasons.push_back(blocker.message());
        alert.setText(QStringLiteral("These can't be merged"));
        alert.setInformativeText(QString::fromStdString(joinedLines(reasons)));
        alert.setDefaultButton(alert.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
        alert.exec();
        return;
    }

    std::vector<std::string> pieces;
    for (const auto& piece : outcome.ordered)
        pieces.push_back("\u2022 " + piece.title + " \u2014 " +
                         platform::foundation::DateFormatter::format(piece.startedAt, "EEE h:mm a"));
    std::string text = joinedLines(pieces) + "\n\nThey will become one recording spanning " +
                       platform::foundation::countText(wholeMinutes(outcome.span()), "minute", "minutes") +
                       ", re-transcribed and re-filed as a single note. The originals move to the Trash.";
    if (!outcome.cautions.empty()) {
        std::vector<std::string> cautions;
        for (const auto& caution : outcome.cautions) cautions.push_back("\u26A0\uFE0E " + caution.message());
        text += "\n\n" + joinedLines(cautions);
    }
    alert.setText(QString::fromStdString("Merge " + std::to_string(outcome.ordered.size()) + " recordings into one?"));
    alert.setInformativeText(QString::fromStdString(text));
    QPushButton* merge = alert.addButton(QStringLiteral("Merge"), QMessageBox::AcceptRole);
    alert.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    alert.setDefaultButton(merge);
    // This prompt comes from the library window the user is working in: it is not raised.
    alert.exec();
    // Cancelling or closing the prompt ends here. The ids are passed on, not the outcome, because
    // mergeRecordings() plans again from the current rows.
    if (alert.clickedButton() == merge) mergeRecordings(ids);
}

// Creates the merged row and its folder, selects it and posts the join to the main thread. The
// sources are only read here; joinMergedAudio() removes them later.
void AppController::mergeRecordings(const std::vector<Uuid>& ids) {
    // The rows may have changed since the prompt.
    MergePlan::Outcome outcome = mergePlan(ids);
    if (!outcome.isAllowed()) {
        // Only the first reason fits here, where the prompt lists them all. An outcome that is not
        // allowed must therefore carry at least one blocker.
        setLastError(outcome.blockers.front().message());
        return;
    }

    const Uuid id = Uuid::random();
    const fs::path folder = supportDir_ / "captures" / id.string();
    std::error_code ignored;
    fs::create_directories(folder, ignored);

    const MergePlan::Piece& first = outcome.ordered.front();
    const auto firstRow = history_.record(first.id);
    RecordingRecord row;
    row.id = id;
    row.title = firstRow ? firstRow->title : "Merged recording";
    row.recordedAt = first.startedAt;
    // The end comes from the last piece in plan order, the start from the first, so gaps between
    // pieces are part of the recording's time.
    row.endedAt = outcome.ordered.back().finishedAt();
    if (firstRow) {
        row.activeApp = firstRow->activeApp;
        row.isCall = firstRow->isCall;
        row.callKey = firstRow->callKey;
        row.namedFromWindow = firstRow->namedFromWindow;
        row.renamedByUser = firstRow->renamedByUser;
    }
    // One call among the pieces makes the whole a call: its other side is transcribed as such,
    // never as part of a room.
    for (const auto& piece : outcome.ordered) {
        const auto source = history_.record(piece.id);
        if (!source) continue;
        // Fills in what the first piece lacks. If the first is no call and has no app, and the
        // second is a call with one, the row becomes a call with the second's app, while title and
        // callKey still come from the first.
        row.isCall = row.isCall || source->isCall;
        if (!row.activeApp) row.activeApp = source->activeApp;
    }
    row.status = RecordingRecord::Status::processing;
    row.captureDir = folder.string();
    // Must be stored before the join is posted, since joinMergedAudio() finds the title by this
    // id.
    history_.upsert(row);
    refreshRecents();
    // What is selected now is the merged recording, not the pieces that go into it.
    setSelectedRecordID(id);

    std::vector<Uuid> sources;
    // Collected before the outcome is moved into the posted call below.
    for (const auto& piece : outcome.ordered) sources.push_back(piece.id);
    MainThread::post(this, [this, id, outcome = std::move(outcome), sources = std::move(sources)]() mutable {
        joinMergedAudio(id, std::move(outcome), std::move(sources));
    });
}

// Places each piece on a common timeline, joins the audio on a worker, then replaces the sources
// with the result and hands it to the pipeline. If the join fails, the sources stay and the new
// row is marked failed.
void AppController::joinMergedAudio(Uuid id, MergePlan::Outcome outcome, std::vector<Uuid> sources) {
    const auto row = history_.record(id);
    const std::string title = row ? row->title : "Merged recording";
    beginProcessingJob(id, title);
    noteProcessingStage(id, joiningStage);

    // Each piece's own tracks where its capture folder still holds them, so that the other
    // side of every call stays a track of its own; else its audio, as the microphone's.
    const platform::foundation::Date origin = outcome.ordered.front().startedAt;
    std::vector<AudioMixer::Placement> micPlacements;
    std::vector<AudioMixer::Placement> systemPlacements;
    for (const auto& piece : outcome.ordered) {
        // Seconds from the first piece's start: pieces begun at 10:00:00 and 10:25:30 are placed
        // at 0 and 1530. This relies on the plan putting the earliest piece first, or offsets
        // would be negative.
        const double at = piece.startedAt.secondsSince(origin);
        const auto source = history_.record(piece.id);
        const auto captured = source ? captureFolder(*source, "merge") : std::nullopt;
        const CallTracks::Found tracks = captured ? CallTracks::inFolder(*captured) : CallTracks::Found{};
        // The folder's tracks are used only if it holds a microphone track. With a system track
        // alone the piece falls back to its own audio file.
        if (tracks.mic) {
            micPlacements.push_back({Url::fileURL(*tracks.mic), at});
            // Both tracks of a piece get the same offset, which keeps the two joined files on one
            // timeline.
            if (tracks.system) systemPlacements.push_back({Url::fileURL(*tracks.system), at});
        } else if (piece.audioPath) {
            micPlacements.push_back({Url::fileURL(*piece.audioPath), at});
        }
    }
    const double span = outcome.span();
    log("merge: joining " + std::to_string(outcome.ordered.size()) + " recordings spanning " +
        std::to_string(wholeMinutes(span)) + "m into one");

    // With a system track the two are the meeting's tracks, named as a stitched meeting's are
    // (where a retry finds them); processing mixes them.
    const fs::path folder = supportDir_ / "captures" / id.string();
    // One piece with a system track is enough to switch names. A call with both tracks plus a
    // plain recording gives two microphone placements and one system placement, written as the two
    // call tracks; without any system track there is just merged.m4a.
    const Url micOutput = Url::fileURL(folder / (systemPlacements.empty() ? "merged.m4a" : CallTracks::micTrackName));
    const Url systemOutput = Url::fileURL(folder / CallTracks::systemTrackName);
    struct Joined {
        std::optional<Url> mic;
        std::optional<Url> system;
    };
    // The worker gets copies of the paths and a log sink, not the controller, so it touches no
    // controller state off the main thread.
    workers_.run(
        [micPlacements = std::move(micPlacements), systemPlacements = std::move(systemPlacements), micOutput,
         systemOutput, toLog = mixerLog()] {
            Joined joined;
            joined.mic = AudioMixer::assemble(micPlacements, micOutput, toLog);
            // Tried only once the microphone track is joined, because a merge without that one is
            // reported as failed anyway.
            if (joined.mic && !systemPlacements.empty())
                joined.system = AudioMixer::assemble(systemPlacements, systemOutput, toLog);
            return joined;
        },
        [this, id, origin, outcome = std::move(outcome), sources = std::move(sources)](
            WorkerThreads::Outcome<Joined> joined) mutable {
            // No value means the worker delivered no result at all, and an empty mic that the join
            // gave no file. Both return before any source is deleted.
            if (!joined.value || !joined.value->mic) {
                log("merge: assembly FAILED \u2014 originals left alone");
                setLastError("Could not join those recordings.");
                markRow(id, [](RecordingRecord& failed) {
                    failed.status = RecordingRecord::Status::failed;
                    failed.errorText = "merge: assembly failed";
                });
                // The job begun above is ended here because this path never reaches runPipeline(),
                // which gets the row's id on success.
                endProcessingJob(id);
                refreshRecents();
                return;
            }
            const Url merged = *joined.value->mic;
            // Has to wait until the join is done, since the placements read the sources' own
            // files. The joined file lies in the new recording's folder.
            for (const Uuid& source : sources) deleteRecording(source, false);
            markRow(id, [&](RecordingRecord& row) { row.audioPath = merged.path().string(); });
            refreshRecents();

            // Read again, as the row may have been renamed or removed while the worker ran.
            const auto row = history_.record(id);
            Recording recording;
            // The Recording gets an id of its own; runPipeline() receives the history row's id
            // separately.
            recording.id = Uuid::random();
            recording.audioURL = merged;
            recording.startedAt = origin;
            recording.endedAt = outcome.ordered.back().finishedAt();
            recording.title = row ? row->title : "Merged recording";
            recording.isNote = false;
            if (row && row->activeApp) recording.activeApp = namedApp(*row->activeApp, origin);
            if (joined.value->system) {
                recording.micAudioURL = merged;
                recording.systemAudioURL = *joined.value->system;
                // Zero because both files were assembled from the same origin: a piece that starts
                // 600 seconds in sits at 600 in each.
                recording.systemAudioStartOffset = 0;
            }
            runPipeline(std::move(recording), id, std::nullopt, 0);
        });
}

}  // namespace mirelo
