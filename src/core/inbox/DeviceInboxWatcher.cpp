#include "core/inbox/DeviceInboxWatcher.h"

#include "platform/foundation/CountText.h"

namespace mirelo {

using platform::foundation::Date;

DeviceInboxWatcher::DeviceInboxWatcher(OnFound onFound, platform::foundation::Executor executor,
                                       platform::foundation::RepeatingTimerSource& timers, LogSink log)
    : DeviceInboxWatcher(std::move(onFound), std::move(executor), timers, std::move(log), Options{}) {}

DeviceInboxWatcher::DeviceInboxWatcher(OnFound onFound, platform::foundation::Executor executor,
                                       platform::foundation::RepeatingTimerSource& timers, LogSink log,
                                       Options options)
    : onFound_(std::move(onFound)),
      executor_(std::move(executor)),
      timers_(timers),
      log_(std::move(log)),
      options_(std::move(options)) {}

void DeviceInboxWatcher::retarget(const std::optional<std::filesystem::path>& folder) {
    timer_.reset();
    const std::uint64_t target = ++target_;
    said_.clear();
    emptySince_.clear();
    if (!folder) return;
    scan(*folder);
    std::weak_ptr<DeviceInboxWatcher*> weak = self_;
    timer_ = timers_.schedule(options_.interval, [executor = executor_, weak, target, root = *folder] {
        executor([weak, target, root] {
            // A tick posted before the watcher was retargeted (or destroyed) does nothing.
            if (const auto self = weak.lock(); self && (*self)->target_ == target) (*self)->scan(root);
        });
    });
}

std::string DeviceInboxWatcher::identity(const DeviceInbox::Pending& capture) {
    return DeviceInboxRefusals::fingerprint(capture.audio, capture.capture.id);
}

bool DeviceInboxWatcher::remembered(const std::string& fingerprint) const {
    return options_.refusals && options_.refusals->remembers(fingerprint);
}

void DeviceInboxWatcher::scan(const std::filesystem::path& folder) {
    // A sidecar that is skipped is said once, not at every look; an inbox that cannot be read
    // is said at every look, as it is tried again.
    const LogSink once = [this](std::string line) {
        if (log_ && said_.insert(line).second) log_(std::move(line));
    };
    DeviceInbox::Listing listing;
    try {
        listing = DeviceInbox::list(folder, once);
    } catch (const DeviceInbox::ScanError& error) {
        if (log_) log_(std::string("device inbox: ") + error.what());
        return;
    }
    // Every file found, as it stands now: what the refusals remember of anything else is gone
    // or changed.
    std::unordered_set<std::string> present;

    std::vector<DeviceInbox::Pending> fresh;
    for (auto& pending : listing.pending) {
        const std::string fingerprint = DeviceInboxRefusals::fingerprint(pending.audio, pending.capture.id);
        present.insert(fingerprint);
        if (!seen.contains(fingerprint) && !remembered(fingerprint)) fresh.push_back(std::move(pending));
    }

    std::vector<DeviceInbox::Refusal> refused;
    const Date now = options_.now ? options_.now() : Date::now();
    const double patience = std::chrono::duration<double>(options_.emptyPatience).count();
    std::unordered_map<std::string, Date> stillEmpty;
    // An empty file may still be arriving: it is refused once it has stayed the same and empty
    // for the patience. A file that changed has a new fingerprint, so its wait starts again.
    const auto refuseOnceItStaysEmpty = [&](const std::string& fingerprint, DeviceInbox::Refusal refusal) {
        const auto earlier = emptySince_.find(fingerprint);
        const Date since = earlier == emptySince_.end() ? now : earlier->second;
        stillEmpty.emplace(fingerprint, since);
        if (now.secondsSince(since) >= patience) refused.push_back(std::move(refusal));
    };
    for (const auto& pending : listing.empty) {
        const std::string fingerprint = DeviceInboxRefusals::fingerprint(pending.audio, pending.capture.id);
        present.insert(fingerprint);
        if (fingerprint.empty() || seen.contains(fingerprint) || remembered(fingerprint)) continue;
        refuseOnceItStaysEmpty(fingerprint, {DeviceInbox::displayName(pending.capture.audioFilename), "the file is empty",
                                             pending.audio, pending.capture.id});
    }
    // A sidecar that does not read leaves the recording it describes waiting unseen: it is
    // refused by its own name, as any other file the inbox cannot take.
    for (const auto& unreadable : listing.unreadableSidecars) {
        const std::string fingerprint = DeviceInboxRefusals::fingerprint(unreadable.sidecar, std::nullopt);
        present.insert(fingerprint);
        if (fingerprint.empty() || remembered(fingerprint)) continue;
        DeviceInbox::Refusal refusal{DeviceInbox::displayName(unreadable.sidecar.filename().string()), unreadable.reason,
                                     unreadable.sidecar, std::nullopt};
        if (unreadable.empty)
            refuseOnceItStaysEmpty(fingerprint, std::move(refusal));
        else
            refused.push_back(std::move(refusal));
    }
    emptySince_ = std::move(stillEmpty);

    for (const auto& file : listing.unreadableNames) {
        const std::string fingerprint = DeviceInboxRefusals::fingerprint(file, std::nullopt);
        present.insert(fingerprint);
        if (!remembered(fingerprint))
            refused.push_back({DeviceInbox::displayName(file.filename().string()), "its name is not valid UTF-8", file,
                               std::nullopt});
    }
    if (options_.refusals && listing.listed) options_.refusals->keepOnly(present);

    if (!fresh.empty() && log_)
        log_("device inbox: " +
             platform::foundation::countText(static_cast<std::int64_t>(fresh.size()), "new capture", "new captures") +
             " from " + (folder.has_filename() ? folder : folder.parent_path()).filename().string());
    if ((!fresh.empty() || !refused.empty()) && onFound_) onFound_(std::move(fresh), std::move(refused));
}

}  // namespace mirelo
