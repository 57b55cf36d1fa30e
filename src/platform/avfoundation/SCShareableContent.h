#pragma once

#include <vector>

#include "platform/avfoundation/SCDisplay.h"

namespace platform::avfoundation {

// What can be captured now: the audio server's sinks that have a monitor, the default sink
// first (so the first display is the one the system plays to), the others in index order.
// There are no windows or applications to list.
class SCShareableContent {
public:
    // Asks the audio server. Throws coreaudio::PulseError when it cannot be reached.
    static SCShareableContent current(bool excludingDesktopWindows, bool onScreenWindowsOnly);

    const std::vector<SCDisplay>& displays() const { return displays_; }

private:
    std::vector<SCDisplay> displays_;
};

}  // namespace platform::avfoundation
