#pragma once

#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/Uuid.h"

namespace mirelo {

// One pipeline run in progress as the menu lists it, with the stage running now.
struct ProcessingJob {
    platform::foundation::Uuid id;  // the history row's id, or a fresh one
    std::string title;
    std::string stage;  // "Starting", then each stage's label
    platform::foundation::Date startedAt;

    bool operator==(const ProcessingJob&) const = default;
};

}  // namespace mirelo
