/*
 * Converts the pipeline section, leaving the handoff command and the stages to their own types.
 * Their exceptions pass straight through, so one bad stage rejects the whole pipeline.
 */
#include "core/config/PipelineConfig.h"

#include <string>

#include "platform/foundation/JsonRead.h"

namespace mirelo {

using platform::foundation::Json;
using platform::foundation::JsonError;
using platform::foundation::JsonRead;

Json PipelineConfig::toJson() const {
    Json json = Json::object();
    json["mode"] = std::string(rawValue(mode));
    if (handoffCommand) json["handoffCommand"] = handoffCommand->toJson();
    Json list = Json::array();
    for (const auto& stage : stages) list.push_back(stage.toJson());
    // Written even when empty, because fromJson requires the member; leaving it out would make the
    // saved pipeline unreadable.
    json["stages"] = std::move(list);
    return json;
}

PipelineConfig PipelineConfig::fromJson(const Json& json) {
    JsonRead::requireObject(json, "The pipeline");
    PipelineConfig config;
    const auto raw = JsonRead::required<std::string>(json, "mode");
    const auto mode = pipelineMode(raw);
    if (!mode) throw JsonError("Unknown pipeline mode '" + raw + "'");
    config.mode = *mode;
    if (const Json* handoff = JsonRead::find(json, "handoffCommand"); handoff && !handoff->is_null())
        config.handoffCommand = ExternalCommand::fromJson(*handoff);
    const Json& stages = JsonRead::required<Json>(json, "stages");
    if (!stages.is_array()) throw JsonError("Member \"stages\" has the wrong type");
    // Appending in array order preserves the running order, and repeated stages stay repeated.
    for (const auto& stage : stages) config.stages.push_back(StageConfig::fromJson(stage));
    return config;
}

}  // namespace mirelo
