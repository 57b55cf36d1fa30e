#include "app/capture/AudioInputDevices.h"

#include "app/capture/detail/AudioServer.h"
#include "engine/support/Log.h"

namespace mirelo {

using platform::coreaudio::PulseSource;
using Transport = InputSelection::Transport;

std::optional<std::vector<AudioInputDevice>> AudioInputDevices::staged(const Env& environment) {
    const auto value = environment.nonEmpty("MIRELO_FAKE_INPUTS");
    if (!value) return std::nullopt;
    std::vector<AudioInputDevice> devices;
    std::size_t start = 0;
    while (start <= value->size()) {
        std::size_t end = value->find(',', start);
        if (end == std::string::npos) end = value->size();
        const std::string piece = value->substr(start, end - start);
        start = end + 1;
        if (piece.empty()) continue;
        const std::size_t equals = piece.find('=');
        if (equals == std::string::npos) continue;
        const std::string uid = piece.substr(0, equals);
        const std::string name = piece.substr(equals + 1);
        // Empty parts are dropped, so "=Name" or "uid=" leave one part: not a device.
        if (uid.empty() || name.empty()) continue;
        devices.push_back(AudioInputDevice{uid, name, 0});
    }
    return devices;
}

std::vector<AudioInputDevice> AudioInputDevices::inputs(const std::vector<PulseSource>& sources) {
    std::vector<AudioInputDevice> devices;
    for (const auto& source : sources) {
        if (source.isMonitor || source.channels == 0) continue;
        if (source.name.empty() || source.description.empty()) continue;
        if (source.name.starts_with(systemAudioUIDPrefix)) continue;
        devices.push_back(AudioInputDevice{source.name, source.description, source.index});
    }
    return devices;
}

std::vector<AudioInputDevice> AudioInputDevices::all(const Env& environment) {
    if (auto devices = staged(environment)) return *devices;
    auto sources = detail::readSources();
    if (!sources) return {};
    return inputs(*sources);
}

std::vector<AudioInputDevice> AudioInputDevices::selectable(const Env& environment) {
    auto devices = all(environment);
    std::erase_if(devices, [](const auto& d) { return d.name.starts_with(defaultDeviceAggregatePrefix); });
    return devices;
}

std::optional<std::uint32_t> AudioInputDevices::defaultInput() { return detail::readDefaultSourceIndex(); }

std::optional<AudioInputDevice> AudioInputDevices::resolve(const std::vector<std::string>& favorites,
                                                           const std::optional<std::string>& override,
                                                           const std::vector<std::string>& callDeviceUIDs,
                                                           const std::set<std::string>& excluding,
                                                           const Env& environment) {
    const auto devices = selectable(environment);
    const auto defaultID = defaultInput();
    std::vector<AudioInputCandidate> candidates;
    candidates.reserve(devices.size());
    for (const auto& device : devices) {
        // Staged devices are numbered 0, which is never the default.
        const bool isDefault = defaultID && device.deviceID != 0 && *defaultID == device.deviceID;
        candidates.push_back(AudioInputCandidate{device.uid, device.name, isDefault});
    }
    const auto chosen = InputSelection::resolve(candidates, favorites, override, callDeviceUIDs, excluding);
    if (!chosen) return std::nullopt;
    for (const auto& device : devices)
        if (device.uid == chosen->uid) return device;
    return std::nullopt;
}

Transport AudioInputDevices::transport(const PulseSource& source) {
    if (source.bus == "usb") return Transport::usb;
    if (source.bus == "bluetooth") return Transport::bluetooth;
    if (source.bus == "pci" || source.bus == "platform" || source.formFactor == "internal") return Transport::builtIn;
    return Transport::other;
}

Transport AudioInputDevices::transport(std::uint32_t deviceID) {
    const auto source = detail::readSource(deviceID);
    return source ? transport(*source) : Transport::other;
}

std::string_view AudioInputDevices::transportName(Transport transport) {
    switch (transport) {
        case Transport::builtIn: return "builtIn";
        case Transport::usb: return "usb";
        case Transport::bluetooth: return "bluetooth";
        case Transport::other: return "other";
    }
    return "other";
}

double AudioInputDevices::nominalSampleRate(const AudioInputDevice& device) {
    const auto source = detail::readSource(device.uid);
    return source ? static_cast<double>(source->rate) : 0.0;
}

std::string AudioInputDevices::describeSignalPath(const AudioInputDevice& device) {
    const auto source = detail::readSource(device.uid);
    const Transport kind = source ? transport(*source) : Transport::other;
    const long long rate = source ? static_cast<long long>(source->rate) : 0;
    return "transport=" + std::string(transportName(kind)) + " rate=" + std::to_string(rate) + "Hz";
}

std::optional<bool> AudioInputDevices::isInputMuted(const AudioInputDevice& device) {
    const auto source = detail::readSource(device.uid);
    if (!source) return std::nullopt;
    return source->muted;
}

bool AudioInputDevices::looksVoiceProcessed(const AudioInputDevice& device) {
    const auto source = detail::readSource(device.uid);
    if (!source) return false;
    return InputSelection::looksVoiceProcessed(transport(*source), static_cast<double>(source->rate));
}

std::optional<AudioInputDevice> AudioInputDevices::liveAggregate(const AudioInputDevice& owning) {
    Log::write("deadmic: no aggregate owns '" + owning.name + "' — aggregates present: none");
    return std::nullopt;
}

}  // namespace mirelo
