/*
 * Tells current bundles from legacy ones by a byte search of their program text, without parsing
 * it.
 */
#include "aurivox/tts/zezidudod/assets/ZeziduDodModelCompatibility.h"

#include <algorithm>
#include <system_error>

#include "platform/foundation/MappedData.h"

namespace aurivox::ZeziduDodModelCompatibility {

bool hasFlexibleShapeInformation(const std::filesystem::path& bundle) {
    try {
        const auto text = platform::foundation::MappedData::readMappedIfSafe(bundle / "model.mil");
        const auto* begin = reinterpret_cast<const char*>(text.data());
        const auto* end = begin + text.size();
        // std::search returns the end when nothing matches, so an empty file also gives false.
        return std::search(begin, end, flexibleShapeAttribute.begin(), flexibleShapeAttribute.end()) != end;
    } catch (const std::exception&) {
        // Unreadable text counts as lacking the marker, so the bundle is replaced instead of
        // failing the caller.
        return false;
    }
}

std::vector<std::string> existingBundlesRequiringMigration(const std::filesystem::path& folder,
                                                           const std::set<std::string>& modelNames) {
    std::vector<std::string> names;
    for (const std::string& name : modelNames) {  // a std::set walks in ascending order
        std::error_code error;
        // With an error code, exists() answers false on failure, so such a name is skipped, not
        // thrown.
        if (!std::filesystem::exists(folder / name, error)) continue;
        if (!hasFlexibleShapeInformation(folder / name)) names.push_back(name);
    }
    return names;
}

}  // namespace aurivox::ZeziduDodModelCompatibility
