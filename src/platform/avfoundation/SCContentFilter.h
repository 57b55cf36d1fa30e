#pragma once

#include "platform/avfoundation/SCDisplay.h"

namespace platform::avfoundation {

// What a stream captures: one display, leaving out no applications and excepting no
// windows (there are none to name on the audio server).
class SCContentFilter {
public:
    explicit SCContentFilter(SCDisplay display) : display_(std::move(display)) {}

    const SCDisplay& display() const { return display_; }

private:
    SCDisplay display_;
};

}  // namespace platform::avfoundation
