/*
 * Converts the destination settings to and from JSON and turns their text into paths. The fields
 * hold unexpanded text; expansion happens on each call of a resolving method, so toJson() writes
 * the text and not the expanded path.
 */
#include "core/config/DestinationsConfig.h"

#include "core/config/Locations.h"
#include "core/config/detail/LenientRead.h"

namespace mirelo {

using platform::foundation::Json;
using platform::foundation::JsonRead;

namespace {

// An unset field and one of only spaces or tabs both give no path. " ~/Vault " is trimmed to
// "~/Vault" before it is expanded.
std::optional<std::filesystem::path> resolved(const std::optional<std::string>& field) {
    if (!field) return std::nullopt;
    std::string_view text = *field;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    return std::filesystem::path(Locations::expand(text));
}

}  // namespace

// Unlike the two optional folders, the root is expanded without trimming and always yields a path.
std::filesystem::path DestinationsConfig::resolvedRoot() const { return Locations::expand(knowledgeRoot); }
std::optional<std::filesystem::path> DestinationsConfig::resolvedVaultMirror() const { return resolved(vaultMirror); }
std::optional<std::filesystem::path> DestinationsConfig::resolvedDeviceInbox() const { return resolved(deviceInbox); }

Json DestinationsConfig::toJson() const {
    Json json{{"knowledgeRoot", knowledgeRoot}, {"vaultMirrorDetected", vaultMirrorDetected}};
    // An unset optional leaves its key out altogether instead of writing null.
    if (deviceInbox) json["deviceInbox"] = *deviceInbox;
    if (vaultMirror) json["vaultMirror"] = *vaultMirror;
    return json;
}

DestinationsConfig DestinationsConfig::fromJson(const Json& json, std::vector<std::string>* unreadable) {
    // Checked before any field, since the reads below look values up by key.
    JsonRead::requireObject(json, "destinations");
    const detail::LenientRead read(json, unreadable, "destinations.");
    DestinationsConfig config;
    read.into(config.knowledgeRoot, "knowledgeRoot");
    config.deviceInbox = read.value<std::string>("deviceInbox");
    config.vaultMirror = read.value<std::string>("vaultMirror");
    read.into(config.vaultMirrorDetected, "vaultMirrorDetected");
    return config;
}

}  // namespace mirelo
