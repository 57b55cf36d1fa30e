#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Json.h"

namespace mirelo {

// Where notes are filed. Paths are stored as the user typed them (a leading "~" allowed) and
// expanded only when resolved.
struct DestinationsConfig {
    static constexpr std::string_view decoderKnowledgeRoot = "~/Documents/Mirelo";

    std::string knowledgeRoot{decoderKnowledgeRoot};
    std::optional<std::string> deviceInbox;  // the folder companion devices sync recordings into
    std::optional<std::string> vaultMirror;  // a note vault that gets a copy of each finished note
    bool vaultMirrorDetected = false;        // the one-time vault detection has run

    bool operator==(const DestinationsConfig&) const = default;

    // The knowledge root with a leading tilde expanded (Locations::expand); no trimming.
    std::filesystem::path resolvedRoot() const;
    // Trimmed of spaces and tabs (not line breaks); absent or empty gives no location;
    // otherwise tilde-expanded.
    std::optional<std::filesystem::path> resolvedVaultMirror() const;
    std::optional<std::filesystem::path> resolvedDeviceInbox() const;

    // deviceInbox and vaultMirror only when present.
    platform::foundation::Json toJson() const;
    // Lenient, key by key: a missing, null or mistyped key takes its default. Throws JsonError
    // only when the value is not an object. Keys present but unreadable are appended to
    // `unreadable` (as "destinations.<key>") when it is given.
    static DestinationsConfig fromJson(const platform::foundation::Json& json,
                                       std::vector<std::string>* unreadable = nullptr);
};

}  // namespace mirelo
