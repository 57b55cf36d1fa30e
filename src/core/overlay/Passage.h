#pragma once

#include <string>

#include "core/overlay/OverlaySource.h"

namespace mirelo {

// A short text the overlay can answer from, with where it comes from.
struct Passage {
    std::string text;
    OverlaySource source;

    bool operator==(const Passage&) const = default;
};

}  // namespace mirelo
