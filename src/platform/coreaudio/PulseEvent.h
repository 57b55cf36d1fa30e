#pragma once

#include <cstdint>

namespace platform::coreaudio {

// One change the server announces to a subscriber.
struct PulseEvent {
    enum class Facility { server, source, sourceOutput };
    enum class Kind { added, changed, removed };

    Facility facility = Facility::server;
    Kind kind = Kind::changed;
    std::uint32_t index = 0;  // the object that changed
};

}  // namespace platform::coreaudio
