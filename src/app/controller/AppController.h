#pragma once

#include <QColor>
#include <QIcon>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/capture/AudioInputDevice.h"
#include "app/capture/CallDetector.h"
#include "app/capture/MicActivityWatcher.h"
#include "app/capture/Recorder.h"
#include "app/capture/SystemAudioCapturer.h"
#include "app/controller/CaptureProbes.h"
#include "app/controller/CallGroup.h"
#include "app/controller/CapturePose.h"
#include "app/controller/CarriedFragment.h"
#include "app/controller/FavoriteInputChoice.h"
#include "app/controller/ControllerState.h"
#include "app/controller/DayGroup.h"
#include "app/controller/MainThreadTimerSource.h"
#include "app/controller/ProcessingJob.h"
#include "app/controller/RecentItem.h"
#include "app/controller/WorkerThreads.h"
#include "app/overlay/OverlayPanel.h"
#include "app/support/Notifier.h"
#include "app/sessions/SessionManager.h"
#include "core/sessions/MicrophoneHolders.h"
#include "app/update/UpdateRelease.h"
#include "app/update/Updater.h"
#include "core/config/AppConfig.h"
#include "core/config/ConfigStore.h"
#include "core/config/ReadBack.h"
#include "core/config/RoutingConfig.h"
#include "core/config/RoutingStore.h"
#include "core/inbox/DeviceInbox.h"
#include "core/inbox/DeviceInboxWatcher.h"
#include "core/models/MergePlan.h"
#include "core/models/ActiveAppContext.h"
#include "core/models/Recording.h"
#include "core/overlay/OverlayEngine.h"
#include "core/pipeline/PipelineContext.h"
#include "core/pipeline/PipelineEngine.h"
#include "core/pipeline/PipelineStage.h"
#include "core/providers/ChatModel.h"
#include "core/sessions/RelaunchState.h"
#include "core/speakers/AttributionStore.h"
#include "core/speakers/SpeakerProfileStore.h"
#include "core/speakers/SpeakerSuggestion.h"
#include "core/speakers/StoreBinding.h"
#include "core/stages/ClassifyStage.h"
#include "engine/history/HistoryStore.h"
#include "platform/appkit/Workspace.h"
#include "engine/stages/LiveTrackTranscriber.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Uuid.h"

namespace mirelo {

class DeadAirPanel;
class Notifier;

// The application's single controller: the state every view shows, the start and stop of a
// recording, carrying a meeting's pieces across an input switch or a quit, and the hand-off of
// each finished recording to processing.
//
// A QObject on the main thread (Qt's event loop): every member is read and written there.
// Every write of a published value emits `changed()` once. Work that blocks (capture start and
// stop, mixing, stitching, pipeline runs) runs on worker threads and continues on the main
// thread, re-checking the state it relies on; callbacks of the detectors, timers and the
// pipeline hop to the main thread, and do nothing once the controller has gone.
//
// The app uses `shared()`; tests make their own with their own support folder, settings file,
// clock, log sink and timer lengths.
class AppController : public QObject {
    Q_OBJECT

public:
    using State = ControllerState;
    using LogSink = std::function<void(const std::string&)>;
    using Clock = std::function<platform::foundation::Date()>;
    using SystemCapturerFactory = std::function<std::shared_ptr<SystemAudioCapturer>()>;

    struct Options {
        // history.json, captures/, relaunch.json, fragments.json, attributions.json; none: the
        // app's support folder (HistoryStore::dir()).
        std::optional<std::filesystem::path> supportDir;
        // config.json; none: ConfigStore's own choice (MIRELO_CONFIG, else the data folder).
        std::optional<std::filesystem::path> configFile;
        // The user defaults file; none: the standard one.
        std::optional<std::filesystem::path> defaultsFile;
        // Read for the input list and by the pipeline's children; must outlive the controller.
        const platform::foundation::Environment* environment = &platform::foundation::Environment::process();
        Clock clock;     // none: the system clock
        LogSink log;     // none: the app log; called from the main thread and from workers
        std::chrono::nanoseconds levelTimerInterval = std::chrono::milliseconds(70);
        // The app's own controller (shared()) takes detectorInterval() for both when it is set.
        std::chrono::duration<double> callDetectorInterval{2.0};
        std::chrono::duration<double> micWatcherDebounce{1.5};
        // The program whose processes never make the microphone watcher record (this program's
        // instances); none: the running executable.
        std::optional<std::filesystem::path> ownProgram;
        std::chrono::nanoseconds sessionTickInterval = std::chrono::seconds(60);
        // How a stage's time-out is waited for; none: the engine's own clock.
        PipelineEngine::TimeoutWait stageTimeoutWait;
        // Whether audio and screen capture is already allowed; none: granted (a sink monitor
        // needs no grant).
        std::function<bool()> screenCaptureAccess;
        // Makes the system-audio capturer of each capture; none: a default one.
        SystemCapturerFactory makeSystemCapturer;
        // Capture supervision: the questions it asks the machine (unset ones: the machine's own
        // answers), where its warnings go (none: the process's notifier and prompt panel) and
        // how long a restart on another input waits.
        CaptureProbes captureProbes;
        DeadAirPanel* prompts = nullptr;
        std::chrono::nanoseconds restartDelay = std::chrono::milliseconds(400);
        // Processing runs, the local model server: the stages of each run (none: nativeStages),
        // the executables started when the server is down (none: the standard places), and
        // the wait for it to answer.
        std::function<std::vector<std::shared_ptr<PipelineStage>>(const AppConfig&, bool roomMode)> makeStages;
        std::optional<std::vector<std::filesystem::path>> modelServerExecutables;
        std::chrono::nanoseconds modelServerPause = std::chrono::milliseconds(500);
        int modelServerProbes = 30;
        // Start-up, recovery and quit preparation.
        // The notifications: the call action that starts the pending call, the dead-microphone
        // alerts; none: no notifications (the app's own controller, shared(), uses
        // Notifier::shared()).
        Notifier* notifier = nullptr;
        std::chrono::nanoseconds remoteSessionInterval = std::chrono::seconds(300);
        std::chrono::nanoseconds deviceInboxInterval = std::chrono::seconds(30);
        // How long an empty audio file of the device inbox may stay unchanged before it is refused.
        std::chrono::nanoseconds deviceInboxEmptyPatience = std::chrono::seconds(60);
        // The quit wait's pause after a busy check; `quitWaitSleep`, when set, replaces the
        // timer: it is handed the continuation to run once the pause is over.
        std::chrono::nanoseconds quitWaitStep = std::chrono::milliseconds(50);
        std::function<void(std::function<void()>)> quitWaitSleep;
        // Opening notes: the program that opens a file or folder with its default application
        // (none: xdg-open), the shell that runs the open command, and how long a file manager
        // may take to answer a reveal before the folder is opened instead.
        std::optional<std::filesystem::path> opener;
        std::filesystem::path shell = "/bin/sh";
        std::chrono::milliseconds revealTimeout{25000};
        // Updates: the release host, its trusted certificates, time-outs and the version
        // compared with; none: the build's own (the environment above is always used).
        std::optional<Updater::Settings> updater;
        // Starts a program detached, without a shell (the relaunch of an installed update);
        // none: DetachedProcess with this process's environment.
        std::function<void(const std::filesystem::path& executable, const std::vector<std::string>& arguments)>
            launchDetached;
        // Asks the application to quit (the relaunch of an installed update); none: Qt's quit.
        std::function<void()> requestQuit;
        // What the live transcriber of each track runs on (`systemTrack` false: the
        // microphone); none: the standard recognizer, logging to the controller's log. A
        // backend of none means live transcription is not possible here.
        std::function<LiveTrackTranscriber::Services(bool systemTrack)> liveTranscriberServices;
        // The overlay's reading rhythm and its panel's move settle.
        std::chrono::milliseconds overlayTickInterval = std::chrono::seconds(20);
        std::chrono::milliseconds overlayMoveSettle = std::chrono::milliseconds(500);
        // Which meeting application runs and which application is frontmost, as the
        // microphone trigger asks; none: MeetingDetector and ActiveAppProvider.
        std::function<std::optional<std::string>()> runningMeetingApp;
        std::function<ActiveAppContext()> frontmostApp;
        // Who records from the microphone, as a resume and a start by microphone activity ask
        // (blocks; asked on the main thread at a start-up, else on workers); none: the sound
        // server (MicActivityWatcher::holders). How long a resume waits for an answer, and how
        // often it asks meanwhile.
        std::function<std::optional<MicrophoneHolders>()> microphoneHolders;
        std::chrono::nanoseconds resumeAnswerWait = std::chrono::seconds(30);
        std::chrono::nanoseconds resumeAskInterval = std::chrono::milliseconds(500);
    };

