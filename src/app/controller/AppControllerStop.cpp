// Recording stop: the microphone yields the recording, the system track is added, a carrying
// stop holds the piece, a final stop stitches the held pieces, mixes a call and hands over.
#include <algorithm>
#include <cmath>

#include "app/controller/AppController.h"
#include "app/menubar/DeadAirPanel.h"
#include "core/audio/AudioLevel.h"
#include "core/audio/AudioMixer.h"
#include "core/audio/AudioPeak.h"
#include "core/audio/CallTracks.h"
#include "core/audio/SystemTrackOffset.h"
#include "engine/support/Log.h"
#include "platform/foundation/CountText.h"

namespace mirelo {

using platform::foundation::Date;
using platform::foundation::Url;
using platform::foundation::Uuid;

namespace {

std::string appControllerStopWholeSeconds(double seconds) {
    return std::to_string(static_cast<long long>(std::trunc(std::max(0.0, seconds))));
}

constexpr const char* stitchFailedText = "stitching failed: this piece could not be joined to the rest of the meeting";

}  // namespace

// One stopped piece on its way to being held or processed.
struct AppController::HandOff {
    std::shared_ptr<Recorder> recorder;  // stopped; what the system track is lined up against
    std::shared_ptr<SystemAudioCapturer> capturer;
    Recording recording;
    bool carryForward = false;
    std::optional<Uuid> recordID;
    bool silent = false;
    std::optional<Url> systemFile;  // what the system-audio stop yielded
    // The meeting's held pieces, taken at its final stop: a recording that starts right after
    // (the next call) begins a meeting of its own and never files them apart.
    std::vector<CarriedFragment> heldPieces;
    std::size_t fragmentsCarried = 0;  // how many of them the meeting was stitched from
};

void AppController::stopRecordingAndProcess(bool carryForward) {
    if (!recorder_) return;
    stopLevelTimer();
    publish(micSilentWhileCallAudible_, false);
    prompts().dismiss();
    if (deadMicWarning_ && lastError_ == deadMicWarning_) setLastError(std::nullopt);
    deadMicWarning_.reset();
    recordingIsCall_ = false;
    callToJoin_.reset();
    callEndedWhileStarting_ = false;
    micLetGoWhileStarting_ = false;
    // A piece carried to the next one keeps how the recording began; a final stop ends it.
    if (!carryForward) startedByMicActivity_ = false;
    lastStopCarried_ = carryForward;
    if (carryForward) ++carriesInFlight_;

    HandOff handOff;
    handOff.capturer = std::move(systemCapturer_);
    systemCapturer_.reset();
    handOff.recordID = std::move(currentRecordID_);
    currentRecordID_.reset();
    handOff.carryForward = carryForward;
    if (!carryForward) {
        relaunch_.clearMarker();
        publish(resumedFragmentCount_, 0);
        handOff.heldPieces = std::exchange(carriedFragments_, {});
        // The pieces stay listed until the meeting's stitched tracks are whole and its row
        // names them, with this last piece as far as it is known now: should the program end
        // meanwhile, the next start files them all together.
        if (!handOff.heldPieces.empty() && handOff.recordID) {
            auto pieces = handOff.heldPieces;
            if (auto last = pieceBeingStopped(*handOff.recordID, handOff.capturer)) pieces.push_back(std::move(*last));
            holdWhileFiled(*handOff.recordID, std::move(pieces));
        } else {
            saveHeldPieces();
        }
    }
    finishLiveTranscript();

    // Taken now, so a start right after this one begins the next piece at once.
    auto recorder = std::move(recorder_);
    recorder_.reset();
    handOff.recorder = recorder;
    workers_.run([recorder] { return recorder->stop(); },
                 [this, handOff = std::move(handOff)](WorkerThreads::Outcome<Recording> outcome) mutable {
                     afterMicrophoneStop(std::move(outcome), std::move(handOff));
                 });
}

void AppController::afterMicrophoneStop(WorkerThreads::Outcome<Recording> outcome, HandOff handOff) {
    if (outcome.error) {
        noticeAbout(handOff.recordID, "Recording could not be saved: " + shortError(outcome.error));
        const std::string description = describe(outcome.error);
        markRow(handOff.recordID, [&](RecordingRecord& row) {
            row.status = RecordingRecord::Status::failed;
            row.errorText = "stop failed: " + description;
        });
        refreshRecents();
        // The meeting's earlier pieces are held again, to be filed with the next start.
        if (!handOff.heldPieces.empty()) {
            auto pieces = std::move(handOff.heldPieces);
            pieces.insert(pieces.end(), carriedFragments_.begin(), carriedFragments_.end());
            carriedFragments_ = std::move(pieces);
            releaseFiled(handOff.recordID);
        }
        if (auto capturer = handOff.capturer) workers_.run([capturer] { capturer->stop(); }, [](auto) {});
        // A newer capture may have started meanwhile; its state stands.
        if (!recorder_) setState(State::idle());
        applyArmState();
        if (handOff.carryForward) carried();
        return;
    }

    handOff.recording = std::move(*outcome.value);
    if (!recorder_) setState(State::processing());
    const auto& peak = handOff.recording.peakLevel;
    handOff.silent = peak && *peak < AudioLevel::silencePeakThreshold;
    markRow(handOff.recordID, [&](RecordingRecord& row) {
        row.status = RecordingRecord::Status::processing;
        row.endedAt = handOff.recording.endedAt;
        // A meeting of several pieces is silent only when every piece was: the held ones are
        // heard once it is finished. A call's other side may hold what the microphone did not:
        // its filing hears it.
        row.silent = handOff.silent && handOff.heldPieces.empty() && !handOff.capturer;
    });

    auto capturer = handOff.capturer;
    if (!capturer) {
        this->handOff(std::move(handOff));
        return;
    }
    workers_.run([capturer] { return capturer->stop(); },
                 [this, handOff = std::move(handOff)](WorkerThreads::Outcome<std::optional<Url>> stopped) mutable {
                     if (stopped.value) handOff.systemFile = *stopped.value;
                     this->handOff(std::move(handOff));
                 });
}

void AppController::handOff(HandOff handOff) {
    if (handOff.systemFile) {
        Recording& recording = handOff.recording;
        recording.micAudioURL = recording.audioURL;
        recording.systemAudioURL = handOff.systemFile;
        // Where the two files' first samples were heard; the first buffer's arrival only when
        // that is not known (it comes late on a loaded machine).
        auto offset = handOff.recorder && handOff.capturer ? systemOffset(*handOff.recorder, *handOff.capturer)
                                                           : std::nullopt;
        if (offset) {
            SystemTrackOffset::save(handOff.systemFile->path().parent_path(), *offset);
        } else if (const auto first = handOff.capturer ? handOff.capturer->firstSampleAt() : std::nullopt) {
            offset = first->secondsSince(recording.startedAt);
        }
        recording.systemAudioStartOffset = offset;
    }
    if (handOff.carryForward)
        carryPiece(std::move(handOff));
    else
        finishMeeting(std::move(handOff));
}

void AppController::carryPiece(HandOff handOff) {
    const Recording& recording = handOff.recording;
    // The piece has no row of its own: the meeting gets one when it finally stops. What the row
    // said goes with the piece, should it be filed on its own.
    auto fragments = carriedFragments_;
    fragments.push_back(pieceOf(recording, handOff.recordID));
    setCarriedFragments(std::move(fragments));
    if (handOff.recordID) history_.remove(*handOff.recordID);
    refreshRecents();
    const double seconds = recording.endedAt ? recording.endedAt->secondsSince(recording.startedAt) : 0;
    log("recovery: holding " + appControllerStopWholeSeconds(seconds) + "s fragment to stitch into this meeting (" +
        std::to_string(carriedFragments_.size()) + " held)");
    carried();
}

void AppController::whenCarried(std::function<void()> then) {
    if (carriesInFlight_ == 0) {
        then();
        return;
    }
    whenCarried_.push_back(std::move(then));
}

void AppController::carried() {
    if (carriesInFlight_ > 0) --carriesInFlight_;
    if (carriesInFlight_ > 0) return;
    for (auto& then : std::exchange(whenCarried_, {})) then();
}

void AppController::endCarriedMeeting(const std::string& line, const std::string& title) {
    log(line);
    recordingIsCall_ = false;
    startedByMicActivity_ = false;
    lastStopCarried_ = false;
    callToJoin_.reset();
    callEndedWhileStarting_ = false;
    micLetGoWhileStarting_ = false;
    publish(resumedFragmentCount_, 0);
    relaunch_.clearMarker();
    if (carriedFragments_.empty()) {
        // Nothing was carried after all (its stop failed): nothing is left to file.
        if (!recorder_ && !startingCapture_) setState(State::idle());
        applyArmState();
        return;
    }
    fileHeldFragments(title);
}

void AppController::finishMeeting(HandOff handOff) {
    if (handOff.heldPieces.empty()) {
        processOrDiscard(std::move(handOff));
        return;
    }
    if (!handOff.silent) {
        stitchHeldPieces(std::move(handOff));
        return;
    }
    // The last piece's microphone heard nothing: the meeting is silent when none of its other
    // tracks did either (its earlier pieces, the other side of its call).
    std::vector<Url> earlier;
    for (const auto& piece : handOff.heldPieces) {
        earlier.push_back(piece.micAudioURL);
        if (piece.systemAudioURL) earlier.push_back(*piece.systemAudioURL);
    }
    if (handOff.systemFile) earlier.push_back(*handOff.systemFile);
    if (handOff.recording.systemAudioURL) earlier.push_back(*handOff.recording.systemAudioURL);
    workers_.run(
        [earlier] {
            return std::all_of(earlier.begin(), earlier.end(), [](const Url& piece) {
                const auto peak = AudioPeak::of(piece, AudioLevel::silencePeakThreshold);
                return peak && AudioLevel::isSilent(*peak);
            });
        },
        [this, handOff = std::move(handOff)](WorkerThreads::Outcome<bool> allSilent) mutable {
            if (allSilent.value.value_or(false)) {
                markRow(handOff.recordID, [](RecordingRecord& row) { row.silent = true; });
                refreshRecents();
            }
            stitchHeldPieces(std::move(handOff));
        });
}

void AppController::stitchHeldPieces(HandOff handOff) {
    auto pieces = std::move(handOff.heldPieces);
    handOff.heldPieces.clear();
    handOff.fragmentsCarried = pieces.size();
    Recording recording = handOff.recording;
    const auto recordID = handOff.recordID;
    stitch(std::move(pieces), std::move(recording), recordID,
           [this, handOff = std::move(handOff)](Recording stitched) mutable {
               handOff.recording = std::move(stitched);
               processOrDiscard(std::move(handOff));
           });
}

std::function<void(std::string)> AppController::mixerLog() const {
    // Copied into the worker: the mixer's lines go to the app log unchanged.
    return [sink = options_.log](std::string line) {
        if (sink)
            sink(line);
        else
            Log::write(line);
    };
}

// A call's two tracks are mixed on the way to the stages (runPipelineTask), as every other
// path that files one has them mixed.
void AppController::processOrDiscard(HandOff handOff) {
    if (handOff.silent && !handOff.systemFile && !handOff.recording.systemAudioURL && handOff.fragmentsCarried == 0) {
        discardEmptyCapture(handOff.recordID);
        return;
    }
    runPipeline(std::move(handOff.recording), handOff.recordID, std::nullopt, 0);
}

void AppController::discardEmptyCapture(const std::optional<Uuid>& recordID) {
    log("empty capture: mic silent and no system audio — nothing to transcribe");
    markRow(recordID, [](RecordingRecord& row) {
        row.status = RecordingRecord::Status::failed;
        row.silent = true;
        row.errorText = "Nothing was recorded — the mic read silence and no system audio was captured.";
    });
    refreshRecents();
    applyArmState();
}

void AppController::stitch(std::vector<CarriedFragment> taken, Recording recording, std::optional<Uuid> recordID,
                           std::function<void(Recording)> then) {
    if (taken.empty()) {
        then(std::move(recording));
        return;
    }
    const Date origin =
        std::min_element(taken.begin(), taken.end(), [](const auto& a, const auto& b) { return a.startedAt < b.startedAt; })
            ->startedAt;
    const Url folder = recording.audioURL.deletingLastPathComponent();

    std::vector<AudioMixer::Placement> mic;
    std::vector<AudioMixer::Placement> system;
    for (const auto& fragment : taken) {
        mic.push_back({fragment.micAudioURL, fragment.startedAt.secondsSince(origin)});
        if (fragment.systemAudioURL)
            system.push_back({*fragment.systemAudioURL,
                              fragment.startedAt.secondsSince(origin) + fragment.systemAudioStartOffset.value_or(0)});
    }
    mic.push_back({recording.micAudioURL.value_or(recording.audioURL), recording.startedAt.secondsSince(origin)});
    // The final piece's own system track, measured from the origin: where it goes in the
    // stitched track, and where it stays should that track fail.
    const double ownSystemAt = recording.startedAt.secondsSince(origin) + recording.systemAudioStartOffset.value_or(0);
    if (recording.systemAudioURL) system.push_back({*recording.systemAudioURL, ownSystemAt});

    // Listed together as the recording they are filed as, until that is whole.
    if (recordID) {
        auto pieces = taken;
        pieces.push_back(pieceOf(recording, recordID));
        holdWhileFiled(*recordID, std::move(pieces));
    }

    log("recovery: stitching " + platform::foundation::countText(static_cast<std::int64_t>(taken.size() + 1), "fragment", "fragments") +
        " spanning " +
        appControllerStopWholeSeconds(now().secondsSince(origin)) + "s into one meeting");

    struct Stitched {
        std::optional<Url> mic;
        std::optional<Url> system;
    };
    workers_.run(
        [mic, system, folder, toLog = mixerLog()] {
            Stitched stitched;
            stitched.mic = AudioMixer::assemble(mic, folder.appending(std::string(CallTracks::micTrackName)), toLog);
            if (stitched.mic && !system.empty())
                stitched.system = AudioMixer::assemble(system, folder.appending(std::string(CallTracks::systemTrackName)), toLog);
            return stitched;
        },
        [this, taken, recording = std::move(recording), recordID, origin, ownSystemAt,
         then = std::move(then)](WorkerThreads::Outcome<Stitched> outcome) mutable {
            const Stitched stitched = outcome.value.value_or(Stitched{});
            if (!stitched.mic) {
                log("recovery: mic assembly failed — filing the final fragment alone");
                // The earlier pieces stay reachable: each becomes a failed row that can be retried.
                const auto meeting = recordID ? history_.record(*recordID) : std::nullopt;
                for (const auto& fragment : taken) {
                    // Each piece as its own row said, else as the meeting is; its capture
                    // folder's other files (its system track) come back with it on a retry.
                    RecordingRecord row = heldPieceRow(fragment, meeting, recording.title);
                    row.status = RecordingRecord::Status::failed;
                    row.errorText = stitchFailedText;
                    history_.upsert(row);
                }
                log("recovery: kept " +
                    platform::foundation::countText(static_cast<std::int64_t>(taken.size()), "earlier piece as a recording of its own",
                                                    "earlier pieces as recordings of their own"));
                releaseFiled(recordID);  // each has a row now
                refreshRecents();
                then(std::move(recording));
                return;
            }
            // The pieces the stitched tracks now hold, for the clean-up after a successful run.
            StitchedPieces pieces;
            for (const auto& fragment : taken) pieces.mic.push_back(fragment.micAudioURL);
            pieces.mic.push_back(recording.micAudioURL.value_or(recording.audioURL));
            if (stitched.system) {
                for (const auto& fragment : taken)
                    if (fragment.systemAudioURL) pieces.system.push_back(*fragment.systemAudioURL);
                if (recording.systemAudioURL) pieces.system.push_back(*recording.systemAudioURL);
                pieces.systemTrack = *stitched.system;
            }
            stitchedPieces_[stitched.mic->path().string()] = std::move(pieces);

            recording.micAudioURL = *stitched.mic;
            recording.audioURL = *stitched.mic;
            if (stitched.system) {
                recording.systemAudioURL = *stitched.system;
                recording.systemAudioStartOffset = 0;
            } else if (recording.systemAudioURL) {
                recording.systemAudioStartOffset = ownSystemAt;
            } else {
                recording.systemAudioStartOffset = 0;
            }
            recording.startedAt = origin;
            // The row points at what will be filed: the whole meeting, not the last piece.
            markRow(recordID, [&](RecordingRecord& row) {
                row.recordedAt = origin;
                row.audioPath = stitched.mic->path().string();
            });
            releaseFiled(recordID);
            then(std::move(recording));
        });
}

RecordingRecord AppController::heldPieceRow(const CarriedFragment& piece, const std::optional<RecordingRecord>& meeting,
                                            const std::optional<std::string>& title) const {
    const Url folder = piece.micAudioURL.deletingLastPathComponent();
    RecordingRecord row;
    // The note's recording id names the folder its audio lies in.
    row.id = Uuid::parse(folder.lastPathComponent()).value_or(Uuid::random());
    const bool ownRow = piece.title.has_value();
    row.title = piece.title ? *piece.title
                : meeting   ? meeting->title
                            : title.value_or("Recording");
    row.activeApp = ownRow ? piece.activeApp : meeting ? meeting->activeApp : std::nullopt;
    row.isCall = ownRow ? piece.isCall : meeting && meeting->isCall;
    row.recordedAt = piece.startedAt;
    if (const auto seconds = audioSeconds(piece.micAudioURL)) row.endedAt = piece.startedAt.adding(*seconds);
    if (capturesHold(folder.path(), "recovery")) row.captureDir = folder.path().string();
    row.audioPath = piece.micAudioURL.path().string();
    return row;
}

CarriedFragment AppController::pieceOf(const Recording& recording, const std::optional<Uuid>& recordID) const {
    CarriedFragment piece;
    piece.startedAt = recording.startedAt;
    piece.micAudioURL = recording.micAudioURL.value_or(recording.audioURL);
    piece.systemAudioURL = recording.systemAudioURL;
    piece.systemAudioStartOffset = recording.systemAudioStartOffset;
    if (const auto row = recordID ? history_.record(*recordID) : std::nullopt) {
        piece.title = row->title;
        piece.activeApp = row->activeApp;
        piece.isCall = row->isCall;
    }
    return piece;
}

std::optional<CarriedFragment> AppController::pieceBeingStopped(const Uuid& recordID,
                                                                const std::shared_ptr<SystemAudioCapturer>& capturer) const {
    const auto row = history_.record(recordID);
    if (!row || !row->audioPath) return std::nullopt;
    Recording recording;
    recording.startedAt = row->recordedAt;
    recording.audioURL = Url::fileURL(*row->audioPath);
    if (const auto system = capturer ? capturer->outputURL() : std::nullopt) {
        recording.systemAudioURL = system;
        recording.systemAudioStartOffset = SystemTrackOffset::load(system->path().parent_path()).value_or(0);
    }
    return pieceOf(recording, recordID);
}

void AppController::saveHeldPieces() {
    std::vector<RelaunchState::Fragment> rows;
    rows.reserve(carriedFragments_.size() + filing_.size());
    for (const auto& fragment : carriedFragments_) rows.push_back(fragment.fragment());
    for (const auto& fragment : filing_) rows.push_back(fragment.fragment());
    relaunch_.saveFragments(rows);
}

void AppController::holdWhileFiled(const Uuid& recordID, std::vector<CarriedFragment> pieces) {
    std::erase_if(filing_, [&](const CarriedFragment& piece) { return piece.filedAs == recordID; });
    for (auto& piece : pieces) {
        piece.filedAs = recordID;
        filing_.push_back(std::move(piece));
    }
    saveHeldPieces();
}

void AppController::releaseFiled(const std::optional<Uuid>& recordID) {
    if (recordID) std::erase_if(filing_, [&](const CarriedFragment& piece) { return piece.filedAs == recordID; });
    saveHeldPieces();
}

void AppController::fileHeldFragments(std::optional<std::string> title) {
    if (carriedFragments_.empty()) return;
    // Listed again below, as the recording they are filed as, before anything is saved.
    filePieces(std::exchange(carriedFragments_, {}), std::move(title));
}

Uuid AppController::filePieces(std::vector<CarriedFragment> taken, std::optional<std::string> title) {
    log("recovery: filing " +
        platform::foundation::countText(static_cast<std::int64_t>(taken.size()), "held fragment as a recording of its own",
                                        "held fragments as a recording of their own"));

    // The latest piece plays the final one; the others are stitched in before it.
    std::stable_sort(taken.begin(), taken.end(), [](const auto& a, const auto& b) { return a.startedAt < b.startedAt; });
    const CarriedFragment last = taken.back();
    taken.pop_back();
    if (!title) {
        if (const auto marker = relaunch_.loadMarker()) title = marker->title;
    }

    // Filed as the meeting's last piece would have been at its final stop: under that piece's
    // own row, in its capture folder, with both tracks. A row the piece still has (a meeting
    // whose stitching was cut off) keeps what it says of the recording.
    RecordingRecord row = heldPieceRow(last, std::nullopt, title);
    if (const auto existing = history_.record(row.id)) {
        row.title = existing->title;
        row.activeApp = existing->activeApp;
        row.isCall = existing->isCall;
        row.callKey = existing->callKey;
        row.namedFromWindow = existing->namedFromWindow;
        row.renamedByUser = existing->renamedByUser;
        if (existing->endedAt) row.endedAt = existing->endedAt;
    }
    row.recordedAt = taken.empty() ? last.startedAt : taken.front().startedAt;
    row.status = RecordingRecord::Status::processing;
    history_.upsert(row);
    refreshRecents();
    // A piece alone is named by its row from now on; pieces to stitch stay listed until then.
    if (taken.empty()) saveHeldPieces();

    Recording recording;
    recording.id = row.id;
    recording.audioURL = last.micAudioURL;
    recording.micAudioURL = last.micAudioURL;
    recording.systemAudioURL = last.systemAudioURL;
    recording.systemAudioStartOffset = last.systemAudioStartOffset;
    recording.startedAt = last.startedAt;
    // The meeting ends where its last piece's audio does, not when it is filed.
    recording.endedAt = row.endedAt;
    recording.title = row.title;
    if (row.activeApp) recording.activeApp = namedApp(*row.activeApp, last.startedAt);

    const auto recordID = std::optional<Uuid>(recording.id);
    stitch(std::move(taken), std::move(recording), recordID,
           [this, recordID](Recording stitched) { runPipeline(std::move(stitched), recordID, std::nullopt, 0); });
    return row.id;
}

}  // namespace mirelo
