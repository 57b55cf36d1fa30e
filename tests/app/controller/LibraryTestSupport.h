#pragma once

#include <filesystem>

#include "app/controller/AppController.h"
#include "core/models/Recording.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/JsonDate.h"

namespace mirelo::testing {

// Nothing left to process: no row waiting in processing, no job listed, no worker running. A
// run is started in a posted task, so a row in processing counts even before its job shows.
inline bool idle(const AppController& controller) {
    if (controller.workInFlight() != 0 || !controller.processingJobs().empty()) return false;
    for (const auto& row : const_cast<AppController&>(controller).history().records())
        if (row.status == RecordingRecord::Status::processing) return false;
    return true;
}

// The recording the test pipeline's one stage was handed, from the context it copied.
inline Recording handedOver(const std::filesystem::path& contextCopy) {
    const auto json = platform::foundation::JsonText::parse(platform::foundation::FileIO::read(contextCopy));
    return Recording::fromJson(json.at("recording"), platform::foundation::DateEncoding::referenceSeconds);
}

}  // namespace mirelo::testing
