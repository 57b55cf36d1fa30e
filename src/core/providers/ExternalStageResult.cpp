/*
 * Carries an external command's JSON answer into the pipeline's context. parse() cuts the object
 * out of the printed text and hands it to fromJson(), which checks the types; merge() then writes
 * the members that were present over the context. toJson() writes the same keys that fromJson()
 * reads.
 */
#include "core/providers/ExternalStageResult.h"

#include "platform/foundation/JsonError.h"
#include "platform/foundation/JsonRead.h"
#include "platform/foundation/JsonUrl.h"

namespace mirelo {

using platform::foundation::Json;
using platform::foundation::JsonError;
using platform::foundation::JsonRead;
using platform::foundation::JsonUrl;
using platform::foundation::JsonText;
using platform::foundation::Url;

namespace {

// Treats a null member like a missing one, so an answer can leave a value alone but can't clear it
// with null.
const Json* present(const Json& json, std::string_view key) {
    const Json* member = JsonRead::find(json, key);
    return member && !member->is_null() ? member : nullptr;
}

}  // namespace

std::optional<ExternalStageResult> ExternalStageResult::parse(std::string_view standardOutput) {
    const size_t first = standardOutput.find('{');
    const size_t last = standardOutput.rfind('}');
    // A lone "}" before the first "{" would make the length below wrap around, so the order is
    // checked before cutting.
    if (first == std::string_view::npos || last == std::string_view::npos || last <= first) return std::nullopt;
    // The + 1 keeps the closing brace: in "ok {}" the braces stand at 3 and 4, and two characters
    // are taken.
    auto json = JsonText::tryParse(standardOutput.substr(first, last - first + 1));
    if (!json) return std::nullopt;
    try {
        return fromJson(*json);
    } catch (const JsonError&) {
        // One member of the wrong type discards the whole answer, so a half-read result never
        // reaches merge().
        return std::nullopt;
    }
}

void ExternalStageResult::merge(PipelineContext& context) const {
    if (archivedAudioURL) context.archivedAudioURL = archivedAudioURL;
    if (transcriptURL) context.transcriptURL = transcriptURL;
    if (summaryURL) context.summaryURL = summaryURL;
    if (routing) context.routing = routing;
    // A present but empty list also counts, and empties the context's list.
    if (finalPaths) context.finalPaths = *finalPaths;
    // Keys the answer doesn't name stay: {a:1, b:2} merged with {b:3} gives {a:1, b:3}.
    if (userInfo)
        for (const auto& [key, value] : *userInfo) context.userInfo[key] = value;
}

Json ExternalStageResult::toJson() const {
    Json json = Json::object();
    if (archivedAudioURL) json["archivedAudioURL"] = archivedAudioURL->absoluteString();
    if (transcriptURL) json["transcriptURL"] = transcriptURL->absoluteString();
    if (summaryURL) json["summaryURL"] = summaryURL->absoluteString();
    if (routing) json["routing"] = routing->toJson();
    if (finalPaths) {
        Json paths = Json::array();
        for (const auto& path : *finalPaths) paths.push_back(path.absoluteString());
        json["finalPaths"] = std::move(paths);
    }
    if (userInfo) json["userInfo"] = *userInfo;
    return json;
}

ExternalStageResult ExternalStageResult::fromJson(const Json& json) {
    JsonRead::requireObject(json, "external stage result");
    ExternalStageResult result;
    result.archivedAudioURL = JsonUrl::optional(json, "archivedAudioURL");
    result.transcriptURL = JsonUrl::optional(json, "transcriptURL");
    result.summaryURL = JsonUrl::optional(json, "summaryURL");
    if (const Json* routing = present(json, "routing")) result.routing = RoutingDecision::fromJson(*routing);
    if (const Json* paths = present(json, "finalPaths")) {
        if (!paths->is_array()) throw JsonError("Member \"finalPaths\" is not an array");
        // Collected apart and assigned even when empty, so that "finalPaths": [] stays distinct
        // from a missing member.
        std::vector<Url> urls;
        for (const auto& path : *paths) urls.push_back(JsonUrl::from(path, "finalPaths"));
        result.finalPaths = std::move(urls);
    }
    if (const Json* info = present(json, "userInfo")) {
        if (!info->is_object()) throw JsonError("Member \"userInfo\" is not an object");
        std::map<std::string, std::string> entries;
        for (const auto& [key, value] : info->items()) {
            // Values aren't converted: a number such as 5 is refused, not turned into "5".
            if (!value.is_string()) throw JsonError("userInfo \"" + key + "\" is not a string");
            entries[key] = value.get<std::string>();
        }
        result.userInfo = std::move(entries);
    }
    return result;
}

}  // namespace mirelo
