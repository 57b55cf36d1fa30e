#include "core/inbox/DeviceInboxWatcher.h"

#include "platform/foundation/CountText.h"

namespace mirelo {

DeviceInboxWatcher::DeviceInboxWatcher(OnFound onFound, platform::foundation::Executor executor,
                                       platform::foundation::RepeatingTimerSource& timers, LogSink log,
                                       std::chrono::nanoseconds interval)
    : onFound_(std::move(onFound)),
      executor_(std::move(executor)),
      timers_(timers),
      log_(std::move(log)),
      interval_(interval) {}

void DeviceInboxWatcher::retarget(const std::optional<std::filesystem::path>& folder) {
    timer_.reset();
    const std::uint64_t target = ++target_;
    said_.clear();
    if (!folder) return;
    scan(*folder);
    std::weak_ptr<DeviceInboxWatcher*> weak = self_;
    timer_ = timers_.schedule(interval_, [executor = executor_, weak, target, root = *folder] {
        executor([weak, target, root] {
            // A tick posted before the watcher was retargeted (or destroyed) does nothing.
            if (const auto self = weak.lock(); self && (*self)->target_ == target) (*self)->scan(root);
        });
    });
}

void DeviceInboxWatcher::scan(const std::filesystem::path& folder) {
    // A sidecar that is skipped is said once, not at every look; an inbox that cannot be read
    // is said at every look, as it is tried again.
    const LogSink once = [this](std::string line) {
        if (log_ && said_.insert(line).second) log_(std::move(line));
    };
    std::vector<DeviceInbox::Pending> found;
    try {
        found = DeviceInbox::pending(folder, once);
    } catch (const DeviceInbox::ScanError& error) {
        if (log_) log_(std::string("device inbox: ") + error.what());
        return;
    }
    std::vector<DeviceInbox::Pending> fresh;
    for (auto& pending : found)
        if (!seen.contains(pending.capture.id)) fresh.push_back(std::move(pending));
    if (fresh.empty()) return;
    if (log_)
        log_("device inbox: " + platform::foundation::countText(static_cast<std::int64_t>(fresh.size()), "new capture", "new captures") + " from " +
             (folder.has_filename() ? folder : folder.parent_path()).filename().string());
    if (onFound_) onFound_(std::move(fresh));
}

}  // namespace mirelo