    static constexpr std::size_t levelBarCount = 14;
    static constexpr std::string_view permissionExplainedKey = "systemAudioPermissionExplained";
    // The device-inbox files refused so far (DeviceInboxRefusals), each as "<id> <audio size>
    // <audio time> <audio inode>", or "name:<hex> <size> <time> <inode>" for a file of no capture.
    static constexpr std::string_view refusedInboxKey = "deviceInboxRefused";

    // The app's controller, made on first use and kept for the process.
    static AppController& shared();
    // MIRELO_DETECTOR_INTERVAL: how soon the detectors tell what they see, in seconds, for the
    // call detector's poll and the microphone watcher's debounce (a test of the program has
    // calls and the microphone's use told at once). A number from the shortest to the longest
    // below, read whole; anything else leaves the defaults.
    static std::optional<std::chrono::duration<double>> detectorInterval(const platform::foundation::Environment& env);
    static constexpr double shortestDetectorInterval = 0.05;
    static constexpr double longestDetectorInterval = 60;

    AppController();
    explicit AppController(Options options, QObject* parent = nullptr);
    ~AppController() override;

    // Published values.
    const State& state() const { return state_; }
    const std::vector<ProcessingJob>& processingJobs() const { return processingJobs_; }
    bool micSilentWhileCallAudible() const { return micSilentWhileCallAudible_; }
    const std::vector<RecentItem>& recents() const { return recents_; }
    const std::vector<RecentItem>& allRecents() const { return allRecents_; }
    const std::set<platform::foundation::Uuid>& selectedRecordIDs() const { return selectedRecordIDs_; }
    void setSelectedRecordIDs(std::set<platform::foundation::Uuid> ids);
    float inputLevel() const { return inputLevel_; }
    const std::vector<float>& levels() const { return levels_; }
    int tick() const { return tick_; }
    const AppConfig& config() const { return config_; }
    // Stores the settings, saves config.json (a failed save is ignored) and refreshes the recents;
    // a changed "remember voices" republishes the waiting voices, a changed automatic recording
    // arms or disarms the detectors.
    void setConfig(AppConfig config);
    const RoutingConfig& routing() const { return routing_; }
    // Stores the routing settings and saves routing.json of the knowledge root (a failed save
    // is ignored).
    void setRouting(RoutingConfig routing);
    // routing.json is the user's to edit while the app runs: reads it again when it changed on
    // disk since it was last read or written here, as a start would. Every filing and re-sort
    // asks first; so do the windows that show the routing settings, when they are shown.
    void refreshRouting();
    const std::optional<std::string>& lastError() const { return lastError_; }
    const std::vector<SpeakerSuggestion>& voiceSuggestions() const { return voiceSuggestions_; }
    bool overlayVisible() const { return overlayVisible_; }
    int resumedFragmentCount() const { return resumedFragmentCount_; }
    const std::optional<std::string>& pendingCallApp() const { return pendingCallApp_; }

    // The single selected row, or none; setting selects exactly that row (none: nothing).
    std::optional<platform::foundation::Uuid> selectedRecordID() const;
    void setSelectedRecordID(const std::optional<platform::foundation::Uuid>& id);

    HistoryStore& history() { return history_; }
    SessionManager& sessions() { return *sessions_; }
    const RelaunchState& relaunch() const { return relaunch_; }
    // The microphone capture in progress; null while none runs.
    Recorder* recorder() const { return recorder_.get(); }
    // A capture's start is under way (asked for, or opening on a worker); the recorder is set
    // once it finishes.
    bool startingCapture() const { return startingCapture_; }
    SystemAudioCapturer* systemCapturer() const { return systemCapturer_.get(); }
    const std::optional<platform::foundation::Uuid>& currentRecordID() const { return currentRecordID_; }
    const std::vector<CarriedFragment>& carriedFragments() const { return carriedFragments_; }
    // Writing rewrites fragments.json (with the pieces still being filed); an empty list and
    // none being filed delete it.
    void setCarriedFragments(std::vector<CarriedFragment> fragments);
    bool recordingIsCall() const { return recordingIsCall_; }
    void setRecordingIsCall(bool isCall) { recordingIsCall_ = isCall; }
    const std::set<std::string>& deadInputUIDs() const { return deadInputUIDs_; }
    const std::optional<AudioInputDevice>& pendingRecoveryDevice() const { return pendingRecoveryDevice_; }
    void setPendingRecoveryDevice(std::optional<AudioInputDevice> device) { pendingRecoveryDevice_ = std::move(device); }
    bool levelTimerRunning() const { return levelTimer_ != nullptr; }
    // The main-thread timers the detectors, sessions and the controller use.
    platform::foundation::RepeatingTimerSource& timers() { return timers_; }
    // Blocking work in flight (capture, mixing, pipeline runs).
    std::size_t workInFlight() const { return workers_.running(); }

    // The process's one store of each file, bound to this controller for its life.
    SpeakerProfileStore& speakerStore();
    AttributionStore& attributionStore();

    // Opens the Recordings window at a record; installed by the status-bar side.
    std::function<void(std::optional<platform::foundation::Uuid>)> onOpenRecordings;
    std::function<void()> onOpenSettings;

