#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/sessions/RelaunchState.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/Uuid.h"

namespace mirelo {

// A capture piece held to be stitched into the meeting when it finally stops (after an input
// switch, or across a quit), saved as one row of fragments.json.
struct CarriedFragment {
    platform::foundation::Date startedAt;  // when this piece's capture started
    platform::foundation::Url micAudioURL;
    std::optional<platform::foundation::Url> systemAudioURL;
    std::optional<double> systemAudioStartOffset;  // seconds from startedAt to the first system sample
    // The piece's own history row, gone while the piece is held: what it is filed as should it
    // be filed on its own.
    std::optional<std::string> title;
    std::optional<std::string> activeApp;
    bool isCall = false;
    // The recording this piece is being filed with, while its stitching is under way; none
    // while it is held for the meeting in progress.
    std::optional<platform::foundation::Uuid> filedAs;

    bool operator==(const CarriedFragment&) const = default;

    RelaunchState::Fragment fragment() const;
    static CarriedFragment from(const RelaunchState::Fragment& fragment);
    // The meeting app of the call the pieces were recorded in: the latest call piece's, when it
    // names an app of the meeting table; none when no piece tells.
    static std::optional<std::string> callAppOf(const std::vector<CarriedFragment>& pieces);
};

}  // namespace mirelo
