#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/ExternalCommand.h"
#include "core/sessions/SessionProfile.h"
#include "platform/foundation/Json.h"

namespace mirelo {

// A knowledge root's filing rules: the content of <root>/.mirelo/routing.json. What each mode
// does is the classify stage's business.
struct RoutingConfig {
    // automatic: a chat model picks among the destinations; script: the sorting script decides;
    // off: always the fallback folder.
    enum class Mode { automatic, script, off };

    // A candidate folder, relative to the knowledge root (by convention ending in "/"), with
    // the lower-case words that point to it.
    struct Destination {
        std::string path;
        std::vector<std::string> keywords;

        bool operator==(const Destination&) const = default;

        platform::foundation::Json toJson() const;
        // Both "path" (string) and "keywords" (array of strings) are required; otherwise JsonError.
        static Destination fromJson(const platform::foundation::Json& json);
    };

    Mode mode = Mode::automatic;
    std::string fallback = "mirelo/";  // used when sorting is off or no decision is trusted
    double confidenceThreshold = 0.55;
    std::vector<Destination> destinations;
    std::optional<ExternalCommand> script;  // used in script mode
    std::vector<SessionProfile> sessions;

    bool operator==(const RoutingConfig&) const = default;

    // Exactly the defaults above.
    static RoutingConfig defaultConfig() { return RoutingConfig{}; }

    // Every member except "script", which is written only when set.
    platform::foundation::Json toJson() const;
    // Member by member with silent defaults: an unknown mode is automatic, a mistyped member
    // takes its default, and one bad element empties the destinations or sessions list.
    // Throws JsonError only when the value is not an object. Keys present but unreadable are
    // appended to `unreadable` when it is given.
    static RoutingConfig fromJson(const platform::foundation::Json& json,
                                  std::vector<std::string>* unreadable = nullptr);
};

// "automatic", "script" or "off".
std::string_view rawValue(RoutingConfig::Mode mode);
// Exact and case-sensitive; no value for any other text.
std::optional<RoutingConfig::Mode> routingMode(std::string_view raw);

}  // namespace mirelo
