#include "app/capture/MicActivityWatcher.h"

#include <algorithm>
#include <utility>

#include "app/capture/CallDetector.h"

#include "app/capture/detail/AudioServer.h"
#include "platform/coreaudio/PulseConnection.h"
#include "platform/coreaudio/PulseError.h"

namespace mirelo {

using platform::coreaudio::PulseConnection;
using platform::coreaudio::PulseError;
using platform::coreaudio::PulseEvent;
using platform::coreaudio::PulseSourceOutput;

MicActivityWatcher::MicActivityWatcher(std::chrono::duration<double> debounce, OwnProcesses own)
    : debounce_(debounce), own_(std::move(own)), alive_(std::make_shared<MicActivityWatcher*>(this)), queue_(queueLabel) {}

MicActivityWatcher::~MicActivityWatcher() {
    queue_.sync([this] {
        // On the queue, whose work copies it: work queued after this finds the watcher gone.
        alive_.reset();
        // Ends the connection's thread, so no notification posts after this.
        connection_.reset();
        pendingGeneration_ = 0;
        if (pendingTimer_) pendingTimer_->cancel();
    });
    pendingTimer_.reset();
}

bool MicActivityWatcher::runningSomewhere(std::uint32_t device, const std::vector<PulseSourceOutput>& outputs,
                                          const std::function<bool(int)>& isOwnProcess) {
    for (const auto& output : outputs) {
        if (output.sourceIndex != device || output.corked) continue;
        if (output.processId && isOwnProcess(*output.processId)) continue;
        return true;
    }
    return false;
}

std::optional<bool> MicActivityWatcher::heldElsewhere() const {
    const auto device = detail::readDefaultSourceIndex();
    if (!device) return std::nullopt;
    const auto outputs = detail::readSourceOutputs();
    if (!outputs) return std::nullopt;
    return runningSomewhere(*device, *outputs, [this](int processId) { return own_.includes(processId); });
}

std::optional<MicrophoneHolders> MicActivityWatcher::holders() const {
    const auto outputs = detail::readSourceOutputs();
    if (!outputs) return std::nullopt;
    MicrophoneHolders holders;
    holders.meetingApps = CallDetector::meetingAppsUsingInput(*outputs);
    const auto device = detail::readDefaultSourceIndex();
    if (!device) return holders;
    for (const auto& output : *outputs) {
        if (output.sourceIndex != *device || output.corked) continue;
        if (output.processId && own_.includes(*output.processId)) continue;
        if (!CallDetector::meetingAppsUsingInput(std::vector<PulseSourceOutput>{output}).empty()) continue;
        const std::string name = output.processBinary.value_or("");
        if (std::find(holders.programs.begin(), holders.programs.end(), name) == holders.programs.end())
            holders.programs.push_back(name);
    }
    return holders;
}

void MicActivityWatcher::start() {
    std::weak_ptr<MicActivityWatcher*> weak = alive_;
    queue_.async([weak] {
        auto self = weak.lock();
        if (!self) return;
        (*self)->installListeners();
        (*self)->retargetToDefaultInput();
    });
}

void MicActivityWatcher::stop() {
    std::weak_ptr<MicActivityWatcher*> weak = alive_;
    queue_.async([weak] {
        auto self = weak.lock();
        if (!self) return;
        (*self)->pendingGeneration_ = 0;
    });
}

std::uint32_t MicActivityWatcher::watchedDevice() {
    std::uint32_t device = 0;
    queue_.sync([&] { device = watchedDevice_.value_or(0); });
    return device;
}

bool MicActivityWatcher::isActive() {
    bool active = false;
    queue_.sync([&] { active = isActive_; });
    return active;
}

void MicActivityWatcher::installListeners() {
    if (connection_) return;  // the one subscription serves every later start
    try {
        auto connection = PulseConnection::connect("Mirelo microphone watch");
        std::weak_ptr<MicActivityWatcher*> weak = alive_;
        auto* queue = &queue_;
        // Runs on the connection's thread: hand every change to the queue.
        connection->subscribe([weak, queue](const PulseEvent& event) {
            if (weak.expired()) return;
            queue->async([weak, event] {
                auto self = weak.lock();
                if (!self) return;
                MicActivityWatcher& watcher = **self;
                if (event.facility == PulseEvent::Facility::server) {
                    watcher.retargetToDefaultInput();
                } else if (event.facility == PulseEvent::Facility::sourceOutput && watcher.watchedDevice_) {
                    watcher.evaluate(watcher.readRunning());
                }
            });
        });
        connection_ = std::move(connection);
    } catch (const PulseError&) {
        connection_.reset();
    }
}

void MicActivityWatcher::retargetToDefaultInput() {
    if (!connection_) return;
    std::optional<std::uint32_t> device;
    try {
        const auto info = connection_->serverInfo();
        for (const auto& source : connection_->sources())
            if (!info.defaultSourceName.empty() && source.name == info.defaultSourceName) device = source.index;
    } catch (const PulseError&) {
        return;
    }
    // No default input (or none readable) leaves the watcher where it is.
    if (!device || device == watchedDevice_) return;
    watchedDevice_ = device;
    evaluate(readRunning());
}

bool MicActivityWatcher::readRunning() {
    if (!connection_ || !watchedDevice_) return false;
    try {
        return runningSomewhere(*watchedDevice_, connection_->sourceOutputs(),
                                [this](int processId) { return own_.includes(processId); });
    } catch (const PulseError&) {
        return false;
    }
}

void MicActivityWatcher::evaluate(bool running) {
    pendingGeneration_ = 0;
    if (pendingTimer_) pendingTimer_->cancel();
    const std::uint64_t generation = ++nextGeneration_;
    pendingGeneration_ = generation;
    std::weak_ptr<MicActivityWatcher*> weak = alive_;
    auto* queue = &queue_;
    pendingTimer_ = std::make_unique<platform::foundation::Timer>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(debounce_), platform::foundation::Timer::Repeat::once,
        [weak, queue, generation, running] {
            if (weak.expired()) return;
            queue->async([weak, generation, running] {
                auto self = weak.lock();
                if (!self) return;
                MicActivityWatcher& watcher = **self;
                if (watcher.pendingGeneration_ != generation) return;  // cancelled or replaced
                watcher.pendingGeneration_ = 0;
                if (running == watcher.isActive_) return;
                watcher.isActive_ = running;
                if (running) {
                    if (watcher.onActivation) watcher.onActivation();
                } else if (watcher.onDeactivation) {
                    watcher.onDeactivation();
                }
            });
        });
}

}  // namespace mirelo