    // Rebuilds allRecents (every history row, newest first) and recents (the first
    // max(1, recentsLimit) of them); both are written even when unchanged.
    void refreshRecents();

    // Recording start: returns at once, the capture starts in a main-thread task. Does
    // nothing while a capture runs or is on its way, nor once the program is quitting (whoever
    // asks: a call, the microphone's use, a restart on another input, a resume, the user).
    // Failures end in lastError and the log.
    void startRecording(bool isRecovery, bool continuing);
    void startLevelTimer();
    void stopLevelTimer();

    // Recording stop: returns after the synchronous part; the hand-off continues in tasks. A
    // carrying stop holds the piece as a fragment; a final stop stitches the held pieces, mixes
    // a call's two tracks and hands the recording to processing. Nothing when no capture runs.
    void stopRecordingAndProcess(bool carryForward);

    // Arming: starts or stops both detectors after autoRecordOnMicActivation and sets armed or
    // idle, unless a recording is in progress.
    void applyArmState();
    // Installs the controller's callbacks on the microphone-activity watcher and the call
    // detector; once, at start-up.
    void configureWatcher();
    // The user's consent for the call waiting in pendingCallApp: starts it as a call recording,
    // or adds its other side to the recording in progress. Nothing when no call waits.
    void startPendingCallRecording();

    // Checks the update channel in the background and publishes a newer release; shows nothing.
    void checkForUpdatesQuietly();
    // The user's End of the running session (the popover's, the end-session verb's): it stops
    // a recording started by hand, whichever session counted it; a call or another program's
    // use of the microphone goes on being recorded, as after any session's end. Nothing
    // without a running session.
    void endSession();
    // Settles the sessions recorded on other devices whose recordings need no more processing.
    void reconcileRemoteSessions();
    // Runs a completed session's end command; `done` is called once it has finished (or at once
    // when the profile has none). Never fails.
    void runSessionCompletion(ActiveSession session, SessionProfile profile, SessionManager::Done done);
    // Imports captures found in the device inbox as recordings; names the files refused (these,
    // and those of the captures that cannot be imported as they stand) in one notice, each once.
    void ingest(std::vector<DeviceInbox::Pending> captures, std::vector<DeviceInbox::Refusal> refused = {});
    // A recording to process again, from its history row and the audio to use; a call's separate
    // tracks come back when their files are still in the capture folder.
    // A row without an end ends where its audio does (now, when the audio cannot be read).
    Recording rebuildRecording(const RecordingRecord& row, const platform::foundation::Url& audio) const;
    // The length of the audio in a file, when it can be read.
    static std::optional<double> audioSeconds(const platform::foundation::Url& audio);

    // Where the live note of the recording in progress is, when it exists: "Mirelo Live.md" in
    // the knowledge root, else "live.md" in the support folder.
    std::optional<platform::foundation::Url> liveTranscriptURL() const;
    // Opens one file as the open command says, else with its default application. False, with
    // the reason in lastError, when nothing could be started to open it (the command could not
    // start, or there is no xdg-open).
    bool openDocument(const std::string& path);
    // A modal yes-or-no alert with "OK" and "Cancel"; true when "OK" was chosen.
    bool confirm(const std::string& title, const std::string& message);

    // Processing: prepares one pipeline run and starts it in a main-thread task.
    void runPipeline(Recording recording, std::optional<platform::foundation::Uuid> recordID,
                     std::optional<platform::foundation::Url> seedTranscript, int retryAttempt);
    void beginProcessingJob(const platform::foundation::Uuid& id, const std::string& title);
    void noteProcessingStage(const platform::foundation::Uuid& id, const std::string& stage);

    // The five built-in stages of one run.
    std::vector<std::shared_ptr<PipelineStage>> nativeStages(const AppConfig& config, bool roomMode) const;
    std::shared_ptr<ClassifyStage> classifyStage(const AppConfig& config, std::shared_ptr<const ChatModel> model,
                                                 const RoutingConfig& routing) const;
    // The chat-model cascade: the local model server when chosen, the on-device model and the
    // built-in model when available, then the model-free fallback.
    static std::shared_ptr<const ChatModel> makeChatModel(const AppConfig& config);
    static bool hasLanguageModel(const AppConfig& config);
    // Names the chat model processing would use now.
    std::string llmStatus() const;

    // One short line for lastError and log lines: the error's description, or its localized
    // description when the first holds "Error Domain=" or is longer than 160 characters; cut
    // to 200 characters and "…".
    static std::string shortError(const std::exception_ptr& error);
    // The error as it prints: an NSError as "Error Domain=<domain> Code=<code> "<text>"",
    // anything else its what().
    static std::string describe(const std::exception_ptr& error);
    // The sanitized meeting name, "|", and the day as "yyyy-MM-dd" in the local time zone.
    static std::string callKey(std::string_view name, platform::foundation::Date at);
    // True at once when screen and audio capture is allowed or the note was shown before;
    // otherwise remembers that it was shown, shows it modally and answers whether the user
    // chose to go on ("Continue").
    bool explainSystemAudioPermissionIfNeeded();

    // Capture supervision and the status icon.
    //
    // One level tick, what the level timer runs: moves the meters and, once a second of ticks
    // (0.07 s each, whatever the timer's own length), looks for dead air, a stalled live
    // transcript, a quiet microphone during an audible call, failed writes, every 15th second
    // a better meeting name and every 30th the heartbeat; after 20 s (90 s once an input has
    // failed) it asks whether the microphone is dead. Every time it compares comes from the
    // controller's clock. Nothing while no capture records.
    void levelTick();
    // The silence prompt once nothing was heard on either side for 300 s, snoozed for 600 s.
    void checkDeadAir(platform::foundation::Date since, std::optional<platform::foundation::Date> lastMicActivity);
    // The stalled-live-transcript prompt, at most once per capture.
    void checkLiveFlow(platform::foundation::Date since);
    // Renames a call's row after the meeting window's title, unless the user renamed it or the
    // name it has is still on screen.
    void refreshMeetingContext();
    // Seconds from the microphone track's first sample to the system track's, as the two
    // captures measured them; none before both have begun.
    static std::optional<double> systemOffset(const Recorder& recorder, const SystemAudioCapturer& capturer);
    // Explains a silent input and, where another input is there, carries the meeting over.
    void handleDeadMicWhileRecording();
    // Holds the capture so far as a piece and, after the restart delay, starts recording again
    // on `device` (none: the input the choice rules give, leaving out the dead ones).
    // The next piece begins only while what the recording is kept going for still holds: its
    // call, or for a recording microphone activity started, another program on the microphone;
    // else the meeting is filed as it stands and nothing more is recorded.
    void restartCapture(std::optional<AudioInputDevice> device);
    // Opens the live note, or says in lastError that there is none yet.
    void openLiveTranscript();
    // Installed by the live wiring: whether the other side of the call is transcribed live
    // now, and the live note's new title. Unset: no live system track, no note to retitle.
    std::function<bool()> hasLiveSystemTranscriber;
    std::function<void(const std::string&)> retitleLiveTranscript;

