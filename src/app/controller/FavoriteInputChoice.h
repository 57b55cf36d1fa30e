#pragma once

#include <optional>
#include <string>

#include "app/capture/AudioInputDevice.h"

namespace mirelo {

// One row of the favourite inputs as the settings window lists them: the favourite's UID, the
// name to show, and its device while it is connected.
struct FavoriteInputChoice {
    std::string uid;
    std::string name;
    std::optional<AudioInputDevice> device;  // none: not connected

    const std::string& id() const { return uid; }
    bool operator==(const FavoriteInputChoice&) const = default;
};

}  // namespace mirelo
