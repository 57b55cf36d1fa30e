// Recovery at launch: held pieces taken back, a meeting cut off by a quit or relaunch resumed,
// otherwise the oldest interrupted recording with audio processed again; and the quit wait
// that lets a capture being carried forward be handed over first.
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/controller/AppController.h"
#include "core/sessions/CarriedPieces.h"
#include "core/sessions/ResumeDecision.h"
#include "platform/foundation/CountText.h"

namespace mirelo {

namespace fs = std::filesystem;
using platform::foundation::Url;

namespace {

constexpr const char* interruptedText = "interrupted before audio was saved";
constexpr int quitWaitChecks = 40;

bool interrupted(const RecordingRecord& row) {
    return row.status == RecordingRecord::Status::recording || row.status == RecordingRecord::Status::processing;
}

}  // namespace

void AppController::recoverInterrupted() {
    // 1. The pieces a previous run held (those whose microphone file has gone are dropped).
    // Only pieces in capture folders of the captures folder, whatever fragments.json says.
    std::vector<CarriedFragment> held;
    for (const auto& fragment : heldPiecesAtStart()) {
        CarriedFragment piece = CarriedFragment::from(fragment);
        const fs::path mic = piece.micAudioURL.path();
        if (!capturesHold(mic.parent_path(), "relaunch") || !capturesHold(mic, "relaunch")) continue;
        if (piece.systemAudioURL && !capturesHold(piece.systemAudioURL->path(), "relaunch")) {
            piece.systemAudioURL.reset();
            piece.systemAudioStartOffset.reset();
        }
        held.push_back(std::move(piece));
    }
    for (const auto& fragment : held) heldFragmentFolders_.insert(fragment.micAudioURL.path().parent_path().lexically_normal());
    if (!held.empty())
        log("relaunch: picked up " + platform::foundation::countText(static_cast<std::int64_t>(held.size()), "held fragment", "held fragments") +
            " from a previous run");
    // Pieces that were being filed as a recording when the program ended are filed as it now,
    // whatever becomes of the meeting in progress (they stay listed until that is whole).
    std::map<platform::foundation::Uuid, std::vector<CarriedFragment>> beingFiled;
    std::vector<CarriedFragment> live;
    for (auto& piece : held) {
        if (piece.filedAs)
            beingFiled[*piece.filedAs].push_back(std::move(piece));
        else
            live.push_back(std::move(piece));
    }
    carriedFragments_ = std::move(live);
    std::set<platform::foundation::Uuid> filedNow;
    for (auto& [id, pieces] : beingFiled) {
        filedNow.insert(id);
        filedNow.insert(filePieces(std::move(pieces), std::nullopt));
    }
    saveHeldPieces();

    // 2. A fresh marker: the meeting goes on. A stale one is deleted by the check, so its
    // title is read first for held pieces that are filed on their own.
    setDamagedMarkerAside();
    const auto stored = relaunch_.loadMarker();
    if (const auto marker = relaunch_.resumableMarker(now())) {
        resumeAfterRelaunch(*marker);
        return;
    }

    // 3. The rows that never finished, taken before held pieces get a row of their own.
    std::vector<RecordingRecord> rows;
    for (const auto& row : history_.records())
        if (interrupted(row) && !filedNow.count(row.id)) rows.push_back(row);
    if (!carriedFragments_.empty()) fileHeldFragments(stored ? std::optional<std::string>(stored->title) : std::nullopt);
    if (rows.empty()) return;

    // 4-5.
    log("recovery: " +
        platform::foundation::countText(static_cast<std::int64_t>(rows.size()), "interrupted recording", "interrupted recordings") +
        " found at launch");
    std::vector<RecordingRecord> salvageable;
    for (const auto& row : rows) {
        if (row.audioPath && CarriedPieces::usable(*row.audioPath)) {
            salvageable.push_back(row);
            continue;
        }
        markRow(row.id, [](RecordingRecord& current) {
            current.status = RecordingRecord::Status::failed;
            current.errorText = interruptedText;
        });
    }
    if (salvageable.empty()) {
        refreshRecents();
        return;
    }

    // 7-8. The one that started first (the first in history order among equal times); the
    // others keep their status for later launches.
    const RecordingRecord* chosen = &salvageable.front();
    for (const auto& row : salvageable)
        if (row.recordedAt < chosen->recordedAt) chosen = &row;
    if (salvageable.size() > 1)
        log("recovery: " + std::to_string(salvageable.size() - 1) + " more held for a later launch");

    // 9-12.
    const fs::path audio(*chosen->audioPath);
    log("recovery: reprocessing " + chosen->id.string() + " from " + audio.filename().string());
    Recording recording = rebuildRecording(*chosen, Url::fileURL(audio));
    // A row cut off while recording has no end: it gets the one its audio gave the rebuild.
    markRow(chosen->id, [&](RecordingRecord& current) {
        current.status = RecordingRecord::Status::processing;
        if (!current.endedAt) current.endedAt = recording.endedAt;
    });
    runPipeline(std::move(recording), chosen->id, std::nullopt, 0);
    refreshRecents();
}

void AppController::resumeAfterRelaunch(const RelaunchState::Marker& marker) {
    std::vector<RecordingRecord> rows;
    for (const auto& row : history_.records())
        if (row.status == RecordingRecord::Status::recording) rows.push_back(row);

    for (const auto& row : rows) {
        const auto captured = captureFolder(row, "relaunch");
        if (!captured) continue;
        if (const auto piece = CarriedPieces::inCapture(*captured, row.recordedAt)) {
            CarriedFragment fragment = CarriedFragment::from(*piece);
            fragment.title = row.title;
            fragment.activeApp = row.activeApp;
            fragment.isCall = row.isCall;
            auto fragments = carriedFragments_;
            fragments.push_back(std::move(fragment));
            setCarriedFragments(std::move(fragments));
            history_.remove(row.id);
        } else {
            markRow(row.id, [](RecordingRecord& current) {
                current.status = RecordingRecord::Status::failed;
                current.errorText = interruptedText;
            });
        }
    }
    refreshRecents();

    // Whether it goes on is the sound server's to tell (who holds the microphone now). One that
    // does not answer yet (a login after a crash) is asked again for a while; meanwhile nothing
    // is recorded and the pieces stay held.
    if (const auto holders = microphoneHolders()()) {
        decideResume(marker, holders);
        return;
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(options_.resumeAnswerWait).count();
    log("relaunch: the sound server does not answer yet — waiting up to " +
        platform::foundation::countText(seconds, "second", "seconds") + " before taking '" + marker.title + "' up again");
    pendingResume_ = PendingResume{marker, 1};
    const auto interval = std::chrono::duration_cast<std::chrono::milliseconds>(options_.resumeAskInterval);
    QTimer::singleShot(interval, this, [this] { askBeforeResuming(); });
}

std::function<std::optional<MicrophoneHolders>()> AppController::microphoneHolders() const {
    if (options_.microphoneHolders) return options_.microphoneHolders;
    return [watcher = watcher_.get()] { return watcher->holders(); };
}

void AppController::askBeforeResuming() {
    if (!pendingResume_) return;  // something else took the pieces meanwhile (a start by hand)
    workers_.run(microphoneHolders(), [this](WorkerThreads::Outcome<std::optional<MicrophoneHolders>> answer) {
        if (!pendingResume_) return;
        const auto holders = answer.value.value_or(std::nullopt);
        const int asks = ++pendingResume_->asks;
        if (!holders && options_.resumeAskInterval * asks < options_.resumeAnswerWait) {
            const auto interval = std::chrono::duration_cast<std::chrono::milliseconds>(options_.resumeAskInterval);
            QTimer::singleShot(interval, this, [this] { askBeforeResuming(); });
            return;
        }
        const auto marker = pendingResume_->marker;
        decideResume(marker, holders);
    });
}

void AppController::decideResume(const RelaunchState::Marker& marker, const std::optional<MicrophoneHolders>& holders) {
    pendingResume_.reset();
    // A server that answered only now: the watcher connects to it (it gave up at the start).
    if (holders) applyArmState();
    const bool micActive = std::exchange(micActiveWhileDeciding_, false);
    std::vector<RelaunchState::Fragment> pieces;
    for (const auto& piece : carriedFragments_) pieces.push_back(piece.fragment());
    const auto verdict = ResumeDecision::of(marker, pieces, holders);
    if (!verdict.goesOn) {
        endCarriedMeeting(verdict.line, marker.title);
        // What holds the microphone now is a recording of its own.
        if (callDetector_->inCall() && callDetector_->callApp())
            handleCallStarted(*callDetector_->callApp());
        else if (micActive)
            handleMicActivation();
        return;
    }
    if (verdict.call) callDetector_->takeUp(*verdict.call);
    const int count = static_cast<int>(carriedFragments_.size());
    publish(resumedFragmentCount_, count);
    log("relaunch: resuming '" + marker.title + "' with " + platform::foundation::countText(count, "fragment", "fragments") + " carried");
    recordingIsCall_ = marker.isCall;
    startRecording(false, true);
    startedByMicActivity_ = marker.startedByMicActivity;
}

void AppController::prepareForRelaunch(std::function<void()> completion) {
    quitting_ = true;
    MainThread::post(this, [this, completion = std::move(completion)]() mutable {
        quitWaitCheck(1, std::move(completion));
    });
}

void AppController::quitWaitCheck(int check, std::function<void()> completion) {
    // The microphone stop runs on a worker, so a capture just stopped is still being handed
    // over while that work runs, before the state says processing. The line that ends the wait
    // says after how many checks and why, so a quit can be told from its log.
    std::vector<std::string> busy;
    if (recorder_) busy.emplace_back("the recorder still held");
    if (state_ == State::processing()) busy.emplace_back("still processing");
    if (workers_.running() > 0) busy.emplace_back("work still running");
    if (busy.empty()) {
        log("relaunch: quit wait over after " + platform::foundation::countText(check, "check", "checks") +
            " — nothing left to hand over");
        completion();
        return;
    }
    if (check >= quitWaitChecks) {
        std::string why;
        for (const auto& reason : busy) why += (why.empty() ? "" : ", ") + reason;
        log("relaunch: quit wait over after " + platform::foundation::countText(check, "check", "checks") + " — " +
            why + "; quitting anyway");
    }
    // The quit goes on even when the controller has gone meanwhile.
    auto next = [self = QPointer<AppController>(this), check, completion = std::move(completion)]() mutable {
        if (!self || check >= quitWaitChecks)
            completion();
        else
            self->quitWaitCheck(check + 1, std::move(completion));
    };
    if (options_.quitWaitSleep) {
        options_.quitWaitSleep(std::move(next));
        return;
    }
    const auto step = std::chrono::duration_cast<std::chrono::milliseconds>(options_.quitWaitStep);
    QTimer::singleShot(step, Qt::PreciseTimer, std::move(next));
}

}  // namespace mirelo
