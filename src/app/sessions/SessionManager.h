#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/sessions/ActiveSession.h"
#include "core/sessions/RemoteSession.h"
#include "core/sessions/SessionProfile.h"
#include "core/sessions/SessionStore.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Executor.h"
#include "platform/foundation/RepeatingTimerSource.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Uuid.h"

namespace mirelo {

// Runs the user's named sessions: starts one of a profile, notes the recordings made while it
// runs, ends it by hand, by idleness or at its hard stop (checked every 60 s), hands each
// ended session once to the owner's completion callback, and keeps the session in
// session.json across relaunches. It also remembers recordings made inside a session on a
// companion device (in the user defaults) and completes each of their runs once.
//
// Lives on its owner's thread: every call must come from there, and the work it schedules
// (completions, ticks, continuations of the callbacks) is posted through the executor. A
// completion is never run inside the call that ends a session. A callback's `done` may be
// called from any thread; only its first call counts.
class SessionManager {
public:
    using Profiles = std::function<std::vector<SessionProfile>()>;
    using Done = std::function<void()>;
    using Completion = std::function<void(ActiveSession, SessionProfile, Done)>;
    using RemoteCompletion = std::function<void(RemoteSession::Run, SessionProfile, Done)>;
    using Settled = std::function<bool(const platform::foundation::Uuid&)>;
    using Observer = std::function<void()>;
    using Ended = std::function<void(const ActiveSession&)>;
    using LogSink = std::function<void(std::string)>;

    static constexpr std::string_view remoteItemsKey = "mirelo.sessions.remoteItems";
    static constexpr std::string_view completedRunsKey = "mirelo.sessions.completedRuns";
    static constexpr std::size_t maxRemoteLabelCharacters = 200;

    struct Services {
        platform::foundation::Executor executor;           // posts to the owner's thread
        platform::foundation::RepeatingTimerSource& timers;  // the session ticker
        platform::foundation::UserDefaults& defaults;      // remembered device recordings
        LogSink log;                                       // none: the app log
        std::function<platform::foundation::Date()> clock = {};              // none: the system clock
        std::function<platform::foundation::Calendar()> calendar = {};       // none: the user's calendar
        std::chrono::nanoseconds tickInterval = std::chrono::seconds(60);
        // The recording in progress, if any: a session started while it records counts it.
        std::function<std::optional<platform::foundation::Uuid>()> liveRecording = {};
    };

    // session.json lives in `directory`; `profiles` is asked afresh at every lookup. Reads
    // nothing until restore().
    SessionManager(const std::filesystem::path& directory, Profiles profiles, Services services);
    SessionManager(const SessionManager&) = delete;
    SessionManager& operator=(const SessionManager&) = delete;

    // The current session (running, or ended and awaiting completion) and its profile as it
    // was when the session started or was restored, or as it was last edited while the session
    // ran. Observers are told of every change.
    const std::optional<ActiveSession>& active() const { return active_; }
    const std::optional<SessionProfile>& profile() const { return profile_; }
    std::size_t addObserver(Observer observer);
    void removeObserver(std::size_t token);

    // Called with every ended session and its profile; the session is stamped completed once
    // `done` has been called.
    void setOnComplete(Completion completion) { onComplete_ = std::move(completion); }
    // Told of every session that ends, whatever ends it (by hand, by a newer session, by
    // idleness, at its hard stop), with the ended record, inside the call that ends it: before
    // a session that replaces it starts, and before its completion.
    void setOnEnded(Ended ended) { onEnded_ = std::move(ended); }

    // At launch: takes up the stored session. A running one is evaluated at once (so a limit
    // passed while the app was away ends it now); an ended one is completed.
    void restore();
    // False (and a log line) when no profile has this id. A running session ends first. The
    // recording in progress is counted in the new session at once, unless a session that has
    // ended counted it.
    bool start(const std::string& profileID, const std::optional<std::string>& label = std::nullopt);
    // After the profiles changed: a running session takes up its profile as it is now (as it
    // would once the app started again) and is evaluated at once, so a hard stop or idle time
    // edited to one already passed ends it now. A profile no longer there leaves the session
    // with the one it had.
    void followProfileEdits();
    void end(ActiveSession::EndReason reason);
    // Notes activity in the running session and counts the recording in it, unless a session
    // that has already ended counted it (a recording still live when its session was replaced
    // or stopped belongs to that session alone).
    void noteActivity(const std::optional<platform::foundation::Uuid>& recordingID = std::nullopt);
    // The running session's destination folder, if it forces one.
    std::optional<std::string> destinationOverride() const;
    // The current session's name as the user sees it: its label, else its profile's name. None
    // without a session.
    std::optional<std::string> shownName() const;
    // The folder a recording is filed under, however it stopped: the destination of the session
    // that counted it (running, ended, or ended earlier in this run or before the launch that
    // restored it), else the running session's. None when neither forces one.
    std::optional<std::string> destinationFor(const std::optional<platform::foundation::Uuid>& recordingID) const;

    // Sessions recorded on other devices. The label is kept without control characters and
    // cut to 200 user-perceived characters; remembering a recording again replaces it.
    void rememberRemote(RemoteSession::Item item);
    std::optional<std::string> remoteDestination(const std::optional<platform::foundation::Uuid>& recordingID) const;
    bool isRemote(const platform::foundation::Uuid& recordingID) const;
    bool hasRemoteItems() const;
    // Completes, once each, the closed runs whose recordings are all settled, then forgets the
    // items it handled and those whose profile is gone. `finished` is called at the end.
    void reconcileRemote(Settled settled, RemoteCompletion complete, Done finished = {});

    // "2025-03-04 09:30:00 +0000": how the log writes a moment.
    static std::string logDate(platform::foundation::Date date);

private:
    struct Reconciliation;

    std::optional<SessionProfile> lookup(const std::string& id) const;
    void publish(std::optional<ActiveSession> session, std::optional<SessionProfile> profile);
    void save(const ActiveSession& session) const;
    void startTicking();
    void evaluate();
    void complete(const ActiveSession& record, const SessionProfile& profile);
    void finishCompletion(ActiveSession record, const SessionProfile& profile);
    void post(std::function<void(SessionManager&)> work);
    Done once(std::function<void(SessionManager&)> then);
    void continueReconciling(const std::shared_ptr<Reconciliation>& state);
    std::vector<RemoteSession::Item> remoteItems() const;
    void setRemoteItems(const std::vector<RemoteSession::Item>& items);
    platform::foundation::Date now() const;
    platform::foundation::Calendar calendar() const;
    void log(const std::string& message) const;

    SessionStore store_;
    Profiles profiles_;
    Services services_;
    Completion onComplete_;
    Ended onEnded_;
    std::optional<ActiveSession> active_;
    std::optional<SessionProfile> profile_;
    // The recordings of sessions ended in this run (or restored ended), with their session's
    // destination folder.
    std::unordered_map<platform::foundation::Uuid, std::optional<std::string>> countedByEnded_;
    std::vector<std::pair<std::size_t, Observer>> observers_;
    std::size_t nextObserver_ = 1;
    std::unique_ptr<platform::foundation::RepeatingTimerSource::Timer> ticker_;
    // Posted work holds this weakly, so none runs after the manager is gone.
    std::shared_ptr<SessionManager*> self_ = std::make_shared<SessionManager*>(this);
};

}  // namespace mirelo
