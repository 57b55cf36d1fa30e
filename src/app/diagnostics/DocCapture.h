#pragma once

#include <string>

namespace mirelo {

// The documentation screenshots: poses the controller and renders the popover, the Recordings window and the settings panes into PNGs.
// Prints its lines on standard output and answers the process's exit status; the entry exits
// with it.
class DocCapture {
public:
    static int perform();
};

}  // namespace mirelo