    // The status item's still picture for the state, style and recording colour; while
    // recording, the frame that pulses with inputLevel; the recording colour for views
    // (config.recordingColorHex, "#FF453B" when that is no colour).
    QIcon menuBarImage() const;
    QIcon recordingIcon() const;
    QColor recordingColor() const;
    // Processing follow-ups, voice suggestions, recents grouping and the local model server.
    // The title a note's front matter gives, read as FrontMatterReader reads it, or none.
    static std::optional<std::string> frontmatterTitle(const platform::foundation::Url& note);
    // After a successful run: deletes the CAF captures that the run's M4A backup holds (and
    // the pieces' CAFs that a stitched meeting track holds) and points the row's audio at the
    // backup. Never fails.
    void cleanupCrashSafeCaptures(const std::optional<platform::foundation::Uuid>& recordID,
                                  const PipelineContext& result);
    // Offers the run's anonymous voices for naming and records who was heard. Never fails.
    void harvestVoiceSuggestions(const PipelineContext& context,
                                 const std::optional<platform::foundation::Uuid>& recordID);
    // The speaker store's pending suggestions while voices are remembered, else none.
    void refreshVoiceSuggestions();
    std::vector<SpeakerSuggestion> namedVoiceSuggestions() const;
    // Accepts (remembers under `name`) or dismisses one suggestion.
    void resolveVoiceSuggestion(const platform::foundation::Uuid& id, bool accept, const std::string& name,
                                const std::optional<std::string>& affiliation);
    // Day sections of call groups, labelled as of `now` in the user's calendar and locale.
    static std::vector<DayGroup> groupedByDay(const std::vector<RecentItem>& items,
                                              platform::foundation::Date now = platform::foundation::Date::now());
    static std::vector<CallGroup> clusterCalls(const std::vector<RecentItem>& items);
    // "Today", "Yesterday", the weekday within the week, else the medium date.
    static std::string dayLabel(platform::foundation::Date date,
                                platform::foundation::Date now = platform::foundation::Date::now());
    // The application the open command names ("Open in <name>"), or none.
    static std::optional<std::string> appName(const std::optional<std::string>& openCommand);
    // When the local model server is the chosen provider and does not answer: starts it, waits
    // for it and starts a background pull of a missing model. Blocks; call on a worker.
    void ensureOllamaRunning(const AppConfig& config) const;
    // One probe of the server (GET api/tags, 2 s): true on any HTTP response.
    static bool ollamaResponds(const platform::foundation::Url& base);
    void ensureOllamaModel(const AppConfig& config, const platform::foundation::Url& base) const;
    // Start-up, recovery of interrupted recordings, relaunch resume and quit preparation.
    // Points the device-inbox watcher at the configured inbox (made on first use); none stops it.
    void startDeviceWatcher();
    const DeviceInboxWatcher* deviceWatcher() const { return deviceWatcher_.get(); }
    // One reconciliation of the remote sessions now, then one every remoteSessionInterval.
    void startRemoteSessionWatch();
    bool remoteSessionTimerRunning() const { return remoteSessionTimer_ != nullptr; }
    // While quitting with a capture being handed over: calls `completion` once, as soon as no
    // recorder is held and nothing is processing, after at most 40 checks. From this call on
    // the controller is quitting: it starts no recording any more (startRecording).
    void prepareForRelaunch(std::function<void()> completion);
    bool quitting() const { return quitting_; }
    // A carrying stop's piece (a quit's, an input switch's) is still being handed over.
    bool carryingForward() const { return carriesInFlight_ > 0; }

    // Input favourites and the input override.
    using FavoriteInputChoice = mirelo::FavoriteInputChoice;
    void cacheFavoriteInputNames(const std::vector<AudioInputDevice>& devices);
    // One row per favourite, in order; none: the selectable inputs, whose names are cached.
    std::vector<FavoriteInputChoice> favoriteInputs(
        const std::optional<std::vector<AudioInputDevice>>& connectedDevices = std::nullopt);
    // The input a plain recording started now would use.
    std::optional<AudioInputDevice> resolvedInput() const;
    void setInputOverride(const std::optional<std::string>& uid);
    void toggleFavoriteInput(const std::string& uid);
    void moveFavoriteInput(const std::string& uid, int offset);

    // The documentation pose: published values only, nothing records.
    using CapturePose = mirelo::CapturePose;
    void poseForCapture(CapturePose pose);
    // Opening notes, speaker corrections, re-sorting and retrying.
    // Whether an open command is set, and the label of the action that uses it ("Open in
    // <app>", else "Open externally").
    bool canOpenExternally() const;
    std::string openExternallyLabel() const;
    // Opens the recording's note (openDocument); without one, lastError says so. False when
    // the note was not opened.
    bool openExternally(const platform::foundation::Uuid& id);
    // A row of the recents: its note opened externally when it has one and an open command is
    // set, else the row selected and shown in the Recordings window.
    void openRecent(const RecentItem& item);
    // The nearest folder above the path that holds a ".obsidian" folder, or none.
    static std::optional<platform::foundation::Url> obsidianVaultRoot(std::string_view containing);
    // A meeting's speaker, named by its position in the meeting's attribution and the label
    // shown there (nothing happens when the label at that position is another by now): given a
    // new name, taught to the voice store under it, or declared an unknown voice again; in the
    // stores and in the meeting's note.
    void reassignSpeaker(const std::string& recordingID, std::size_t position, const std::string& label,
                         const std::string& newName, const std::optional<std::string>& affiliation);
    void markSpeakerUnknown(const std::string& recordingID, std::size_t position, const std::string& label);
    // Forgets a remembered voice and deletes its sample clip.
    void removeVoiceProfile(const std::string& name);
    // The home organisation, then every remembered voice's affiliation; trimmed, each once
    // whatever its letter case.
    std::vector<std::string> knownAffiliations();
    // Classifies the filed note again and moves it with its audio copy when the folder
    // changed; `done` (on the main thread) gets whether it moved. Returns at once.
    void resort(const platform::foundation::Uuid& id, std::function<void(bool moved)> done = {});
    // The menus' "Re-sort now": re-sorts one recording and, when its note stays where it is,
    // says so and why in an alert. Returns at once.
    void resortAndReport(const platform::foundation::Uuid& id);
    // After a confirmation, re-sorts every completed recording with a note, one after another,
    // and reports how many moved. Returns at once.
    void resortAll();
    // Processes a recording again from its kept audio, or notes on its row that the audio is
    // gone.
    void retry(const platform::foundation::Uuid& id);
    // Shows routing.json of the knowledge root in the file manager, written with its defaults
    // first when it is missing.
    void revealRoutingConfig();
    // Typed notes, merging recordings, device-inbox import, renaming and deleting.
    // Files a typed note: note.md in a capture folder of its own, a history row in processing
    // and a processing run. None when it was saved; otherwise nothing was added or started and
    // the answer is the failure line, also put into lastError.
    std::optional<std::string> saveNote(const std::string& title, const std::string& body);
    // The merge of these rows as planned now; ids without a history row are left out.
    MergePlan::Outcome mergePlan(const std::vector<platform::foundation::Uuid>& ids) const;
    // Asks (modally) whether to merge, or says why not, and merges on "Merge".
    void promptMerge(const std::vector<platform::foundation::Uuid>& ids);
    // Merges without asking: a new row in processing, the audio joined on a worker at the real
    // offsets, the sources deleted only once that worked, then a processing run of the result.
    void mergeRecordings(const std::vector<platform::foundation::Uuid>& ids);
    // Asks (modally) for a new title and renames; nothing for an unknown id.
    void promptRename(const platform::foundation::Uuid& id);
    // Sets the row's title (marked as the user's); never touches a file.
    void rename(const platform::foundation::Uuid& id, const std::string& title);
    // Asks (modally) whether to delete a finished row, and deletes on "Delete".
    void promptDelete(const platform::foundation::Uuid& id);
    // Moves the filed note with its audio siblings (and the capture folder when asked) to the
    // Trash and removes the row. A note that cannot be trashed keeps its row; the answer is
    // false then, and lastError says why.
    bool deleteRecording(const platform::foundation::Uuid& id, bool includeBackup);
    // Updates: the newest release of the channel when it is newer than the running version,
    // set by either check; cleared only when the popover's banner is dismissed.
    const std::optional<UpdateRelease>& updateAvailable() const { return updateAvailable_; }
    // The on-demand check: its outcome in an alert, and for a newer release the offer to
    // install it. Returns at once.
    void checkForUpdatesInteractive();
    // Downloads, verifies and unpacks the release, replaces ~/Applications/Mirelo.app with it
    // and relaunches from there. Returns at once; every failure ends in an alert (or, for a
    // declined ~/Applications, silently) and this copy keeps running.
    void installUpdate(UpdateRelease release);

