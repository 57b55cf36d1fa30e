#pragma once

#include <optional>

#include "core/sessions/RelaunchState.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Url.h"

namespace mirelo {

// A capture piece held to be stitched into the meeting when it finally stops (after an input
// switch, or across a quit), saved as one row of fragments.json.
struct CarriedFragment {
    platform::foundation::Date startedAt;  // when this piece's capture started
    platform::foundation::Url micAudioURL;
    std::optional<platform::foundation::Url> systemAudioURL;
    std::optional<double> systemAudioStartOffset;  // seconds from startedAt to the first system sample

    bool operator==(const CarriedFragment&) const = default;

    RelaunchState::Fragment fragment() const;
    static CarriedFragment from(const RelaunchState::Fragment& fragment);
};

}  // namespace mirelo
