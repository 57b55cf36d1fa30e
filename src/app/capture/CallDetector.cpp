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

CallDetector::CallDetector(std::chrono::duration<double> interval, platform::foundation::Executor executor,
                           platform::foundation::RepeatingTimerSource& timers, Probe probe)
    : interval_(interval),
      executor_(std::move(executor)),
      timers_(timers),
      probe_(probe ? std::move(probe) : Probe([] { return meetingAppsUsingInput(); })),
      alive_(std::make_shared<CallDetector*>(this)) {}

CallDetector::~CallDetector() {
    alive_.reset();
    stop();
}

void CallDetector::start() {
    stop();
    std::weak_ptr<CallDetector*> weak = alive_;
    platform::foundation::Executor executor = executor_;
    auto poll = [weak] {
        if (auto self = weak.lock()) (*self)->evaluate();
    };
    timer_ = timers_.schedule(std::chrono::duration_cast<std::chrono::nanoseconds>(interval_),
                              [executor, poll] { executor(poll); });
    executor_(poll);
}

void CallDetector::stop() {
    timer_.reset();
}

void CallDetector::evaluate() {
    const auto apps = probe_().value_or(std::vector<std::string>{});
    if (inCall_ && std::find(apps.begin(), apps.end(), *callApp_) != apps.end()) {
        offStreak_ = 0;
        return;
    }
    if (!apps.empty()) {
        // Another meeting app holds the microphone in the call's place: no glitch of this call,
        // which is over, but the next call.
        if (inCall_) end();
        begin(apps.front());
        return;
    }
    if (!inCall_) return;
    // One empty poll may be a glitch; the second in a row ends the call.
    if (++offStreak_ >= 2) end();
}

void CallDetector::begin(const std::string& app) {
    inCall_ = true;
    callApp_ = app;
    offStreak_ = 0;
    if (onCallStarted) onCallStarted(app);
}

void CallDetector::end() {
    inCall_ = false;
    callApp_.reset();
    offStreak_ = 0;
    if (onCallEnded) onCallEnded();
}

CallDetector::Resumed CallDetector::resume(const std::optional<std::string>& app) {
    const auto apps = probe_();
    if (!apps) return Resumed::unknown;
    const auto holding = app ? std::find(apps->begin(), apps->end(), *app) : apps->begin();
    if (holding == apps->end()) return Resumed::ended;
    takeUp(*holding);
    return Resumed::goesOn;
}

void CallDetector::takeUp(const std::string& app) {
    inCall_ = true;
    callApp_ = app;
    offStreak_ = 0;
}

std::optional<std::string> CallDetector::meetingAppUsingInput(const std::vector<PulseSourceOutput>& outputs) {
    auto apps = meetingAppsUsingInput(outputs);
    if (apps.empty()) return std::nullopt;
    return std::move(apps.front());
}

std::vector<std::string> CallDetector::meetingAppsUsingInput(const std::vector<PulseSourceOutput>& outputs) {
    std::vector<std::string> apps;
    for (const auto& output : outputs)
        if (const auto* app = recordingMeetingApp(output))
            if (std::find(apps.begin(), apps.end(), app->displayName) == apps.end()) apps.emplace_back(app->displayName);
    return apps;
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

std::optional<std::vector<std::string>> CallDetector::meetingAppsUsingInput() {
    const auto outputs = detail::readSourceOutputs();
    if (!outputs) return std::nullopt;
    return meetingAppsUsingInput(*outputs);
}

std::vector<std::string> CallDetector::meetingAppDeviceUIDs() {
    const auto outputs = detail::readSourceOutputs();
    if (!outputs || outputs->empty()) return {};
    const auto sources = detail::readSources();
    if (!sources) return {};
    return meetingAppDeviceUIDs(*outputs, *sources);
}

}  // namespace mirelo
