/*
 * Takes one session at a time from start or restore through running and ended to completed, held
 * in active_ and profile_ and mirrored in session.json. start(), end() and noteActivity() publish
 * the new record to the observers and then save it; the ticker and profile edits reach the same
 * end() through evaluate(). Ending posts complete(), which waits for the callback's done before
 * finishCompletion() clears the file. Recordings from other devices take a separate path:
 * rememberRemote() stores them in the defaults, and reconcileRemote() walks their runs profile by
 * profile, pausing at each awaited completion.
 */
#include "app/sessions/SessionManager.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <set>
#include <unordered_set>

#include "core/sessions/SessionLifecycle.h"
#include "engine/support/Log.h"
#include "platform/foundation/CountText.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/JsonError.h"
#include "platform/foundation/Text.h"

namespace mirelo {

using platform::foundation::Calendar;
using platform::foundation::Date;
using platform::foundation::DateFormatter;
using platform::foundation::Json;
using platform::foundation::JsonError;
using platform::foundation::JsonText;
using platform::foundation::Text;
using platform::foundation::Uuid;
using EndReason = ActiveSession::EndReason;

// One reconciliation of the sessions recorded elsewhere, carried across the awaited
// completions of its runs.
struct SessionManager::Reconciliation {
    Settled settled;
    RemoteCompletion complete;
    Done finished;
    // A snapshot from the start of the reconciliation; the clean-up at the end reads the defaults
    // again.
    std::vector<RemoteSession::Item> items;
    std::vector<SessionProfile> profiles;
    // Recordings whose run was completed now or earlier, to be forgotten at the end.
    std::unordered_set<Uuid> handled;
    std::size_t profileIndex = 0;
    std::optional<std::vector<RemoteSession::Run>> runs;  // of the current profile
    // The next run to look at, so a continuation resumes after the run just handed over.
    std::size_t runIndex = 0;
};

SessionManager::SessionManager(const std::filesystem::path& directory, Profiles profiles, Services services)
    : store_(directory), profiles_(std::move(profiles)), services_(std::move(services)) {}

std::string SessionManager::logDate(Date date) { return DateFormatter::format(date, "yyyy-MM-dd HH:mm:ss Z", "UTC"); }

Date SessionManager::now() const { return services_.clock ? services_.clock() : Date::now(); }
Calendar SessionManager::calendar() const { return services_.calendar ? services_.calendar() : Calendar::current(); }

void SessionManager::log(const std::string& message) const {
    if (services_.log)
        services_.log(message);
    else
        Log::write(message);
}

std::size_t SessionManager::addObserver(Observer observer) {
    // Stored under the current number, which is then returned and counted up, so a removed
    // observer's token is not given out again.
    observers_.emplace_back(nextObserver_, std::move(observer));
    return nextObserver_++;
}

void SessionManager::removeObserver(std::size_t token) {
    std::erase_if(observers_, [token](const auto& entry) { return entry.first == token; });
}

std::optional<SessionProfile> SessionManager::lookup(const std::string& id) const {
    for (auto& profile : profiles_ ? profiles_() : std::vector<SessionProfile>{})
        if (profile.id == id) return std::move(profile);
    return std::nullopt;
}

void SessionManager::publish(std::optional<ActiveSession> session, std::optional<SessionProfile> profile) {
    // Both members are set before the observers run, so one that reads active() and profile() sees
    // a matching pair.
    active_ = std::move(session);
    profile_ = std::move(profile);
    const auto observers = observers_;  // an observer may add or remove observers
    for (const auto& [token, observer] : observers)
        if (observer) observer();
}

void SessionManager::save(const ActiveSession& session) const {
    // The state in memory stays authoritative when the file cannot be written.
    try {
        store_.save(session);
    } catch (const std::exception&) {
    }
}

void SessionManager::post(std::function<void(SessionManager&)> work) {
    // The lock keeps just the boxed pointer alive, not the manager. Work whose turn comes after
    // the manager is destroyed finds the lock empty and does nothing; destroying the manager on
    // its own thread keeps that from happening between the lock and the call.
    services_.executor([weak = std::weak_ptr<SessionManager*>(self_), work = std::move(work)] {
        if (const auto self = weak.lock()) work(**self);
    });
}

SessionManager::Done SessionManager::once(std::function<void(SessionManager&)> then) {
    // Copies of the returned function share this flag, so a repeat through another copy is ignored
    // too, and the atomic exchange lets one of two racing threads through. The executor is copied
    // so that a late call does not touch the manager to find it.
    auto called = std::make_shared<std::atomic<bool>>(false);
    auto weak = std::weak_ptr<SessionManager*>(self_);
    auto executor = services_.executor;
    return [called, weak, executor, then = std::move(then)] {
        if (called->exchange(true)) return;
        executor([weak, then] {
            if (const auto self = weak.lock()) then(**self);
        });
    };
}

bool SessionManager::start(const std::string& profileID, const std::optional<std::string>& label) {
    // Looked up before the running session is ended, so an unknown id leaves that session
    // untouched.
    auto profile = lookup(profileID);
    if (!profile) {
        log("session: no profile '" + profileID + "' in routing.json");
        return false;
    }
    // This also enters the old session's recordings in countedByEnded_, which the check on the
    // live recording below depends on.
    if (active_ && active_->isRunning()) end(EndReason::explicit_);
    std::optional<std::string> trimmed;
    if (label) {
        trimmed = Text::trimmed(*label);
        // A label with nothing left after trimming counts as none, so shownName() falls back to
        // the profile's name.
        if (trimmed->empty()) trimmed.reset();
    }
    const ActiveSession session(profile->id, now(), trimmed);
    publish(session, profile);
    save(session);
    startTicking();
    std::string line = "session: started '" + profile->id + "'";
    if (session.label) line += " \u2014 " + *session.label;
    log(line);
    // What records as the session begins is one of its recordings from now on; one that an
    // ended session counted stays that session's.
    const auto live = services_.liveRecording ? services_.liveRecording() : std::nullopt;
    if (live && !countedByEnded_.contains(*live)) {
        noteActivity(*live);
        log("session: '" + profile->id + "' takes in the recording in progress");
    }
    return true;
}

void SessionManager::end(EndReason reason) {
    // A second call finds the session no longer running and returns, so one session does not post
    // two completions.
    if (!active_ || !active_->isRunning() || !profile_) return;
    ActiveSession ended = *active_;
    // Fixes the destination as it is at the end of the session; try_emplace keeps the earlier
    // entry if the recording is already listed.
    for (const auto& id : ended.recordingIDs) countedByEnded_.try_emplace(id, profile_->destination);
    ended.endedAt = now();
    ended.endReason = reason;
    // Copied because publish() replaces profile_, and an observer may change the session again
    // before the completion is posted.
    const SessionProfile profile = *profile_;
    publish(ended, profile);
    // Saved as ended before the completion is posted, so if the app stops in between, restore()
    // finds the session and completes it.
    save(ended);
    ticker_.reset();
    log("session: '" + ended.profileID + "' ended (" + std::string(ActiveSession::rawValue(reason)) + ") with " +
        platform::foundation::countText(static_cast<std::int64_t>(ended.recordingIDs.size()), "recording", "recordings"));
    if (onEnded_) onEnded_(ended);
    // Completed later with its own record and profile, even when a new session replaces it.
    post([ended, profile](SessionManager& self) { self.complete(ended, profile); });
}

// Without a callback the session is finished at once. With one it stays active, as an ended
// session, until done is called or a new session replaces it.
void SessionManager::complete(const ActiveSession& record, const SessionProfile& profile) {
    if (!record.needsCompletion()) return;
    if (!onComplete_) {
        finishCompletion(record, profile);
        return;
    }
    onComplete_(record, profile,
                once([record, profile](SessionManager& self) { self.finishCompletion(record, profile); }));
}

void SessionManager::finishCompletion(ActiveSession record, const SessionProfile& profile) {
    // A session started while the callback ran is left as it is: only the completed session
    // itself is stamped, saved and removed.
    if (active_ && *active_ == record) {
        // The stamp is saved before the file is removed: if the app stops between the two,
        // restore() sees completedAt and clears the file without completing the session again.
        // Observers are told twice, first of the stamped session and then of none.
        record.completedAt = now();
        publish(record, profile);
        save(record);
        store_.clear();
        publish(std::nullopt, std::nullopt);
    }
    log("session: '" + profile.id + "' completed");
}

void SessionManager::startTicking() {
    ticker_.reset();
    auto weak = std::weak_ptr<SessionManager*>(self_);
    // The timer's callback just posts, so evaluate() runs on the owner's thread, where end() may
    // destroy the ticker. A tick still queued by then has no effect, as evaluate() returns when no
    // session is running.
    ticker_ = services_.timers.schedule(services_.tickInterval, [executor = services_.executor, weak] {
        executor([weak] {
            if (const auto self = weak.lock()) (*self)->evaluate();
        });
    });
}

void SessionManager::evaluate() {
    if (!active_ || !active_->isRunning() || !profile_) return;
    if (const auto reason = SessionLifecycle::endReason(*active_, *profile_, now(), calendar())) end(*reason);
}

void SessionManager::noteActivity(const std::optional<Uuid>& recordingID) {
    if (!active_ || !active_->isRunning()) return;
    ActiveSession session = *active_;
    // The time moves on even when the recording is not added, because it is already listed or
    // belongs to an ended session. This is the record evaluate() checks for idleness.
    session.lastActivityAt = now();
    const auto& ids = session.recordingIDs;
    if (recordingID && std::find(ids.begin(), ids.end(), *recordingID) == ids.end() &&
        !countedByEnded_.contains(*recordingID))
        session.recordingIDs.push_back(*recordingID);
    publish(session, profile_);
    save(session);
}

std::optional<std::string> SessionManager::destinationOverride() const {
    // A session that has ended and awaits completion no longer directs new recordings.
    if (!active_ || !active_->isRunning() || !profile_) return std::nullopt;
    return profile_->destination;
}

std::optional<std::string> SessionManager::shownName() const {
    if (!active_) return std::nullopt;
    if (active_->label) return active_->label;
    if (profile_) return profile_->name;
    return std::nullopt;
}

std::optional<std::string> SessionManager::destinationFor(const std::optional<Uuid>& recordingID) const {
    // A recording belongs to the session that counted it, even when that session has ended
    // since (by its End, an end verb, idleness or a newer session) before the run began.
    if (recordingID) {
        if (active_ && profile_) {
            const auto& ids = active_->recordingIDs;
            if (std::find(ids.begin(), ids.end(), *recordingID) != ids.end()) return profile_->destination;
        }
        // An entry found with an empty destination is the answer: the recording's own session
        // forced no folder, so the running session's must not be used in its place.
        if (const auto ended = countedByEnded_.find(*recordingID); ended != countedByEnded_.end()) return ended->second;
    }
    return destinationOverride();
}

void SessionManager::followProfileEdits() {
    if (!active_ || !active_->isRunning() || !profile_) return;
    auto edited = lookup(active_->profileID);
    if (!edited || *edited == *profile_) return;
    // Nothing is saved, as restore() looks the profile up again by its id.
    publish(active_, std::move(edited));
    evaluate();
}

void SessionManager::restore() {
    const auto stored = store_.load();
    if (!stored) return;
    const auto profile = lookup(stored->profileID);
    if (!profile) {
        log("session: profile '" + stored->profileID + "' is gone \u2014 discarding stale marker");
        store_.clear();
        return;
    }
    if (stored->completedAt) {
        // Completed, but the app stopped before removing the file: nothing is left to do.
        store_.clear();
        return;
    }
    // An ended session is published too, since finishCompletion() stamps and clears a record only
    // while it is the active one.
    publish(stored, profile);
    if (stored->needsCompletion()) {
        // Its recordings still belong to it once it is completed (one may be processed again).
        for (const auto& id : stored->recordingIDs) countedByEnded_.try_emplace(id, profile->destination);
        log("session: '" + stored->profileID + "' ended while the app was away \u2014 completing now");
        post([record = *stored, found = *profile](SessionManager& self) { self.complete(record, found); });
        return;
    }
    log("session: resumed '" + stored->profileID + "', started " + logDate(stored->startedAt));
    // Started before the evaluation, which may end the session and drop the ticker. In the other
    // order a timer would go on running for an ended session.
    startTicking();
    evaluate();
}

// Sessions recorded on other devices.

std::vector<RemoteSession::Item> SessionManager::remoteItems() const {
    const auto data = services_.defaults.data(remoteItemsKey);
    if (!data) return {};
    const auto json = JsonText::tryParse(*data);
    if (!json || !json->is_array()) return {};
    std::vector<RemoteSession::Item> items;
    try {
        for (const Json& element : *json) items.push_back(RemoteSession::Item::fromJson(element));
    } catch (const JsonError&) {
        // One element that cannot be read makes the whole list count as empty, the same as missing
        // data.
        return {};
    }
    return items;
}

void SessionManager::setRemoteItems(const std::vector<RemoteSession::Item>& items) {
    Json list = Json::array();
    for (const auto& item : items) list.push_back(item.toJson());
    try {
        services_.defaults.setData(remoteItemsKey, JsonText::write(list));
    } catch (const std::exception& error) {
        log(std::string("session: could not keep the recordings made elsewhere: ") + error.what());
    }
}

void SessionManager::rememberRemote(RemoteSession::Item item) {
    if (item.label) {
        // Control characters are dropped before the cut so that they do not use up the limit: 198
        // letters with 5 control characters among them keep all 198 letters.
        std::u32string kept;
        for (const char32_t scalar : Text::scalars(*item.label))
            if (!Text::isControl(scalar)) kept.push_back(scalar);
        item.label = Text::prefix(Text::fromScalars(kept), maxRemoteLabelCharacters);
    }
    auto items = remoteItems();
    std::erase_if(items, [&](const RemoteSession::Item& other) { return other.id == item.id; });
    // A recording remembered again moves to the end of the list.
    items.push_back(std::move(item));
    setRemoteItems(items);
}

std::optional<std::string> SessionManager::remoteDestination(const std::optional<Uuid>& recordingID) const {
    if (!recordingID) return std::nullopt;
    for (const auto& item : remoteItems()) {
        if (item.id != *recordingID) continue;
        const auto profile = lookup(item.sessionID);
        return profile ? profile->destination : std::nullopt;
    }
    return std::nullopt;
}

bool SessionManager::isRemote(const Uuid& recordingID) const {
    const auto items = remoteItems();
    return std::any_of(items.begin(), items.end(), [&](const auto& item) { return item.id == recordingID; });
}

bool SessionManager::hasRemoteItems() const { return !remoteItems().empty(); }

void SessionManager::reconcileRemote(Settled settled, RemoteCompletion complete, Done finished) {
    auto state = std::make_shared<Reconciliation>();
    state->items = remoteItems();
    // With nothing remembered, finished is called before this returns; otherwise it may come much
    // later, after the awaited completions.
    if (state->items.empty()) {
        if (finished) finished();
        return;
    }
    state->settled = std::move(settled);
    state->complete = std::move(complete);
    state->finished = std::move(finished);
    state->profiles = profiles_ ? profiles_() : std::vector<SessionProfile>{};
    continueReconciling(state);
}

// Entered from reconcileRemote() and again after each awaited completion, with the position kept
// in state. For a profile with two closed, settled runs that are new, the first call hands over
// run 0 and returns with runIndex 1, the second hands over run 1 and returns with runIndex 2, and
// the third goes on to the next profile.
void SessionManager::continueReconciling(const std::shared_ptr<Reconciliation>& state) {
    while (state->profileIndex < state->profiles.size()) {
        const SessionProfile& profile = state->profiles[state->profileIndex];
        if (!state->runs) {
            state->runs = RemoteSession::runs(state->items, profile, now(), calendar());
            state->runIndex = 0;
        }
        while (state->runIndex < state->runs->size()) {
            const RemoteSession::Run run = (*state->runs)[state->runIndex++];
            // An open run does not enter handled, so its recordings stay remembered for a later
            // reconciliation.
            if (!run.isClosed) continue;
            const std::string key = RemoteSession::key(run);
            // Read afresh for every run: a reconciliation that ran while this one waited may
            // have completed it.
            auto completed = services_.defaults.stringArray(completedRunsKey).value_or(std::vector<std::string>{});
            if (std::find(completed.begin(), completed.end(), key) != completed.end()) {
                // The run was completed before but its recordings are still stored, as when the
                // app stopped ahead of the clean-up. Marking them handled lets this clean-up
                // forget them.
                for (const auto& item : run.items) state->handled.insert(item.id);
                continue;
            }
            const bool settled = std::all_of(run.items.begin(), run.items.end(), [&](const auto& item) {
                // Without a predicate each recording counts as settled; with one, a single
                // unsettled recording holds back the whole run.
                return !state->settled || state->settled(item.id);
            });
            if (!settled) continue;
            // The key is stored before the callback is called, so a run is not handed over again
            // even if the app stops before done.
            completed.push_back(key);
            try {
                services_.defaults.setStringArray(completedRunsKey, completed);
            } catch (const std::exception& error) {
                // Without the key stored, completing now could complete the run twice later.
                log("session: '" + profile.id + "' recorded elsewhere could not be marked completed: " + error.what());
                continue;
            }
            for (const auto& item : run.items) state->handled.insert(item.id);
            log("session: '" + profile.id + "' recorded elsewhere \u2014 " + platform::foundation::countText(static_cast<std::int64_t>(run.items.size()), "recording", "recordings") + ", ended " + logDate(run.endedAt) + " (" + std::string(ActiveSession::rawValue(run.reason)) +
                ")");
            if (state->complete) {
                // The walk stops here until done is called and then resumes through the executor.
                // Without a callback the loop goes straight on to the next run.
                state->complete(run, profile, once([state](SessionManager& self) { self.continueReconciling(state); }));
                return;
            }
        }
        ++state->profileIndex;
        // Reset so that the next profile computes its own runs instead of walking this one's.
        state->runs.reset();
    }

    std::set<std::string> known;
    for (const auto& profile : state->profiles) known.insert(profile.id);
    auto items = remoteItems();  // including those remembered while a completion ran
    std::erase_if(items, [&](const RemoteSession::Item& item) {
        return state->handled.contains(item.id) || !known.contains(item.sessionID);
    });
    setRemoteItems(items);
    if (state->finished) state->finished();
}

}  // namespace mirelo