    // Live transcript, overlay and the automatic triggers.
    // The live note of a recording that has just started, its microphone transcriber and, in
    // a room, the live diarizer; starts the overlay. Nothing when live transcription is not
    // possible here.
    void startLiveTranscript(const std::shared_ptr<Recorder>& recorder, const std::string& title,
                             platform::foundation::Date startedAt, const std::vector<std::string>& windowTitles);
    // The live transcriber of the system track, once its capture has started.
    void attachLiveSystemTranscriber(const std::shared_ptr<SystemAudioCapturer>& capturer);
    // One finished turn of the recording in progress, to its live note and the overlay.
    void appendLiveTurn(const std::string& speaker, double start, const std::string& text);
    // The words of a track still being said: to the live note, and to the overlay while shown.
    void showLivePartial(const std::string& speaker, const std::string& text);
    // Stops the overlay, lets go of the live objects at once and finishes them in the
    // background: both transcribers, then the note's end.
    void finishLiveTranscript();
    void startOverlay();
    void stopOverlay();
    // Hides the panel and keeps the engine (also the panel's close button).
    void hideOverlay();
    // Hides a shown overlay, or shows a hidden one with the current digest.
    void toggleOverlay();
    OverlayPanel& overlayPanel();
    OverlayEngine* overlayEngine() const { return overlayEngine_.get(); }
    bool overlayTimerRunning() const { return overlayTimer_ != nullptr; }
    // The triggers the detectors' callbacks lead to.
    void handleMicActivation();
    void handleMicDeactivation();
    void handleCallStarted(const std::string& app);
    void handleCallEnded();

    // The popover's and the Recordings window's answers: dismissing the call banner and the
    // update banner, and showing a recording's note selected in the file manager (asked with
    // the controller's environment; its folder opens when none answers in time).
    void dismissPendingCall();
    void dismissUpdate();
    void revealInFileManager(const std::filesystem::path& file);

    // Settings window: the environment the input list is read from, the reveal of the
    // backups folder, and a change announcement for state the controller does not hold.
    const platform::foundation::Environment& environment() const { return *options_.environment; }
    // Shows captures/ (created when missing) selected in the file manager.
    void revealCapturesFolder();
    void announceChange() { emit changed(); }

signals:
    // Every write of a published value.
    void changed();

private:
    struct CaptureLaunch;
    struct HandOff;

    template <class T>
    void publish(T& member, T value) {
        member = std::move(value);
        emit changed();
    }
    void setState(State state) { publish(state_, std::move(state)); }
    void setLastError(std::optional<std::string> text) {
        lastErrorAbout_.reset();
        publish(lastError_, std::move(text));
    }
    // Shows the notice in lastError as being about that recording (with no row, as any other).
    void noticeAbout(const std::optional<platform::foundation::Uuid>& recordID, std::string text);
    // The recording was filed or is gone: its notice goes when it is still the one shown.
    void dropNoticeAbout(const platform::foundation::Uuid& recordID);
    // A silent-microphone warning: it is about the capture running now, so the stop of that
    // capture takes it back (unless another error has replaced it meanwhile).
    void setDeadMicWarning(std::string text) {
        deadMicWarning_ = text;
        setLastError(std::move(text));
    }
    platform::foundation::Date now() const;
    void log(const std::string& message) const;
    platform::foundation::Executor executor();

    // Start.
    void beginCapture(bool isRecovery);
    void finishCapture(CaptureLaunch launch);
    void giveUpStart();
    void maybeStartSystemAudio(const std::filesystem::path& scratchDir);
    // Titled as the latest piece's own row was, else `title`, else from the relaunch marker,
    // else "Recording"; with that row's app, kind and capture folder's id.
    void fileHeldFragments(std::optional<std::string> title = std::nullopt);
    // Files `pieces` as one recording of their own, as fileHeldFragments does; its row's id.
    platform::foundation::Uuid filePieces(std::vector<CarriedFragment> pieces, std::optional<std::string> title);
    // The piece a recording is, as it is carried or filed: its tracks, and what its row says.
    CarriedFragment pieceOf(const Recording& recording, const std::optional<platform::foundation::Uuid>& recordID) const;
    // The piece of the capture being stopped as far as its row and its system capture tell it
    // before the capture has handed over; none without a row naming its audio.
    std::optional<CarriedFragment> pieceBeingStopped(const platform::foundation::Uuid& recordID,
                                                     const std::shared_ptr<SystemAudioCapturer>& capturer) const;
    // fragments.json: the pieces held for the meeting in progress, then those being filed.
    void saveHeldPieces();
    // The pieces a recording is being stitched from stay listed, as filed as `recordID`, until
    // what replaces them is whole and the row names it; this replaces any listed before.
    void holdWhileFiled(const platform::foundation::Uuid& recordID, std::vector<CarriedFragment> pieces);
    // The pieces filed as `recordID` (when given) are no longer listed; saves the list.
    void releaseFiled(const std::optional<platform::foundation::Uuid>& recordID);
    // A call detected while a recording runs (or is starting): the recording names the call's
    // app, counts as a call and gains the call's other side; it still ends as it would have.
    void joinCall(const std::string& app);
    // No capture runs, and the recording is waiting for its next piece (its last stop carried
    // the piece forward and the state still says recording).
    bool awaitingNextPiece() const;
    // The history row of a held piece filed on its own: its id its capture folder's name, its
    // title, app and kind as its own row had them (else as `meeting` has them, else `title`,
    // else "Recording"), ending where its microphone audio does.
    // A piece whose capture folder the captures folder does not hold gets no capture folder.
    RecordingRecord heldPieceRow(const CarriedFragment& piece, const std::optional<RecordingRecord>& meeting,
                                 const std::optional<std::string>& title) const;
    // The app of a recording named `name`: a meeting app's identifier comes with it.
    static ActiveAppContext namedApp(const std::string& name, platform::foundation::Date at);

