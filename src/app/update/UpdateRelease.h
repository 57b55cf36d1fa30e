#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/foundation/Url.h"

namespace mirelo {

// One published release of an update channel, as its manifest describes it.
struct UpdateRelease {
    std::string version;  // compared with the running version (an optional "v", a prerelease after "-")
    platform::foundation::Url url;  // the archive, always https
    std::string sha256;   // the archive's digest as published, either case
    std::int64_t size = 0;  // bytes, as published; carried, never checked
    std::optional<std::string> notes;

    // The manifest's object: `version`, `url`, `sha256` strings and a whole `size` are
    // required, `notes` a string or null or absent; other keys are ignored. An `url` that is
    // not an absolute https address is refused. Throws JsonError.
    static UpdateRelease fromJson(const platform::foundation::Json& json);

    bool operator==(const UpdateRelease&) const = default;
};

}  // namespace mirelo
