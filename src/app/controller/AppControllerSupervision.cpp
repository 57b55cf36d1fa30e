// Capture supervision: the level meters, silence and stalled-transcript prompts, better meeting
// names, the heartbeat, and the dead microphone: explained, warned about and, where another
// input is there, replaced by it without losing what was recorded.
#include <QPointer>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "app/controller/AppController.h"
#include "app/menubar/DeadAirPanel.h"
#include "app/support/Notifier.h"
#include "core/audio/SystemTrackOffset.h"
#include "core/models/MeetingName.h"
#include "platform/foundation/Text.h"

namespace mirelo {

using platform::foundation::Date;

namespace {

// The amount levelTick adds to its counters on each call. Time there is counted in ticks, not read
// from a clock, so a change to the interval at which levelTick is called has to be matched here.
constexpr double tickSeconds = 0.07;
// Compared with the recorder's current level on each tick; a level at or above it counts as
// microphone activity for both the silence prompt and the quiet-microphone flag.
constexpr float micActivityLevel = 0.01f;
constexpr double systemLevelFreshness = 0.5;
constexpr double audibleWithin = 60;
constexpr double quietMicDuringCall = 20;
constexpr double deadAirSeconds = 300;
constexpr double deadAirSnooze = 600;
constexpr double liveStallSeconds = 180;
// Held against the recorder's peak, not its current level, and far below micActivityLevel: a
// microphone that picks up faint room noise may be quiet, yet it is not taken for dead.
constexpr float deadMicPeak = 0.0005f;
// The first silent input is acted on after 20 seconds; once an input has been given up,
// deadMicThreshold answers 90 for those that follow.
constexpr double firstDeadMicThreshold = 20;
constexpr double laterDeadMicThreshold = 90;

const QString micSettings = QStringLiteral("Mic Settings\u2026");

// The cast drops the fraction instead of rounding, so 90.9 becomes "90".
std::string appControllerSupervisionWholeSeconds(double seconds) { return std::to_string(static_cast<long long>(seconds)); }

QString text(const std::string& value) { return QString::fromStdString(value); }

// A prompt button that opens the settings window, when one is installed.
DeadAirPanel::Button settingsButton(AppController* controller, const QString& title) {
    // The panel may hold the button longer than the controller lives. QPointer turns null when the
    // controller is destroyed, so a late press does nothing.
    QPointer<AppController> self(controller);
    return {title, [self] {
                if (self && self->onOpenSettings) self->onOpenSettings();
            }};
}

}  // namespace

// Completed with the environment on first use and then kept, so a change to the options after that
// first call has no effect on the probes.
const CaptureProbes& AppController::probes() {
    if (!probes_) probes_ = options_.captureProbes.completed(*options_.environment);
    return *probes_;
}


// A panel passed in through the options takes the place of the shared one; every prompt in this
// code goes through here.
DeadAirPanel& AppController::prompts() { return options_.prompts ? *options_.prompts : DeadAirPanel::shared(); }

// The answer changes as soon as deadInputUIDs_ gets its first entry, so code that needs the
// threshold that has just passed must read it before inserting.
double AppController::deadMicThreshold() const {
    return deadInputUIDs_.empty() ? firstDeadMicThreshold : laterDeadMicThreshold;
}

// False when no system audio is captured or when none was ever heard. A sound 59 seconds ago still
// counts as audible, one exactly 60 seconds ago does not.
bool AppController::callAudible(Date at) const {
    if (!systemCapturer_) return false;
    const auto audible = systemCapturer_->lastAudibleAt();
    return audible && at.secondsSince(*audible) < audibleWithin;
}

// Runs only while a recorder exists and the state says recording, which is what allows the start
// time to be dereferenced below. Meters are handled on each tick, the slower checks about once a
// second, and the dead microphone test last because it may stop the recorder.
void AppController::levelTick() {
    if (!recorder_ || !state_.isRecording()) return;
    const Date since = *state_.since();
    LevelTickState& tick = levelTickState_;
    const Date at = now();

    const float mic = recorder_->currentLevel();
    float system = 0;
    // A level older than half a second is treated as 0, so the meter doesn't freeze at the last
    // value when system audio stops delivering.
    if (systemCapturer_ && at.secondsSince(systemCapturer_->levelAt()) < systemLevelFreshness)
        system = systemCapturer_->levelValue();
    // One meter serves both sides: with the microphone at 0.02 and system audio at 0.3 it shows
    // 0.3.
    const float level = std::max(mic, system);
    // Views redraw on every announcement, so a silence that moves nothing announces nothing.
    const bool moved = level != inputLevel_ || level != levels_.front() ||
                       std::adjacent_find(levels_.begin(), levels_.end(), std::not_equal_to<>()) != levels_.end();
    inputLevel_ = level;
    // One value leaves at the front and one joins at the back, so the history keeps its length. It
    // must never be empty, since front() is read above.
    levels_.erase(levels_.begin());
    levels_.push_back(level);
    if (moved) emit changed();
    if (mic >= micActivityLevel) tick.lastMicActivity = at;
    keepSystemOffset();

    // With steps of 0.07 the sum first reaches 1.0 on the 15th tick (1.05), so the block below
    // runs slightly less often than once a second.
    tick.secondElapsed += tickSeconds;
    if (tick.secondElapsed >= 1.0) {
        tick.secondElapsed = 0;
        publish(tick_, tick_ + 1);
        reportFailedWrites();
        checkDeadAir(since, tick.lastMicActivity);
        checkLiveFlow(since);
        // A microphone that has not been active yet is measured from the start of the recording.
        // If it was last active 25 seconds ago and the call was heard 10 seconds ago, the flag is
        // on; without a call to hear it stays off.
        const bool quiet =
            callAudible(at) && at.secondsSince(tick.lastMicActivity.value_or(since)) >= quietMicDuringCall;
        if (quiet != micSilentWhileCallAudible_) publish(micSilentWhileCallAudible_, quiet);
        // Counted in passes of this block, not in ticks: every 15th pass is roughly 16 seconds
        // apart, and the heartbeat's every 30th roughly 32.
        if (tick_ % 15 == 0) refreshMeetingContext();
        if (tick_ % 30 == 0) {
            relaunch_.heartbeat(at);
            // A live recording keeps its session from ending by idleness.
            sessions_->noteActivity(currentRecordID_);
        }
    }

    // This counter isn't reset here. Once it is past the threshold, the peak is tested on every
    // tick until the microphone has been handled.
    tick.deadMicElapsed += tickSeconds;
    if (recorder_ && !tick.deadMicHandled && tick.deadMicElapsed >= deadMicThreshold() &&
        recorder_->peakLevel() < deadMicPeak) {
        // Set before the call and whatever the handler decides, so standing down for a muted
        // microphone also counts as handled and isn't repeated on the next tick.
        tick.deadMicHandled = true;
        handleDeadMicWhileRecording();
    }
}

std::optional<double> AppController::systemOffset(const Recorder& recorder, const SystemAudioCapturer& capturer) {
    const auto mic = recorder.trackStart();
    const auto system = capturer.trackStart();
    if (!mic || !system) return std::nullopt;
    return std::chrono::duration<double>(*system - *mic).count();
}

void AppController::keepSystemOffset() {
    if (!recorder_ || !systemCapturer_ || !currentRecordID_) return;
    const auto offset = systemOffset(*recorder_, *systemCapturer_);
    // Written again only when the measure moved by more than a millisecond: it settles within
    // the first buffers.
    if (!offset || (savedSystemOffset_ && std::fabs(*offset - *savedSystemOffset_) <= 0.001)) return;
    // Remembered so that later ticks compare with the value last written. With 0.2500 saved,
    // 0.2506 is ignored and 0.2530 is written again.
    savedSystemOffset_ = offset;
    SystemTrackOffset::save(capturesDir() / currentRecordID_->string(), *offset);
}

// The flag in levelTickState_ keeps one failing recording from setting the same error every
// second; only the first failure found is told.
void AppController::reportFailedWrites() {
    if (levelTickState_.failedWritesReported || !recorder_ || recorder_->failedWriteCount() == 0) return;
    levelTickState_.failedWritesReported = true;
    const std::string reason = recorder_->writeError().value_or("audio could not be written");
    setLastError("Recording could not be saved: " + shortError(std::make_exception_ptr(std::runtime_error(reason))));
}

// Silence is counted from the latest of three moments: the start of the recording, the last
// microphone activity and the last audible system sound. Including the start keeps a sound from
// before this recording from making a new one look long silent.
void AppController::checkDeadAir(Date since, std::optional<Date> lastMicActivity) {
    const Date at = now();
    // Covers both the snooze set when the prompt appears and the one set by its button.
    if (deadAirSnoozeUntil_ && at < *deadAirSnoozeUntil_) return;
    Date lastSound = std::max(since, lastMicActivity.value_or(since));
    if (systemCapturer_) lastSound = std::max(lastSound, systemCapturer_->lastAudibleAt().value_or(since));
    const double silence = at.secondsSince(lastSound);
    if (silence < deadAirSeconds) return;

    // Even an ignored prompt cannot come back for ten minutes.
    deadAirSnoozeUntil_ = at.adding(deadAirSnooze);
    // Whole minutes, rounded down: 330 seconds of silence read as 5. The check above guarantees at
    // least 5.
    const std::string minutes = appControllerSupervisionWholeSeconds(std::floor(silence / 60));
    log("deadair: " + minutes + " min of silence on both sides \u2014 prompting");
    QPointer<AppController> self(this);
    prompts().show(text("Still recording \u2014 " + minutes + " min of silence"),
                   QStringLiteral("Nobody has said anything for a while. If the meeting is over, stop and process what "
                                  "was captured."),
                   DeadAirPanel::Button{QStringLiteral("Stop & Process"),
                                        [self] {
                                            if (self) self->stopRecordingAndProcess(false);
                                        }},
                   DeadAirPanel::Button{QStringLiteral("Keep Recording"),
                                        [self] {
                                            // Counts ten minutes from the press and replaces the
                                            // snooze set when the prompt appeared: pressed two
                                            // minutes after that, it holds the next prompt back
                                            // until minute twelve.
                                            if (self) self->deadAirSnoozeUntil_ = self->now().adding(deadAirSnooze);
                                        }},
                   std::nullopt);
}

// Warns once, until liveStallWarned_ is cleared elsewhere, and only for a call with a live system
// transcriber.
void AppController::checkLiveFlow(Date since) {
    if (liveStallWarned_ || !recordingIsCall_) return;
    if (!hasLiveSystemTranscriber || !hasLiveSystemTranscriber()) return;
    const Date at = now();
    // The recording's own age is tested as well as the last turn, so a turn time left from before
    // this recording cannot raise the warning in its first three minutes.
    if (!(at.secondsSince(since) > liveStallSeconds)) return;
    // Without sound from the call a missing transcript is no sign of a stall, so nothing is said.
    if (!callAudible(at)) return;
    // Before the first turn the wait is measured from the start of the recording.
    if (!(at.secondsSince(lastLiveTurnAt_.value_or(since)) > liveStallSeconds)) return;

    liveStallWarned_ = true;
    log("live: STALLED \u2014 call audible but no transcript turn for 3+ min");
    QPointer<AppController> self(this);
    prompts().show(QStringLiteral("Live transcript stalled"),
                   QStringLiteral("The call is audible but nothing has transcribed for a few minutes. The audio is "
                                  "still recording and will fully transcribe when the call ends."),
                   std::nullopt,
                   DeadAirPanel::Button{QStringLiteral("Open Live Transcript"),
                                        [self] {
                                            if (self) self->openLiveTranscript();
                                        }},
                   20.0);
}

// Looks at the meeting windows during a call, hands their titles to the recorder in any case, and
// then renames the history row if a better name is found.
void AppController::refreshMeetingContext() {
    if (!recordingIsCall_ || !recorder_ || !currentRecordID_) return;
    const auto titles = probes().meetingWindowTitles();
    if (titles.empty()) return;
    recorder_->mergeWindowTitles(titles);
    const auto name = MeetingName::pick(titles);
    if (!name) return;
    const auto row = history_.record(*currentRecordID_);
    // A name the user typed is never replaced, and an unchanged name causes no write.
    if (!row || row->renamedByUser.value_or(false) || row->title == *name) return;
    if (row->namedFromWindow.value_or(false)) {
        const std::string current = platform::foundation::Text::caseFolded(row->title);
        const bool stillShown = std::any_of(titles.begin(), titles.end(), [&](const std::string& title) {
            return platform::foundation::Text::caseFolded(title).find(current) != std::string::npos;
        });
        // A name taken from a window stays while any current title still contains it, ignoring
        // case. A row called "Weekly Sync" is kept while "weekly sync - Notes" is open, even if
        // another title is now picked, so the name doesn't flip between windows.
        if (stillShown) return;
    }
    log("call: meeting name improved '" + row->title + "' \u2192 '" + *name + "'");
    // The key is built from the name, so it has to change together with the title; the recording
    // time stays that of the row.
    const std::string key = callKey(*name, row->recordedAt);
    markRow(currentRecordID_, [&](RecordingRecord& again) {
        again.title = *name;
        again.namedFromWindow = true;
        again.callKey = key;
    });
    if (retitleLiveTranscript) retitleLiveTranscript(*name);
    refreshRecents();
}

// Hands over the inputs already found silent. The handler inserts the current microphone into that
// set before asking, which is why the order there matters.
std::optional<AudioInputDevice> AppController::otherInput() {
    return probes().resolve(config_.favoriteInputUIDs, std::nullopt, probes().meetingAppDeviceUIDs(), deadInputUIDs_);
}

// The order of the checks is the decision. Explanations that need no switch come first, then the
// limit of one replacement, then the causes that allow a switch, and last the plain alert. The
// early returns for a muted microphone leave deadInputUIDs_ untouched, so such an input isn't
// marked as dead.
void AppController::handleDeadMicWhileRecording() {
    if (!recorder_) return;
    // A copy, because the restart further down stops the recorder while the device and the name
    // that refers into it are still needed for the prompts.
    const AudioInputDevice device = recorder_->device();
    const std::string& name = device.name;
    const std::string signal = probes().describeSignalPath(device);
    const DeadAirPanel::Button settings = settingsButton(this, micSettings);
    const DeadAirPanel::Button openSettings = settingsButton(this, QStringLiteral("Open Mic Settings"));

    // An unknown mute state counts as not muted, so the checks below go on.
    if (probes().isInputMuted(device).value_or(false)) {
        log("deadmic: '" + name + "' reports muted \u2014 normal posture, standing down");
        return;
    }
    if (recorder_->peakLevel() < deadMicPeak && callAudible(now())) {
        log("deadmic: '" + name + "' reads digital zero while the call is audible \u2014 muted, not dead; standing down");
        prompts().show(QStringLiteral("Not hearing your mic"),
                       text("If you're muted, that's expected \u2014 the other side of the call is still being recorded, "
                            "and your own side resumes the moment you unmute. If you're not muted, '" +
                            name + "' isn't picking anything up, so pick a different input."),
                       std::nullopt, settings, 15.0);
        return;
    }
    // Without system audio the microphone is all this recording has: the prompts say so
    // instead of speaking of a call's other side.
    const bool otherSideRecorded = systemCapturer_ != nullptr;
    // An entry here means one input has already been given up. The replacement is only reported,
    // so two silent inputs cannot make the capture restart back and forth.
    if (!deadInputUIDs_.empty()) {
        log("deadmic: replacement '" + name + "' still silent after " + appControllerSupervisionWholeSeconds(deadMicThreshold()) + "s (" +
            signal + ") \u2014 no further switching");
        prompts().show(QStringLiteral("Still not hearing you"),
                       text("'" + name + "' hasn't picked up any sound yet. If you're muted, that's expected \u2014 " +
                            (otherSideRecorded ? "the other side of the call is being recorded either way."
                                               : "this recording has no other audio, so it stays silent until you "
                                                 "unmute.")),
                       std::nullopt, settings, 15.0);
        return;
    }

    // Read before the insertion below, which raises the threshold from 20 to 90; read afterwards,
    // the log would name 90 seconds for an input that was given up after 20.
    const std::string threshold = appControllerSupervisionWholeSeconds(deadMicThreshold());
    deadInputUIDs_.insert(device.uid);
    log("deadmic: '" + name + "' captured nothing for " + threshold + "s (" + signal + ")");

    // This and the voice-processing case are tested before the forced input, so an input the user
    // has forced can still be left for one of these two causes.
    if (const auto aggregate = probes().liveAggregate(device)) {
        switchInput(device, *aggregate, "aggregate '" + aggregate->name + "' owns it");
        return;
    }
    if (probes().looksVoiceProcessed(device)) {
        if (const auto candidate = otherInput()) {
            switchInput(device, *candidate, "a call app holds it in echo-cancellation mode (" + signal + ")");
            return;
        }
        // No return here: the case goes on to the checks below, which can still end in an alert.
        log("deadmic: '" + name + "' looks voice-processed but there is no other input to move to");
    }
    // A forced input that is merely silent is kept. The user gets an alert and a standing warning,
    // and the recording continues on the same device.
    if (config_.overrideInputUID && *config_.overrideInputUID == device.uid) {
        log("deadmic: '" + name + "' (forced input) is silent \u2014 likely muted; alerting, not switching");
        // There may be no notifier, and each use checks for that; the prompt is shown either way.
        if (auto* notifier = supervisionNotifier()) notifier->alertDeadMic(name, std::nullopt);
        prompts().show(QStringLiteral("Not hearing your mic"),
                       text(std::string("If you're muted, that's expected \u2014 ") +
                            (otherSideRecorded ? "the other side of the call is still being recorded."
                                               : "this recording has no other audio, so it stays silent until you "
                                                 "unmute.") +
                            " If you're not, '" + name +
                            "' (your chosen input) isn't picking up any sound, so pick a different one."),
                       openSettings, std::nullopt, 20.0);
        setDeadMicWarning("'" + name +
                          "' is silent \u2014 you may be muted, or it isn't picking up sound. Change it in Settings "
                          "\u25B8 General.");
        return;
    }
    // Unlike switchInput, this path passes no device to the restart, so pendingRecoveryDevice_
    // stays empty; the candidate found here is used for the messages.
    if (const auto candidate = otherInput()) {
        log("deadmic: switching to '" + candidate->name + "' and restarting the capture");
        if (auto* notifier = supervisionNotifier()) notifier->alertDeadMic(name, candidate->name);
        // The restart's stop closes any prompt, so it goes first and the prompt stays up.
        restartCapture(std::nullopt);
        prompts().show(QStringLiteral("Mic was silent"),
                       text("'" + name + "' captured nothing \u2014 switched to '" + candidate->name +
                            "' and kept recording."),
                       std::nullopt, settings, 15.0);
        return;
    }
    log("deadmic: '" + name + "' is silent and no other input is available \u2014 alerting");
    if (auto* notifier = supervisionNotifier()) notifier->alertDeadMic(name, std::nullopt);
    prompts().show(QStringLiteral("Mic is silent"),
                   text("'" + name + "' is capturing nothing and no other input is available. " +
                        (otherSideRecorded ? std::string("The other side of a call is still being recorded.")
                                           : "The recording goes on, but it has no other audio: it holds only silence "
                                             "until '" + name + "' picks up sound.")),
                   openSettings, std::nullopt, std::nullopt);
    setDeadMicWarning("'" + name + "' is capturing silence and no other input is available.");
}

// Returns before the new capture runs: the restart only stops the old piece and sets a timer, so
// the prompt appears during the gap.
void AppController::switchInput(const AudioInputDevice& from, const AudioInputDevice& to, const std::string& reason) {
    log("deadmic: '" + from.name + "' is silent because " + reason + " \u2014 switching to '" + to.name + "'");
    if (auto* notifier = supervisionNotifier()) notifier->alertDeadMic(from.name, to.name);
    const DeadAirPanel::Button settings = settingsButton(this, micSettings);
    // The restart's stop closes any prompt, so it goes first and the prompt stays up.
    restartCapture(to);
    prompts().show(QStringLiteral("Switched microphone"),
                   text("'" + from.name + "' went silent \u2014 a call app had claimed it for echo cancellation. "
                        "Recording from '" + to.name + "' instead and kept going."),
                   std::nullopt, settings, 15.0);
}

// While the capture restarts nothing records to hear what the recording is kept going for end:
// its call (its app letting the microphone go) or, for a recording microphone activity started,
// the other program's use of the microphone. So the restart remembers which it was, and its next
// piece begins only while that still holds; otherwise the meeting is over and filed. An end that
// comes once the next piece is on its way is heard by that piece's start.
void AppController::restartCapture(std::optional<AudioInputDevice> device) {
    // Only a recording that runs is restarted: one that has just ended (its call over, a stop)
    // stays ended, and nothing new is started in its place.
    if (!recorder_) {
        log("capture: no recording running — nothing to restart");
        return;
    }
    // Filled before the stop, while the members still describe the recording that is about to end.
    Restart restart;
    restart.call = recordingIsCall_;
    restart.callApp = recordingIsCall_ ? callDetector_->callApp() : std::nullopt;
    restart.byMicActivity = startedByMicActivity_;
    pendingRecoveryDevice_ = std::move(device);
    stopRecordingAndProcess(true);
    // From here until continueRestart takes it, a value in restart_ means that a restart is
    // pending.
    restart_ = restart;
    const auto delay = std::chrono::duration_cast<std::chrono::milliseconds>(options_.restartDelay);
    // Bound to this object, so the timer doesn't fire once the controller is gone.
    QTimer::singleShot(delay, this, [this] {
        // Which meeting app holds an input, and whether another program records, ask the audio
        // server, so off the main thread.
        struct Answers {
            std::optional<std::string> meetingApp;
            // Empty means not asked or not known, which is different from false: only a definite
            // false ends the meeting.
            std::optional<bool> heldElsewhere;
        };
        // Copied here so that the job carries its own probe and doesn't reach into the controller
        // from a worker thread.
        auto probe = probes().meetingAppUsingInput;
        // The restart may have been dropped during the delay, so it is tested before its field is
        // read.
        const bool askHeld = restart_ && restart_->byMicActivity;
        // A plain pointer that doesn't keep the watcher alive: watcher_ must outlast the job. It
        // is used only when the recording was started by microphone activity.
        const MicActivityWatcher* watcher = watcher_.get();
        workers_.run(
            [probe, askHeld, watcher] {
                Answers answers;
                answers.meetingApp = probe();
                if (askHeld) answers.heldElsewhere = watcher->heldElsewhere();
                return answers;
            },
            [this](WorkerThreads::Outcome<Answers> answers) {
                // A job that brings no value counts as two empty answers, so a failed probe alone
                // doesn't end a recording started by microphone activity.
                const Answers found = answers.value.value_or(Answers{});
                continueRestart(found.meetingApp, found.heldElsewhere);
            });
    });
}

void AppController::continueRestart(const std::optional<std::string>& meetingApp, std::optional<bool> heldElsewhere) {
    // Taken and cleared in one step, before any return, so no path leaves a stale restart behind.
    const auto restart = std::exchange(restart_, std::nullopt);
    if (recorder_ || startingCapture_ || !restart) return;  // something else started meanwhile
    std::optional<std::string> over;
    // When the detector follows a call, the meeting goes on if no app was remembered or the app is
    // the same; a call that has moved from one app to another counts as over.
    if (restart->call) {
        // The detector follows the call (and has told of its end, or of another app's call in
        // its place); one that is not following it asks the audio server now.
        const bool goesOn = callDetector_->inCall()
                                ? !restart->callApp || callDetector_->callApp() == restart->callApp
                                : callDetector_->resume(restart->callApp) != CallDetector::Resumed::ended;
        if (!goesOn) over = "call ended during the input switch \u2192 filing what was recorded, recording nothing more";
    } else if (restart->byMicActivity && (restart->letGo || heldElsewhere == false)) {
        over = "microphone let go during the input switch \u2192 filing what was recorded, recording nothing more";
    }
    if (over) {
        // The line is copied into the callback because it may run after this method has returned;
        // the marker is read only then, and without one the title is "Recording".
        whenCarried([this, line = *over] {
            const auto marker = relaunch_.loadMarker();
            endCarriedMeeting(line, marker ? marker->title : std::string("Recording"));
            // Another app's call that began meanwhile is a call of its own.
            if (callDetector_->inCall() && callDetector_->callApp()) handleCallStarted(*callDetector_->callApp());
        });
        return;
    }
    // The next piece also becomes a call when a meeting app holds an input now, even if the piece
    // before it was not one.
    recordingIsCall_ = restart->call || meetingApp.has_value();
    startRecording(true, false);
}

void AppController::openLiveTranscript() {
    const auto note = liveTranscriptURL();
    // There is no note until the live transcript has been started, so the user is told to wait
    // instead of having nothing happen.
    if (!note) {
        setLastError("No live transcript yet \u2014 it appears a few seconds into a recording.");
        return;
    }
    openDocument(note->path().string());
}

}  // namespace mirelo