    // A session ended (by hand, by a newer session, by idleness or at its hard stop) while the
    // recording in progress counts in it: a call's recording, or one another program's use of
    // the microphone started, is filed as the session's part and the call or the use goes on
    // being recorded as a recording of its own (a session running then counts it); a recording
    // started by hand goes on as it was.
    void sessionEnded(const ActiveSession& ended);
    // What a recording that goes on after its session goes on for.
    enum class RecordsFor { call, microphoneUse };
    // Logs `line`, stops the recording for good (it is filed) and starts the next one at once
    // for `reason`: the call in progress, or another program's use of the microphone.
    void recordOnAsItsOwn(RecordsFor reason, const std::string& line);

    // Stop.
    void afterMicrophoneStop(WorkerThreads::Outcome<Recording> outcome, HandOff handOff);
    void handOff(HandOff handOff);
    void carryPiece(HandOff handOff);
    // Runs `then` once every carrying stop under way has held its piece (at once when none is).
    void whenCarried(std::function<void()> then);
    void carried();
    // The meeting whose pieces are held is over before its next piece began (its call ended,
    // the microphone was let go): logs `line`, files the pieces as `title` and records nothing
    // more.
    void endCarriedMeeting(const std::string& line, const std::string& title);
    void finishMeeting(HandOff handOff);
    void stitchHeldPieces(HandOff handOff);
    void processOrDiscard(HandOff handOff);
    // A capture with nothing in it: its row fails with why, nothing is filed.
    void discardEmptyCapture(const std::optional<platform::foundation::Uuid>& recordID);
    // Joins `taken` and the recording into one meeting, then continues with the result.
    void stitch(std::vector<CarriedFragment> taken, Recording recording, std::optional<platform::foundation::Uuid> recordID,
                std::function<void(Recording)> then);
    // Deletes the piece CAFs that the recording's stitched tracks hold; how many went.
    int removeStitchedPieces(const Recording& recording);
    // The mixer's log lines, for a worker.
    std::function<void(std::string)> mixerLog() const;
    void markRow(const std::optional<platform::foundation::Uuid>& recordID,
                 const std::function<void(RecordingRecord&)>& change);

    // Processing.
    struct PipelineRun;
    // A call's separate tracks, whatever path hands it over (a stop, held pieces filed on their
    // own, a recovery, a retry, a merge), are made ready here before the stages run (CallTracks,
    // on a worker); the capture files the copies hold go once the call is filed.
    void runPipelineTask(std::shared_ptr<const PipelineRun> run);
    void runStagesTask(std::shared_ptr<const PipelineRun> run);
    void pipelineSucceeded(const PipelineRun& run, PipelineContext context);
    void pipelineFailed(const PipelineRun& run, std::exception_ptr error);
    void endProcessingJob(const platform::foundation::Uuid& id);
    PipelineContext processNote(const Recording& recording, const platform::foundation::Url& transcript,
                                const AppConfig& config, const RoutingConfig& routing) const;

    // Saves config.json; a file in place that changed on disk and does not read in full is kept
    // aside first, and the notice names the copy.
    void saveConfig();
    // Saves `routing` to routing.json; the copy kept of a file that did not read in full, if
    // one was made. Throws what the save throws.
    std::optional<std::filesystem::path> saveRouting();
    // The one reading of routing.json (at start, for a new knowledge root, whenever it changed
    // on disk): bytes that read in full are taken up; bytes that do not keep the rules in force
    // (only a first read takes them, as well as they read), and the user is told once for each
    // such change. `saveSeed`: a missing file is written with the seed.
    void readRouting(const RoutingStore& store, bool saveSeed);
    // Remembers routing.json's bytes as they are now (none: no file) as the app's own, so that
    // refreshRouting reads only what changed after this.
    void noteRoutingOnDisk();
    // The same for config.json, with the settings in force as what it holds.
    void noteSettingsOnDisk();
    // config.json as it is now where it reads in full, else the settings last read in full or
    // saved (the user told once per damaged change); what the session kinds are looked up by.
    AppConfig settingsOnDisk();
    // The session kinds of the knowledge root the settings on disk name: the routing rules in
    // force when that is the app's own root (read again first).
    std::vector<SessionProfile> sessionKinds();
    // A settings file that did not load in full (`configLoss`) or a history that did not: each
    // is kept aside and replaced now, and the user told once in lastError.
    void replaceLossyFiles(const std::optional<std::string>& configLoss);
    // Shows a notice about a file the app reads back. While the app starts, every such notice
    // goes into one; later each replaces the one before. Such a notice stands until another
    // replaces it: the start of a recording does not clear it.
    void tell(std::string notice);
    // The voice and attribution stores, bound to this controller: their lines go to its log,
    // and a damaged file they keep aside is said on the main thread.
    void bindVoiceStores();
    // A file the app keeps (history, held pieces, the relaunch marker, the voices, who was
    // heard) that changed on disk and did not read was kept aside as `copy` before what the app
    // holds went over it.
    void keptAsideWhileRunning(const std::filesystem::path& file, const std::filesystem::path& copy,
                               const std::string& reason);

    Options options_;
    std::filesystem::path supportDir_;
    platform::foundation::UserDefaults defaults_;
    DeviceInboxRefusals inboxRefusals_{defaults_, std::string(refusedInboxKey)};

