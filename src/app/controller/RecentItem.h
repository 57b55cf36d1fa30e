#pragma once

#include <optional>
#include <string>

#include "engine/history/RecordingRecord.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/Uuid.h"

namespace mirelo {

// One history row as the popover and the library list it.
struct RecentItem {
    platform::foundation::Uuid id;
    std::string title;
    std::optional<std::string> destination;
    platform::foundation::Date when;
    RecordingRecord::Status status = RecordingRecord::Status::recording;
    std::optional<platform::foundation::Url> path;  // the filed note
    bool retryable = false;  // failed, and its audio file is still there
    bool isCall = false;
    std::optional<std::string> callKey;
    bool isEmpty = false;  // the capture was marked silent
    std::optional<std::string> errorText;  // why a failed row failed

    bool operator==(const RecentItem&) const = default;

    // Reads the file system for `retryable`.
    static RecentItem from(const RecordingRecord& row);
};

}  // namespace mirelo
