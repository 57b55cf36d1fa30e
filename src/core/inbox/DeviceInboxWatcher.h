#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/inbox/DeviceInbox.h"
#include "platform/foundation/Executor.h"
#include "platform/foundation/RepeatingTimerSource.h"
#include "platform/foundation/Uuid.h"

namespace mirelo {

// Looks into a companion-device inbox when pointed at it and then every 30 s, and hands the
// captures it finds whose ids are not in `seen` to its owner, in one batch per look. A sidecar
// it skips is logged once per inbox watched, an inbox it cannot read at every look. Lives
// on its owner's thread: every call, scan and callback happens there (ticks hop through the
// executor). The owner adds a capture's id to `seen` once it has imported it.
class DeviceInboxWatcher {
public:
    using OnFound = std::function<void(std::vector<DeviceInbox::Pending>)>;
    using LogSink = std::function<void(std::string)>;

    static constexpr std::chrono::seconds defaultInterval{30};

    DeviceInboxWatcher(OnFound onFound, platform::foundation::Executor executor,
                       platform::foundation::RepeatingTimerSource& timers, LogSink log,
                       std::chrono::nanoseconds interval = defaultInterval);
    DeviceInboxWatcher(const DeviceInboxWatcher&) = delete;
    DeviceInboxWatcher& operator=(const DeviceInboxWatcher&) = delete;

    // Watches this inbox root from now on: one look at once, then one every interval. None
    // stops watching.
    void retarget(const std::optional<std::filesystem::path>& folder);

    std::unordered_set<platform::foundation::Uuid> seen;

private:
    void scan(const std::filesystem::path& folder);

    OnFound onFound_;
    platform::foundation::Executor executor_;
    platform::foundation::RepeatingTimerSource& timers_;
    LogSink log_;
    std::chrono::nanoseconds interval_;
    std::unique_ptr<platform::foundation::RepeatingTimerSource::Timer> timer_;
    std::unordered_set<std::string> said_;  // the skipped sidecars logged for the inbox watched now
    std::uint64_t target_ = 0;  // counts retargets
    // Ticks already posted hold this weakly, so none runs after the watcher is gone.
    std::shared_ptr<DeviceInboxWatcher*> self_ = std::make_shared<DeviceInboxWatcher*>(this);
};

}  // namespace mirelo