    // Published.
    State state_ = State::idle();
    std::vector<ProcessingJob> processingJobs_;
    bool micSilentWhileCallAudible_ = false;
    std::optional<std::string> deadMicWarning_;
    std::vector<RecentItem> recents_;
    std::vector<RecentItem> allRecents_;
    std::set<platform::foundation::Uuid> selectedRecordIDs_;
    float inputLevel_ = 0;
    std::vector<float> levels_ = std::vector<float>(levelBarCount, 0.0f);
    int tick_ = 0;
    AppConfig config_;
    RoutingConfig routing_;
    ReadBack routingReadBack_;  // routing.json as last read or written here
    ReadBack settingsReadBack_;  // config.json as last read or written here
    AppConfig settingsOnDisk_;   // what config.json held when it last read in full or was saved
    bool startingUp_ = true;     // until the start-up sequence is over
    std::optional<std::string> lastError_;
    // The notice about the user's files (tell) lastError shows, while it shows it.
    std::optional<std::string> standingNotice_;
    // The recording whose failure lastError tells of, while it does: the notice goes once that
    // recording is filed (or its row deleted). Any other notice shown clears it.
    std::optional<platform::foundation::Uuid> lastErrorAbout_;
    std::vector<SpeakerSuggestion> voiceSuggestions_;
    bool overlayVisible_ = false;
    int resumedFragmentCount_ = 0;
    std::optional<std::string> pendingCallApp_;

    // Services and the capture in progress.
    ConfigStore configStore_;
    HistoryStore history_;
    MainThreadTimerSource timers_;
    std::unique_ptr<MicActivityWatcher> watcher_;
    std::unique_ptr<CallDetector> callDetector_;
    std::shared_ptr<Recorder> recorder_;
    std::shared_ptr<SystemAudioCapturer> systemCapturer_;
    std::unique_ptr<platform::foundation::RepeatingTimerSource::Timer> levelTimer_;
    std::set<std::string> deadInputUIDs_;
    std::optional<AudioInputDevice> pendingRecoveryDevice_;
    std::vector<CarriedFragment> carriedFragments_;
    // The pieces of recordings whose stitching is under way (each one's filedAs set): listed in
    // fragments.json too, so that a start after an abrupt end files them again.
    std::vector<CarriedFragment> filing_;
    // The piece files a stitched meeting track holds, by the stitched track's path: once a run
    // of the meeting has succeeded, its clean-up deletes the pieces' CAFs as it does a
    // recording's own (the stitched M4A stays beside them in the capture folder).
    struct StitchedPieces {
        std::vector<platform::foundation::Url> mic;     // held by the stitched microphone track
        std::vector<platform::foundation::Url> system;  // held by the stitched system track, when made
        std::optional<platform::foundation::Url> systemTrack;
    };
    std::map<std::string, StitchedPieces> stitchedPieces_;
    std::shared_ptr<SpeakerProfileStore> speakerStore_;
    std::shared_ptr<AttributionStore> attributionStore_;
    // Released when the controller goes, after its workers (declared below) have ended: the
    // stores outlive it, and the next controller binds them again.
    StoreBinding speakerBinding_;
    StoreBinding attributionBinding_;
    RelaunchState relaunch_;
    std::optional<platform::foundation::Uuid> currentRecordID_;
    bool recordingIsCall_ = false;
    // The recording in progress was started by another program's use of the microphone (and
    // ends when that use does); a recording started by hand or by its session runs until it is
    // stopped.
    bool startedByMicActivity_ = false;
    // The latest stop carried its piece forward to a next one (an input switch, a quit), so the
    // recording is not over while that stop is handed over.
    bool lastStopCarried_ = false;
    // Carrying stops whose piece is not held yet, and what waits for them.
    int carriesInFlight_ = 0;
    // The program is quitting (prepareForRelaunch): what it carried forward waits for the next
    // start, and no recording begins meanwhile.
    bool quitting_ = false;
    std::vector<std::function<void()>> whenCarried_;
    // A call detected while a start was still on its way, joined once the capture runs.
    std::optional<std::string> callToJoin_;
    // The call ended while its recording was still starting: it stops once the capture runs.
    bool callEndedWhileStarting_ = false;
    // The other program let the microphone go while a recording it started was still starting:
    // it stops once the capture runs.
    bool micLetGoWhileStarting_ = false;
    // A recording cut off before this process began, waiting for the sound server to tell
    // whether it goes on: its marker, and how often the server was asked. Meanwhile a call or the
    // microphone's use reported starts nothing; the decision takes them up.
    struct PendingResume {
        RelaunchState::Marker marker;
        int asks = 0;
    };
    std::optional<PendingResume> pendingResume_;
    // Another program took up the microphone while a resume was being decided.
    bool micActiveWhileDeciding_ = false;
    // A start asked for whose capture is not yet open (waiting for its task, or being opened on
    // a worker): no second start may begin meanwhile.
    bool startingCapture_ = false;
    // The system track's offset as last kept in the capture folder (SystemTrackOffset), so that
    // a capture cut off by a kill is lined up as it was recorded; reset by every start.
    std::optional<double> savedSystemOffset_;
    std::optional<platform::foundation::Date> deadAirSnoozeUntil_;
    std::optional<platform::foundation::Date> lastLiveTurnAt_;
    bool liveStallWarned_ = false;
    std::unique_ptr<SessionManager> sessions_;
    // Capture supervision.
    struct LevelTickState {
        std::optional<platform::foundation::Date> lastMicActivity;
        double secondElapsed = 0;
        double deadMicElapsed = 0;
        bool deadMicHandled = false;
        bool failedWritesReported = false;
    };
    LevelTickState levelTickState_;
    std::optional<CaptureProbes> probes_;
    const CaptureProbes& probes();
    // The injected notifier (null: no notifications) and prompt panel (none: the process's own).
    Notifier* supervisionNotifier() const { return options_.notifier; }
    DeadAirPanel& prompts();
    double deadMicThreshold() const;
    bool callAudible(platform::foundation::Date at) const;
    void reportFailedWrites();
    // Keeps the system track's measured offset in the capture folder when it has moved.
    void keepSystemOffset();
    // A restart's decision once its pause is over, with what the audio server said: which
    // meeting app records an input, and whether another program records from the microphone.
    void continueRestart(const std::optional<std::string>& meetingApp, std::optional<bool> heldElsewhere);
    // What a restart carries the recording over for (remembered across its pause, while nothing
    // records): a call (and its app, when the detector named one), or microphone activity.
    struct Restart {
        bool call = false;
        std::optional<std::string> callApp;
        bool byMicActivity = false;
        bool letGo = false;  // the other program let the microphone go meanwhile
    };
    std::optional<Restart> restart_;  // while a restart waits for its next piece
    std::optional<AudioInputDevice> otherInput();
    void switchInput(const AudioInputDevice& from, const AudioInputDevice& to, const std::string& reason);
    // Processing runs: the run's blocking work (server check, then the engine or a note's filing).
    PipelineContext runStages(const PipelineRun& run, const Recording& recording,
                              const std::optional<std::string>& forced) const;
    std::filesystem::path voicesDir(const std::string& sub) const;
    // After a run of a remembered remote-session recording: a reconciliation in a main-thread task.
    void reconcileIfRemote(const std::optional<platform::foundation::Uuid>& recordID);
    // Start-up, recovery of interrupted recordings, relaunch resume and quit preparation.
    void startUp();
    void migrateInputPrefs();
    void backfillFavoriteInputNames();
    void migrateOpenCommand();
    void detectVaultMirror();
    void pruneBackups();
    // Removes, on a worker, the staged files that a filing of an earlier process left in the
    // folders filing writes to (PersistStage::removeStaleStaging).
    void removeStaleStaging();
    void recoverInterrupted();
    // The pieces fragments.json holds. When it does not read, it is kept aside and the user
    // told, and the pieces are found again on disk: the entries that still read, and every
    // capture folder holding audio that no history row or such entry accounts for.
    std::vector<RelaunchState::Fragment> heldPiecesAtStart();
    // A relaunch.json that does not read is kept aside and the user told: its recording is
    // filed as it is instead of resumed.
    void setDamagedMarkerAside();
    void resumeAfterRelaunch(const RelaunchState::Marker& marker);
    // Asks the sound server again, on a worker, who holds the microphone for the pending resume;
    // decides once it answers or the wait is over.
    void askBeforeResuming();
    // The carried recording goes on, or is filed as what it was (ResumeDecision); whatever
    // holds the microphone in its place is taken up as a recording of its own.
    void decideResume(const RelaunchState::Marker& marker, const std::optional<MicrophoneHolders>& holders);
    std::function<std::optional<MicrophoneHolders>()> microphoneHolders() const;
    void quitWaitCheck(int checks, std::function<void()> completion);
    std::filesystem::path capturesDir() const { return supportDir_ / "captures"; }
    // Whether the captures folder holds `path`, a capture folder (or a file in one) that a state
    // file names; when it does not, logs "<area>: ignored <path> — it lies outside the captures
    // folder", and the caller leaves it alone.
    bool capturesHold(const std::filesystem::path& path, const std::string& area) const;
    // The row's capture folder when the captures folder holds it (else logged, as above).
    std::optional<std::filesystem::path> captureFolder(const RecordingRecord& row, const std::string& area) const;
    std::unique_ptr<DeviceInboxWatcher> deviceWatcher_;
    std::unique_ptr<platform::foundation::RepeatingTimerSource::Timer> remoteSessionTimer_;
    // Capture folders of the held pieces taken back at launch, kept from pruning while they
    // are being filed.
    std::set<std::filesystem::path> heldFragmentFolders_;
    // Opening notes, speaker corrections, re-sorting and retrying.
    platform::appkit::Workspace workspace() const;
    std::filesystem::path knowledgeRoot() const;
    bool openWithDefaultApplication(const std::string& path);
    void rewriteSpeakerInNote(const MeetingAttribution& attribution, const std::string& from, const std::string& to);
    void renameAttributedSpeaker(const std::string& recordingID, std::size_t position, const std::string& from,
                                 const std::string& to);
    // A re-sort whose `done` gets why the note stayed where it is, none when it moved.
    void resortTelling(const platform::foundation::Uuid& id,
                       std::function<void(const std::optional<std::string>& stayed)> done);
    // Moves the note (and its audio copy) where the decision says; why it stayed, when it did.
    std::optional<std::string> fileResorted(const RecordingRecord& row, const RoutingDecision& decision);
    // The audio copies that go with the row's note on a delete or a re-sort (FiledAudio::of);
    // logs under `area` each file the note names that stays where it is. The row has a note.
    std::vector<std::filesystem::path> audioGoingWith(const RecordingRecord& row, const std::string& area) const;
    struct ResortBatch;
    void resortNext(std::shared_ptr<ResortBatch> batch);
    // Typed notes, merging recordings, device-inbox import, renaming and deleting.
    // Moves the capture's files into Processed (its audio only when `withAudio`: another capture
    // of the batch names the same file). A file of that name holding other bytes is kept: the
    // one moved takes the name numbered "-2", "-3", ...
    void archiveIngested(const DeviceInbox::Pending& capture, bool withAudio = true);
    // The recording a capture of the inbox is again: a row made of its id (its own, or the
    // device's id kept under another) whose audio holds the same bytes.
    std::optional<RecordingRecord> importedBefore(const DeviceInbox::Pending& capture) const;
    // The id a capture is filed as: the device's, unless a recording or a capture folder already
    // has it; then one of its own.
    platform::foundation::Uuid importID(const DeviceInbox::Pending& capture) const;
    // One file of the inbox the notice names, and the refusal's fingerprint it stands for.
    struct InboxNoticeLine {
        std::string fingerprint;
        std::string text;
    };
    // Shows the files of the inbox not imported, these with those said before whose files still
    // lie there as they were, in one notice.
    void tellInboxRefusals(std::vector<InboxNoticeLine> fresh);
    std::vector<InboxNoticeLine> inboxNotice_;
    std::optional<std::string> inboxNoticeShown_;  // its text as last shown
    void joinMergedAudio(platform::foundation::Uuid id, MergePlan::Outcome outcome,
                         std::vector<platform::foundation::Uuid> sources);
    // Updates.
    struct UnpackedUpdate;
    Updater::Settings updaterSettings() const;
    void expandUpdate(UpdateRelease release, std::filesystem::path archive);
    void placeUpdate(UpdateRelease release, UnpackedUpdate unpacked);
    void relaunchInto(const UpdateRelease& release, const std::filesystem::path& installed);
    void updateFailed(const std::exception_ptr& error);
    // The first "*.app" folder in the folder's listing that holds an executable "mirelo".
    static std::optional<std::filesystem::path> findApp(const std::filesystem::path& folder);
    std::optional<UpdateRelease> updateAvailable_;

