/*
 * Reads a manifest object member by member and throws on the first one that does not fit, so a
 * caller never receives a half-filled release. Updater::latest turns that JsonError into
 * badResponse.
 */
#include "app/update/UpdateRelease.h"

#include "platform/foundation/JsonError.h"
#include "platform/foundation/JsonRead.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UrlComponents.h"

namespace mirelo {

using platform::foundation::JsonError;
using platform::foundation::JsonRead;

UpdateRelease UpdateRelease::fromJson(const platform::foundation::Json& json) {
    JsonRead::requireObject(json, "The update manifest");
    UpdateRelease release;
    release.version = JsonRead::required<std::string>(json, "version");
    const auto url = JsonRead::required<std::string>(json, "url");
    const auto parts = platform::foundation::UrlComponents::parse(url);
    // The url is parsed twice: the components expose scheme and host for the check, the Url is
    // what gets stored. Lower-casing lets "HTTPS" pass too.
    const auto parsed = platform::foundation::Url::fromString(url);
    // Archives come only over https: a manifest naming anything else is not trusted.
    if (!parts || !parsed || !parts->scheme || platform::foundation::Text::lowercased(*parts->scheme) != "https" ||
        !parts->host || parts->host->empty())
        throw JsonError("Member \"url\" is not an https address");
    release.url = *parsed;
    // The digest's form is not examined here; malformed text shows up later as a checksumMismatch
    // in Updater::download.
    release.sha256 = JsonRead::required<std::string>(json, "sha256");
    release.size = JsonRead::required<std::int64_t>(json, "size");
    release.notes = JsonRead::optional<std::string>(json, "notes");
    return release;
}

}  // namespace mirelo
