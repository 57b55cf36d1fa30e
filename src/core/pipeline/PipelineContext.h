#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/models/Recording.h"
#include "core/models/RoutingDecision.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/JsonDate.h"
#include "platform/foundation/Url.h"

namespace mirelo {

// The one value that travels through a pipeline run: each stage reads it and changes it in
// place. Written as context.json for external commands, whose answers are merged back into it.
struct PipelineContext {
    Recording recording;
    std::optional<platform::foundation::Url> archivedAudioURL;
    std::optional<platform::foundation::Url> transcriptURL;
    std::optional<platform::foundation::Url> summaryURL;
    std::optional<RoutingDecision> routing;
    std::optional<std::string> forcedDestination;  // imposed by the caller (a session's folder)
    std::vector<platform::foundation::Url> finalPaths;
    platform::foundation::Url scratchDir;
    std::map<std::string, std::string> userInfo;  // side channel; each key belongs to the stage that writes it

    bool operator==(const PipelineContext&) const = default;

    platform::foundation::Json toJson(platform::foundation::DateEncoding dates) const;
    // Strict: "recording", "finalPaths", "scratchDir" and "userInfo" are required, the optional
    // members may be missing or null, and any value of the wrong type throws JsonError.
    static PipelineContext fromJson(const platform::foundation::Json& json, platform::foundation::DateEncoding dates);
};

}  // namespace mirelo
