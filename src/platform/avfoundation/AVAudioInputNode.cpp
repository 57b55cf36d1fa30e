/*
 * Resolves which audio-server source to record and passes captured buffers to the tap on bus 0.
 * Setting a device checks its name against the server's list and stores just the name. The source
 * and its format are looked up again on each request, so a source that has since gone yields no
 * value. tapMutex_ lets the tap be changed from one thread while another delivers.
 */
#include "platform/avfoundation/AVAudioInputNode.h"

#include <algorithm>

#include "platform/avfoundation/AVAudioEngine.h"
#include "platform/coreaudio/PulseConnection.h"
#include "platform/coreaudio/PulseError.h"

namespace platform::avfoundation {

using coreaudio::PulseError;

int AVAudioInputNode::setCurrentDevice(const std::string& uid) {
    try {
        const auto sources = engine_.connection().sources();
        const bool present = std::any_of(sources.begin(), sources.end(), [&](const auto& s) { return s.name == uid; });
        if (!present) return PulseError::noSuchEntity;
        device_ = uid;
        return 0;
    } catch (const PulseError& error) {
        // Callers read 0 as success, so an error that carries code 0 is reported as
        // connectionRefused.
        return error.code() != 0 ? error.code() : PulseError::connectionRefused;
    }
}

std::optional<std::pair<std::string, AVAudioFormat>> AVAudioInputNode::resolveSource() {
    auto& connection = engine_.connection();
    const std::string name = device_ ? *device_ : connection.serverInfo().defaultSourceName;
    if (name.empty()) return std::nullopt;
    for (const auto& source : connection.sources()) {
        if (source.name != name) continue;
        auto format = AVAudioFormat::standard(source.rate, source.channels);
        if (!format) return std::nullopt;
        return std::make_pair(name, *format);
    }
    return std::nullopt;
}

std::optional<AVAudioFormat> AVAudioInputNode::outputFormatForBus(AVAudioNodeBus bus) {
    if (bus != 0) return std::nullopt;
    try {
        auto source = resolveSource();
        if (!source) return std::nullopt;
        return source->second;
    } catch (const PulseError&) {
        return std::nullopt;
    }
}

void AVAudioInputNode::installTapOnBus(AVAudioNodeBus bus, AVAudioFrameCount bufferSize, AVAudioNodeTapBlock block) {
    if (bus != 0) return;
    std::lock_guard lock(tapMutex_);
    tap_ = std::move(block);
    tapBufferSize_ = std::max<AVAudioFrameCount>(bufferSize, 1);
}

void AVAudioInputNode::removeTapOnBus(AVAudioNodeBus bus) {
    if (bus != 0) return;
    std::lock_guard lock(tapMutex_);
    tap_ = nullptr;
}

void AVAudioInputNode::deliver(const AVAudioPCMBuffer& buffer, const AVAudioTime& when) {
    std::lock_guard lock(tapMutex_);
    // The block runs with tapMutex_ held, which makes removal wait for it. It must not install or
    // remove a tap itself, since std::mutex cannot be locked twice by one thread.
    if (tap_) tap_(buffer, when);
}

}  // namespace platform::avfoundation
