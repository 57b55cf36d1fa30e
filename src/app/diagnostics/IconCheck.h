#pragma once

#include <string>

namespace mirelo {

// The icon sheet: draws every style and state of the status icon into one PNG at the path.
// Prints its lines on standard output and answers the process's exit status; the entry exits
// with it.
class IconCheck {
public:
    static int perform(const std::string& path);
};

}  // namespace mirelo