    // Live transcript, overlay and the automatic triggers.
    struct LiveSession;
    void deliverTurn(const std::shared_ptr<LiveSession>& session, const std::string& speaker, double start,
                     const std::string& text);
    void deliverPartial(const std::shared_ptr<LiveSession>& session, const std::string& speaker,
                        const std::string& text);
    void endLiveSession(const std::shared_ptr<LiveSession>& session);
    LiveTrackTranscriber::Services liveServices(bool systemTrack) const;
    std::optional<OverlayPanel::Point> savedOverlayOrigin() const;
    void saveOverlayOrigin(OverlayPanel::Point origin);
    void showDigest(const OverlayDigest& digest);
    std::shared_ptr<LiveSession> live_;       // the recording in progress
    std::shared_ptr<LiveSession> finishing_;  // the latest one still finishing
    std::shared_ptr<OverlayEngine> overlayEngine_;
    std::unique_ptr<QTimer> overlayTimer_;
    std::unique_ptr<OverlayPanel> overlayPanel_;
    // Knowledge root: a new root brings its own routing settings.
    // After the settings changed from ``previous`: when the knowledge root now names another
    // folder, `routing` becomes that root's routing.json when it exists and reads, else its seed,
    // held in memory only (a root typed letter by letter writes nothing on the way).
    void followKnowledgeRoot(const AppConfig& previous);
    // Last: destroyed first, waiting for the workers before anything they report to goes.
    WorkerThreads workers_{this};
};

}  // namespace mirelo
