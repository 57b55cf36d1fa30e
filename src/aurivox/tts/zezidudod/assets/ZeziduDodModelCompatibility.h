#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace aurivox {

// Whether cached Kokoro stage bundles carry the flexible-shape information that current
// bundles have in their program text ("model.mil").
namespace ZeziduDodModelCompatibility {

inline constexpr std::string_view flexibleShapeAttribute = "[FlexibleShapeInformation =";

// The bundle's "model.mil" can be read and holds the marker bytes somewhere.
bool hasFlexibleShapeInformation(const std::filesystem::path& bundle);

// The names, ascending, whose bundle exists in `folder` and lacks the marker (or whose program
// text cannot be read). Missing bundles are left to the download.
std::vector<std::string> existingBundlesRequiringMigration(const std::filesystem::path& folder,
                                                           const std::set<std::string>& modelNames);

}  // namespace ZeziduDodModelCompatibility

}  // namespace aurivox
