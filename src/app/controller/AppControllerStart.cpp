// Recording start: permission, input choice, a new capture folder, the history row, the
// relaunch marker, the level timer, the title and the system audio.
#include <algorithm>
#include <utility>

#include "app/capture/ActiveAppProvider.h"
#include "app/capture/AudioInputDevices.h"
#include "app/capture/MeetingDetector.h"
#include "app/capture/WindowTitleProvider.h"
#include "app/controller/AppController.h"
#include "core/audio/CallTracks.h"
#include "core/models/MeetingName.h"
#include "platform/foundation/CountText.h"

namespace mirelo {

using platform::foundation::Date;
using platform::foundation::Url;
using platform::foundation::Uuid;

// What the worker found and opened for one start.
struct AppController::CaptureLaunch {
    std::optional<std::string> callApp;
    std::optional<std::string> ownCallApp;  // the call's app as the detector told it at the start
    std::vector<std::string> callInputs;
    std::vector<std::string> micPrograms;  // for a start by microphone activity: who records
    std::optional<AudioInputDevice> boundDirectly;  // the recovery input, still connected
    std::optional<AudioInputDevice> device;
    Uuid id;
    std::filesystem::path folder;
    std::shared_ptr<Recorder> recorder;
    std::exception_ptr error;  // the recorder could not start
};

void AppController::startRecording(bool isRecovery, bool continuing) {
    // Once the program is quitting nothing new is recorded, whatever asks (a call or the
    // microphone's use told late, another app's call, the next piece of an input switch, the
    // user): a start would file the pieces just carried forward apart from their meeting and
    // leave a capture running that the quit does not carry.
    if (quitting_) {
        log("relaunch: quitting \u2014 no recording is started now");
        recordingIsCall_ = false;
        return;
    }
    // A second start while one is on its way changes nothing: the resumption of a carried
    // meeting keeps its pieces when a call detected meanwhile asks for a start as well.
    if (recorder_ || startingCapture_) return;
    if (!isRecovery && !continuing) {
        // A recording of its own: the one cut off before is filed, whatever its resume would
        // have found.
        pendingResume_.reset();
        deadInputUIDs_.clear();
        pendingRecoveryDevice_.reset();
        startedByMicActivity_ = false;  // its trigger says so after this call
        // Held pieces of an earlier meeting are never thrown away unstitched.
        fileHeldFragments();
    }
    deadAirSnoozeUntil_.reset();
    publish(micSilentWhileCallAudible_, false);
    lastLiveTurnAt_.reset();
    liveStallWarned_ = false;
    startingCapture_ = true;
    MainThread::post(this, [this, isRecovery] { beginCapture(isRecovery); });
}

void AppController::beginCapture(bool isRecovery) {
    if (!Recorder::ensureMicAccess()) {
        setLastError("Microphone access is off. Allow Mirelo to use the microphone in your desktop's privacy or sound settings.");
        log("startRecording: mic not granted (" + Recorder::micAuthorizationText() + ")");
        giveUpStart();
        return;
    }
    if (recorder_) {  // another start got there first
        startingCapture_ = false;
        return;
    }

    std::optional<AudioInputDevice> pending = std::move(pendingRecoveryDevice_);
    pendingRecoveryDevice_.reset();
    const auto favorites = config_.favoriteInputUIDs;
    const auto override = config_.overrideInputUID;
    const auto excluding = deadInputUIDs_;
    const bool captureSystemAudio = config_.captureSystemAudio;
    const auto* environment = options_.environment;
    const std::filesystem::path captures = supportDir_ / "captures";
    // A call is recorded as the call the detector reported (or took up again): its app, while
    // that app is among those holding the microphone.
    const auto ownCallApp = recordingIsCall_ ? callDetector_->callApp() : std::nullopt;
    // A recording the microphone's use started goes on, should the program end, while one of
    // the programs recording now still does.
    const auto holders = startedByMicActivity_ ? microphoneHolders() : std::function<std::optional<MicrophoneHolders>()>{};

    // The audio server's queries and the recorder's start block, so they run on a worker.
    workers_.run(
        [=] {
            CaptureLaunch launch;
            launch.ownCallApp = ownCallApp;
            const auto apps = CallDetector::meetingAppsUsingInput().value_or(std::vector<std::string>{});
            if (ownCallApp && std::find(apps.begin(), apps.end(), *ownCallApp) != apps.end())
                launch.callApp = ownCallApp;
            else if (!apps.empty())
                launch.callApp = apps.front();
            if (launch.callApp) launch.callInputs = CallDetector::meetingAppDeviceUIDs();
            if (holders)
                if (const auto found = holders()) launch.micPrograms = found->programs;
            if (isRecovery && pending) {
                const auto devices = AudioInputDevices::all(*environment);
                if (std::any_of(devices.begin(), devices.end(), [&](const auto& d) { return d.uid == pending->uid; }))
                    launch.boundDirectly = pending;
            }
            launch.device = launch.boundDirectly ? launch.boundDirectly
                                                 : AudioInputDevices::resolve(favorites, override, launch.callInputs,
                                                                              excluding, *environment);
            if (!launch.device) return launch;
            launch.recorder = std::make_shared<Recorder>(*launch.device, captureSystemAudio, launch.callApp.has_value());
            launch.id = Uuid::random();
            launch.folder = captures / launch.id.string();
            try {
                launch.recorder->start(Url::fileURL(launch.folder, true));
            } catch (...) {
                launch.error = std::current_exception();
            }
            return launch;
        },
        [this](WorkerThreads::Outcome<CaptureLaunch> outcome) {
            startingCapture_ = false;
            if (outcome.error) {
                setLastError("Recording could not start: " + shortError(outcome.error));
                log("startRecording: FAILED — " + describe(outcome.error));
                giveUpStart();
                return;
            }
            finishCapture(std::move(*outcome.value));
        });
}

void AppController::finishCapture(CaptureLaunch launch) {
    if (launch.boundDirectly) log("startRecording: recovery binding directly to '" + launch.boundDirectly->name + "'");
    if (!launch.device) {
        setLastError("No microphone input device found.");
        log("startRecording: no input device");
        giveUpStart();
        return;
    }
    if (!launch.boundDirectly && std::find(launch.callInputs.begin(), launch.callInputs.end(), launch.device->uid) !=
                                     launch.callInputs.end())
        log("startRecording: following the call's input '" + launch.device->name + "'");
    if (launch.error) {
        setLastError("Recording could not start: " + shortError(launch.error));
        log("startRecording: FAILED — " + describe(launch.error));
        giveUpStart();
        return;
    }

    recorder_ = launch.recorder;
    currentRecordID_ = launch.id;
    savedSystemOffset_.reset();
    sessions_->noteActivity(launch.id);
    setState(State::recording(now()));
    // What went wrong before is over; what is said of the user's files (kept aside, not
    // imported) still holds.
    if (!lastError_ || lastError_ != standingNotice_) setLastError(std::nullopt);
    startLevelTimer();

    ActiveAppContext frontmost = ActiveAppProvider::current();
    // A call is of its meeting app, whichever window has the focus (Mirelo's own popover,
    // where the call's recording may have been started): the title and the note name it. One
    // whose app let the microphone go as the piece started (its call is ending) is still that
    // app's, as the detector or the meeting's earlier pieces name it.
    const auto callApp = launch.callApp     ? launch.callApp
                         : launch.ownCallApp ? launch.ownCallApp
                                             : CarriedFragment::callAppOf(carriedFragments_);
    if (recordingIsCall_ && callApp) {
        frontmost = namedApp(*callApp, frontmost.capturedAt);
        recorder_->setActiveApp(frontmost);
    }
    const auto startedAt = now();

    std::string title;
    std::optional<std::string> key;
    bool namedFromWindow = false;
    std::optional<std::string> meetingName;
    std::vector<std::string> windowTitles;
    if (launch.callApp) windowTitles = WindowTitleProvider::meetingWindowTitles();
    if (launch.callApp) meetingName = MeetingName::pick(windowTitles);
    if (meetingName) {
        title = *meetingName;
        key = callKey(*meetingName, startedAt);
        namedFromWindow = true;
    } else if (recordingIsCall_) {
        title = frontmost.appName.value_or("Meeting") + " call";
    } else if (frontmost.appName) {
        title = *frontmost.appName + " recording";
    } else {
        title = "Recording";
    }

    RecordingRecord row;
    row.id = launch.id;
    row.title = title;
    row.recordedAt = startedAt;
    row.activeApp = frontmost.appName;
    row.isCall = recordingIsCall_;
    row.status = RecordingRecord::Status::recording;
    row.captureDir = launch.folder.string();
    row.audioPath = (launch.folder / CallTracks::micCaptureName).string();
    row.callKey = key;
    row.namedFromWindow = namedFromWindow;
    history_.upsert(row);
    refreshRecents();

    RelaunchState::Marker marker{startedAt, title, recordingIsCall_, startedAt, startedByMicActivity_};
    if (recordingIsCall_) marker.callApp = callApp;
    if (startedByMicActivity_) marker.startedByPrograms = launch.micPrograms;
    relaunch_.writeMarker(marker);
    log("startRecording: capturing into " + launch.folder.string());
    startLiveTranscript(recorder_, title, startedAt, windowTitles);
    maybeStartSystemAudio(launch.folder);
    if (auto app = std::exchange(callToJoin_, std::nullopt)) joinCall(*app);
    if (std::exchange(callEndedWhileStarting_, false)) handleCallEnded();
    if (std::exchange(micLetGoWhileStarting_, false)) handleMicDeactivation();
}

ActiveAppContext AppController::namedApp(const std::string& name, Date at) {
    ActiveAppContext app;
    app.appName = name;
    app.capturedAt = at;
    for (const MeetingApp& meeting : MeetingDetector::meetingApps)
        if (meeting.displayName == name) {
            app.bundleID = std::string(meeting.bundleIDPrefix);
            break;
        }
    return app;
}

void AppController::giveUpStart() {
    // A call start that gave up must not mark the next recording as a call, nor a start by
    // microphone activity the next one as started so.
    startingCapture_ = false;
    recordingIsCall_ = false;
    startedByMicActivity_ = false;
    callToJoin_.reset();
    callEndedWhileStarting_ = false;
    micLetGoWhileStarting_ = false;
    // The recording whose next piece this was (taken up again at a launch, or moved to another
    // input) cannot go on: what it holds is filed now, not left held for some later start.
    if (!carriedFragments_.empty() && !recorder_) {
        const auto marker = relaunch_.loadMarker();
        const std::string title = marker ? marker->title : std::string("Recording");
        endCarriedMeeting("recovery: the recording could not go on — filing the " +
                              platform::foundation::countText(static_cast<std::int64_t>(carriedFragments_.size()),
                                                              "fragment", "fragments") +
                              " of '" + title + "', recording nothing more",
                          title);
    }
    applyArmState();
}

void AppController::startLevelTimer() {
    levelTimer_.reset();
    levelTickState_ = {};  // every start, a restart on another input too, supervises afresh
    levelTimer_ = timers_.schedule(options_.levelTimerInterval, [this] { levelTick(); });
}

void AppController::stopLevelTimer() {
    levelTimer_.reset();
    publish(inputLevel_, 0.0f);
    publish(levels_, std::vector<float>(levels_.size(), 0.0f));
}

void AppController::maybeStartSystemAudio(const std::filesystem::path& scratchDir) {
    if (!config_.captureSystemAudio) return;
    if (!MeetingDetector::runningMeetingApp()) return;
    const auto recorder = recorder_;
    const auto recordID = currentRecordID_;
    if (!explainSystemAudioPermissionIfNeeded()) return;
    // The alert runs the event loop: go on only while the same capture runs.
    if (!recorder_ || recorder_ != recorder || currentRecordID_ != recordID) return;

    auto capturer = options_.makeSystemCapturer ? options_.makeSystemCapturer() : std::make_shared<SystemAudioCapturer>();
    systemCapturer_ = capturer;
    const Url file = Url::fileURL(scratchDir / CallTracks::systemCaptureName);
    workers_.run([capturer, file] { return capturer->start(file); },
                 [this, capturer](WorkerThreads::Outcome<bool> outcome) {
                     const bool started = outcome.value.value_or(false);
                     // A start that finishes late leaves a newer capture alone.
                     if (systemCapturer_ != capturer) return;
                     if (!started)
                         systemCapturer_.reset();
                     else
                         attachLiveSystemTranscriber(capturer);
                 });
}

}  // namespace mirelo
