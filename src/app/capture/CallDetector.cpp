#include "app/capture/CallDetector.h"

#include <algorithm>

#include "app/capture/MeetingDetector.h"
#include "app/capture/detail/AudioServer.h"
#include "platform/appkit/BundleIdentifier.h"

namespace mirelo {

using platform::coreaudio::PulseSource;
using platform::coreaudio::PulseSourceOutput;

namespace {

// The meeting app of a stream that is recording (not corked), or none.
const MeetingApp* recordingMeetingApp(const PulseSourceOutput& output) {
    if (output.corked || !output.processBinary || output.processBinary->empty()) return nullptr;
    return MeetingDetector::match(platform::appkit::bundleIdentifier(*output.processBinary));
}

}  // namespace

CallDetector::CallDetector(std::chrono::duration<double> interval, Executor executor, RepeatingTimerSource timers,
                           Probe probe)
    : interval_(interval),
      executor_(std::move(executor)),
      timers_(std::move(timers)),
      probe_(probe ? std::move(probe) : Probe([] { return meetingAppUsingInput(); })),
      alive_(std::make_shared<CallDetector*>(this)) {}

CallDetector::~CallDetector() {
    alive_.reset();
    stop();
}

void CallDetector::start() {
    stop();
    std::weak_ptr<CallDetector*> weak = alive_;
    Executor executor = executor_;
    auto poll = [weak] {
        if (auto self = weak.lock()) (*self)->evaluate();
    };
    timer_ = timers_(interval_, [executor, poll] { executor(poll); });
    executor_(poll);
}

void CallDetector::stop() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void CallDetector::evaluate() {
    const auto app = probe_();
    if (app) {
        offStreak_ = 0;
        if (!inCall_) {
            inCall_ = true;
            if (onCallStarted) onCallStarted(*app);
        }
        return;
    }
    if (!inCall_) return;
    // One empty poll may be a glitch; the second in a row ends the call.
    if (++offStreak_ >= 2) {
        inCall_ = false;
        offStreak_ = 0;
        if (onCallEnded) onCallEnded();
    }
}

std::optional<std::string> CallDetector::meetingAppUsingInput(const std::vector<PulseSourceOutput>& outputs) {
    for (const auto& output : outputs)
        if (const auto* app = recordingMeetingApp(output)) return std::string(app->displayName);
    return std::nullopt;
}

std::vector<std::string> CallDetector::meetingAppDeviceUIDs(const std::vector<PulseSourceOutput>& outputs,
                                                            const std::vector<PulseSource>& sources) {
    std::vector<std::string> uids;
    for (const auto& output : outputs) {
        if (!recordingMeetingApp(output)) continue;
        const auto source = std::find_if(sources.begin(), sources.end(),
                                         [&](const auto& s) { return s.index == output.sourceIndex; });
        if (source == sources.end() || source->name.empty()) continue;
        if (std::find(uids.begin(), uids.end(), source->name) == uids.end()) uids.push_back(source->name);
    }
    return uids;
}

std::optional<std::string> CallDetector::meetingAppUsingInput() {
    const auto outputs = detail::readSourceOutputs();
    if (!outputs) return std::nullopt;
    return meetingAppUsingInput(*outputs);
}

std::vector<std::string> CallDetector::meetingAppDeviceUIDs() {
    const auto outputs = detail::readSourceOutputs();
    if (!outputs || outputs->empty()) return {};
    const auto sources = detail::readSources();
    if (!sources) return {};
    return meetingAppDeviceUIDs(*outputs, *sources);
}

}  // namespace mirelo
