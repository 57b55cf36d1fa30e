#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirelo {

// Version strings of the semantic-versioning shape: an optional lower-case "v", dot-separated
// numbers, then optionally "-" and a prerelease tag (everything after the first "-"). A "+"
// has no special meaning. Pure functions, safe on any thread.
class AppVersion {
public:
    // -1 when `a` ranks below `b`, 0 when they rank equal, 1 when above. Missing numeric
    // components count as 0 and unparsable ones as 0; a release ranks above its prereleases.
    static int compare(std::string_view a, std::string_view b);
    // Without one leading lower-case "v".
    static std::string normalize(std::string_view version);
    // The release archive for a version among asset names: of the names ending in ".zip",
    // the first equal to "Mirelo-<version>.zip" ignoring letter case, else the first that
    // contains the version, else the only one; otherwise none.
    static std::optional<std::string> assetName(const std::vector<std::string>& names, std::string_view version);

private:
    static int comparePrerelease(std::string_view a, std::string_view b);
};

}  // namespace mirelo
