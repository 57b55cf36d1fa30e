/*
 * Answers each question about the audio server over a connection opened for it, with a PulseError
 * turned into an empty optional. A lookup of one source reads the whole list and searches it, so
 * none there means either a failed read or no match.
 */
#include "app/capture/detail/AudioServer.h"

#include "platform/coreaudio/PulseConnection.h"
#include "platform/coreaudio/PulseError.h"

namespace mirelo::detail {

using platform::coreaudio::PulseConnection;
using platform::coreaudio::PulseError;

namespace {

// The connection is destroyed on return, so `read` must return values that do not refer to it.
// Only PulseError becomes none; any other exception reaches the caller.
template <class Read>
auto withServer(Read read) -> std::optional<decltype(read(std::declval<PulseConnection&>()))> {
    try {
        auto connection = PulseConnection::connect("Mirelo");
        return read(*connection);
    } catch (const PulseError&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<std::vector<platform::coreaudio::PulseSource>> readSources() {
    return withServer([](PulseConnection& c) { return c.sources(); });
}

std::optional<std::vector<platform::coreaudio::PulseSourceOutput>> readSourceOutputs() {
    return withServer([](PulseConnection& c) { return c.sourceOutputs(); });
}

std::optional<platform::coreaudio::PulseServerInfo> readServerInfo() {
    return withServer([](PulseConnection& c) { return c.serverInfo(); });
}

std::optional<platform::coreaudio::PulseSource> readSource(std::uint32_t index) {
    auto sources = readSources();
    if (!sources) return std::nullopt;
    for (auto& source : *sources)
        if (source.index == index) return source;
    return std::nullopt;
}

std::optional<platform::coreaudio::PulseSource> readSource(const std::string& name) {
    auto sources = readSources();
    if (!sources) return std::nullopt;
    for (auto& source : *sources)
        if (source.name == name) return source;
    return std::nullopt;
}

std::optional<std::uint32_t> readDefaultSourceIndex() {
    // Both reads share one connection. The result is a nested optional: the outer is empty when
    // the server failed, the inner when no source is the default.
    auto found = withServer([](PulseConnection& c) -> std::optional<std::uint32_t> {
        const auto info = c.serverInfo();
        if (info.defaultSourceName.empty()) return std::nullopt;
        for (const auto& source : c.sources())
            if (source.name == info.defaultSourceName) return source.index;
        return std::nullopt;
    });
    if (!found) return std::nullopt;
    // Unwraps the outer optional only, so callers see one none for both cases.
    return *found;
}

}  // namespace mirelo::detail
