/*
 * Takes one snapshot of the audio server's sinks over a connection that lasts only for the call,
 * turning each sink with a monitor into a display.
 */
#include "platform/avfoundation/SCShareableContent.h"

#include "platform/coreaudio/PulseConnection.h"

namespace platform::avfoundation {

SCShareableContent SCShareableContent::current(bool, bool) {
    const auto connection = coreaudio::PulseConnection::connect("Mirelo shareable content");
    const auto info = connection->serverInfo();
    SCShareableContent content;
    for (const auto& sink : connection->sinks()) {
        if (sink.monitorSourceName.empty()) continue;
        SCDisplay display{sink.index, sink.name, sink.monitorSourceName};
        // Matching by name puts the default sink in front; when no name matches, the listing order
        // stands.
        if (sink.name == info.defaultSinkName)
            content.displays_.insert(content.displays_.begin(), std::move(display));
        else
            content.displays_.push_back(std::move(display));
    }
    return content;
}

}  // namespace platform::avfoundation
