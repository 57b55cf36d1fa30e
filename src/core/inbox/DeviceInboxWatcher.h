#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/inbox/DeviceInbox.h"
#include "core/inbox/DeviceInboxRefusals.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Executor.h"
#include "platform/foundation/RepeatingTimerSource.h"
#include "platform/foundation/Uuid.h"

namespace mirelo {

// Looks into a companion-device inbox when pointed at it and then every 30 s, and hands its
// owner, in one batch per look, the captures it finds that are not in `seen`, with the
// files it refuses as they stand: a capture whose audio file has stayed the same and empty for
// a minute, a file whose name is not valid UTF-8, and a sidecar that does not read as a capture
// (at once; an empty one once it has stayed the same and empty for a minute). What the refusals remember is neither
// handed on again nor counted as new, until the file changes. A sidecar it skips is logged once
// per inbox watched, an inbox it cannot read at every look. Lives on its owner's thread: every
// call, scan and callback happens there (ticks hop through the executor). The owner adds a
// capture to `seen` (by `identity`) once it has imported it, and remembers what it refuses.
class DeviceInboxWatcher {
public:
    using OnFound = std::function<void(std::vector<DeviceInbox::Pending>, std::vector<DeviceInbox::Refusal>)>;
    using LogSink = std::function<void(std::string)>;

    static constexpr std::chrono::seconds defaultInterval{30};
    static constexpr std::chrono::seconds defaultEmptyPatience{60};

    struct Options {
        std::chrono::nanoseconds interval = defaultInterval;
        // How long an empty audio file or sidecar may stay unchanged before it is refused.
        std::chrono::nanoseconds emptyPatience = defaultEmptyPatience;
        std::function<platform::foundation::Date()> now;  // none: the system clock
        DeviceInboxRefusals* refusals = nullptr;            // none: nothing is remembered
    };

    DeviceInboxWatcher(OnFound onFound, platform::foundation::Executor executor,
                       platform::foundation::RepeatingTimerSource& timers, LogSink log);
    DeviceInboxWatcher(OnFound onFound, platform::foundation::Executor executor,
                       platform::foundation::RepeatingTimerSource& timers, LogSink log, Options options);
    DeviceInboxWatcher(const DeviceInboxWatcher&) = delete;
    DeviceInboxWatcher& operator=(const DeviceInboxWatcher&) = delete;

    // Watches this inbox root from now on: one look at once, then one every interval. None
    // stops watching.
    void retarget(const std::optional<std::filesystem::path>& folder);

    // A capture as it lies in the inbox: its id with its audio file's size and time
    // (DeviceInboxRefusals::fingerprint). Another capture that carries the same id is another
    // capture: it is handed on. Empty when the audio cannot be looked at.
    static std::string identity(const DeviceInbox::Pending& capture);

    // The captures imported while the watcher runs, by identity.
    std::unordered_set<std::string> seen;

private:
    void scan(const std::filesystem::path& folder);
    bool remembered(const std::string& fingerprint) const;

    OnFound onFound_;
    platform::foundation::Executor executor_;
    platform::foundation::RepeatingTimerSource& timers_;
    LogSink log_;
    Options options_;
    std::unique_ptr<platform::foundation::RepeatingTimerSource::Timer> timer_;
    std::unordered_set<std::string> said_;  // the skipped sidecars logged for the inbox watched now
    // The empty audio files of the last look, by fingerprint, and when each was first seen so.
    std::unordered_map<std::string, platform::foundation::Date> emptySince_;
    std::uint64_t target_ = 0;  // counts retargets
    // Ticks already posted hold this weakly, so none runs after the watcher is gone.
    std::shared_ptr<DeviceInboxWatcher*> self_ = std::make_shared<DeviceInboxWatcher*>(this);
};

}  // namespace mirelo
