#include "core/sessions/RelaunchState.h"

#include <exception>

#include "platform/foundation/FileIO.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/JsonError.h"
#include "platform/foundation/JsonRead.h"

namespace mirelo {

using platform::foundation::Date;
using platform::foundation::FileIO;
using platform::foundation::Iso8601;
using platform::foundation::Json;
using platform::foundation::JsonError;
using platform::foundation::JsonRead;
using platform::foundation::JsonText;

namespace {

Date relaunchStateRequiredDate(const Json& json, std::string_view key) {
    const auto date = Iso8601::parseWholeSeconds(JsonRead::required<std::string>(json, key));
    if (!date) throw JsonError("Member \"" + std::string(key) + "\" is not an ISO 8601 date-time");
    return *date;
}

// One encoder for both files.
void writeJson(const std::filesystem::path& file, const Json& json) {
    try {
        FileIO::writeAtomically(file, JsonText::write(json, {.pretty = true, .escapeSlashes = true}));
    } catch (const std::exception&) {
        // Nothing is reported: the earlier file, or none, stays.
    }
}

std::optional<Json> readJson(const std::filesystem::path& file) {
    try {
        const auto text = FileIO::readIfExists(file);
        if (!text) return std::nullopt;
        return JsonText::tryParse(*text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void removeFile(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

}  // namespace

Json RelaunchState::Marker::toJson() const {
    Json json{{"startedAt", Iso8601::format(startedAt)},
              {"title", title},
              {"isCall", isCall},
              {"heartbeatAt", Iso8601::format(heartbeatAt)}};
    if (startedByMicActivity) json["startedByMicActivity"] = true;
    return json;
}

RelaunchState::Marker RelaunchState::Marker::fromJson(const Json& json) {
    JsonRead::requireObject(json, "The relaunch marker");
    return Marker{relaunchStateRequiredDate(json, "startedAt"), JsonRead::required<std::string>(json, "title"),
                  JsonRead::required<bool>(json, "isCall"), relaunchStateRequiredDate(json, "heartbeatAt"),
                  JsonRead::lenient<bool>(json, "startedByMicActivity", false)};
}

Json RelaunchState::Fragment::toJson() const {
    Json json{{"startedAt", Iso8601::format(startedAt)}, {"micAudioPath", micAudioPath}};
    if (systemAudioPath) json["systemAudioPath"] = *systemAudioPath;
    if (systemAudioStartOffset) json["systemAudioStartOffset"] = *systemAudioStartOffset;
    if (title) json["title"] = *title;
    if (activeApp) json["activeApp"] = *activeApp;
    if (isCall) json["isCall"] = true;
    return json;
}

RelaunchState::Fragment RelaunchState::Fragment::fromJson(const Json& json) {
    JsonRead::requireObject(json, "A carried fragment");
    return Fragment{relaunchStateRequiredDate(json, "startedAt"),
                    JsonRead::required<std::string>(json, "micAudioPath"),
                    JsonRead::optional<std::string>(json, "systemAudioPath"),
                    JsonRead::optional<double>(json, "systemAudioStartOffset"),
                    JsonRead::lenient<std::string>(json, "title"),
                    JsonRead::lenient<std::string>(json, "activeApp"),
                    JsonRead::lenient<bool>(json, "isCall", false)};
}

void RelaunchState::writeMarker(const Marker& marker) const { writeJson(markerURL(), marker.toJson()); }

void RelaunchState::heartbeat(Date now) const {
    auto marker = loadMarker();
    if (!marker) return;
    marker->heartbeatAt = now;
    writeMarker(*marker);
}

std::optional<RelaunchState::Marker> RelaunchState::loadMarker() const {
    const auto json = readJson(markerURL());
    if (!json) return std::nullopt;
    try {
        return Marker::fromJson(*json);
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

void RelaunchState::clearMarker() const { removeFile(markerURL()); }

std::optional<RelaunchState::Marker> RelaunchState::resumableMarker(Date now) const {
    auto marker = loadMarker();
    if (!marker) return std::nullopt;
    if (now.secondsSince(marker->heartbeatAt) <= resumeWindow) return marker;
    clearMarker();
    return std::nullopt;
}

std::vector<RelaunchState::Fragment> RelaunchState::loadFragments() const {
    const auto json = readJson(fragmentsURL());
    if (!json || !json->is_array()) return {};
    std::vector<Fragment> fragments;
    try {
        for (const Json& element : *json) fragments.push_back(Fragment::fromJson(element));
    } catch (const JsonError&) {
        return {};
    }
    std::vector<Fragment> present;
    for (auto& fragment : fragments) {
        std::error_code ignored;
        if (std::filesystem::exists(fragment.micAudioPath, ignored)) present.push_back(std::move(fragment));
    }
    return present;
}

void RelaunchState::saveFragments(const std::vector<Fragment>& fragments) const {
    if (fragments.empty()) {
        removeFile(fragmentsURL());
        return;
    }
    Json list = Json::array();
    for (const auto& fragment : fragments) list.push_back(fragment.toJson());
    writeJson(fragmentsURL(), list);
}

}  // namespace mirelo
