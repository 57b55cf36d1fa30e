/*
 * Turns a command into a JSON object and back. Reading fills a default-constructed command member
 * by member and returns it at the end, so a JsonError part way leaves the caller with no
 * half-filled command.
 */
#include "core/config/ExternalCommand.h"

#include "core/config/detail/JsonMaps.h"
#include "platform/foundation/JsonRead.h"

namespace mirelo {

using platform::foundation::Json;
using platform::foundation::JsonError;
using platform::foundation::JsonRead;

Json ExternalCommand::toJson() const {
    Json json = Json::object();
    json["executable"] = executable;
    json["arguments"] = arguments;
    if (workingDirectory) json["workingDirectory"] = *workingDirectory;
    json["environment"] = Json(environment);
    json["timeoutSeconds"] = timeoutSeconds;
    return json;
}

ExternalCommand ExternalCommand::fromJson(const Json& json) {
    JsonRead::requireObject(json, "The command");
    ExternalCommand command;
    command.executable = JsonRead::required<std::string>(json, "executable");
    if (auto arguments = JsonRead::optional<std::vector<std::string>>(json, "arguments"))
        command.arguments = std::move(*arguments);
    command.workingDirectory = JsonRead::optional<std::string>(json, "workingDirectory");
    // A null environment counts as absent and leaves the map empty. Any other value must convert
    // through stringMap, whose empty result is turned into a JsonError here.
    if (const Json* environment = JsonRead::find(json, "environment"); environment && !environment->is_null()) {
        auto map = detail::stringMap(*environment);
        if (!map) throw JsonError("Member \"environment\" has the wrong type");
        command.environment = std::move(*map);
    }
    // The default replaces only an absent value; a written 0 or negative number is kept.
    command.timeoutSeconds = JsonRead::optional<std::int64_t>(json, "timeoutSeconds").value_or(defaultTimeoutSeconds);
    return command;
}

}  // namespace mirelo
