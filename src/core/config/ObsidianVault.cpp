/*
 * Finds vaults in two independent ways: known reads the registry, while root climbs from a file
 * path. Both accept a folder only after isVault has confirmed it on disk. mostRecentlyOpened
 * relies on the order known returns and takes its first entry.
 */
#include "core/config/ObsidianVault.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <utility>

#include "core/config/detail/StandardizedPath.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/TildePath.h"

namespace mirelo {

using platform::foundation::Environment;
using platform::foundation::FileIO;
using platform::foundation::Folders;
using platform::foundation::Json;
using platform::foundation::JsonText;
using platform::foundation::TildePath;

std::filesystem::path ObsidianVault::registryURL(const Environment& env) {
    if (auto value = env.nonEmpty("MIRELO_OBSIDIAN_REGISTRY")) return TildePath::expand(*value, env);
    return Folders::configuration(env) / "obsidian" / "obsidian.json";
}

std::vector<std::filesystem::path> ObsidianVault::known(const Environment& env) {
    std::string text;
    try {
        text = FileIO::read(registryURL(env));
    } catch (const std::exception&) {
        return {};
    }
    const auto registry = JsonText::tryParse(text);
    if (!registry || !registry->is_object()) return {};
    const auto vaults = registry->find("vaults");
    if (vaults == registry->end() || !vaults->is_object()) return {};
    // Checked for the whole registry before any folder is tested, so one entry of the wrong type
    // rejects them all. An object that merely lacks a string "path" is just skipped in the loop
    // below.
    for (const auto& entry : *vaults)
        if (!entry.is_object()) return {};

    std::vector<std::pair<std::filesystem::path, double>> kept;
    for (const auto& entry : *vaults) {
        const auto path = entry.find("path");
        if (path == entry.end() || !path->is_string()) continue;
        std::filesystem::path folder = path->get<std::string>();
        if (!isVault(folder)) continue;
        const auto ts = entry.find("ts");
        // A missing or non-numeric "ts" counts as 0, which sorts the vault behind those with a
        // positive time.
        kept.emplace_back(std::move(folder), ts != entry.end() && ts->is_number() ? ts->get<double>() : 0.0);
    }
    // Stable, so vaults with equal times keep the order in which the registry was walked: times 5,
    // 9, 5 give the 9, then the first 5, then the second.
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<std::filesystem::path> out;
    out.reserve(kept.size());
    for (auto& [folder, ts] : kept) out.push_back(std::move(folder));
    return out;
}

std::optional<std::filesystem::path> ObsidianVault::mostRecentlyOpened(const Environment& env) {
    auto vaults = known(env);
    if (vaults.empty()) return std::nullopt;
    return std::move(vaults.front());
}

std::optional<std::filesystem::path> ObsidianVault::root(std::string_view containing) {
    // For "/home/ada/Notes/work/a.md" the search tests "/home/ada/Notes/work", then
    // "/home/ada/Notes" and so on upwards.
    std::string folder = detail::parentPath(detail::standardizedPath(containing));
    if (folder == "/") return std::nullopt;
    for (;;) {
        if (isVault(folder)) return std::filesystem::path(folder);
        std::string parent = detail::parentPath(folder);
        // Ends the climb when the parent no longer changes; without this a path that never reaches
        // "/" could loop forever.
        if (parent == folder) return std::nullopt;
        folder = std::move(parent);
        if (folder == "/") return std::nullopt;
    }
}

bool ObsidianVault::isVault(const std::filesystem::path& folder) {
    std::error_code error;
    // The error_code overload returns false instead of throwing when the folder is missing or
    // cannot be examined.
    return std::filesystem::is_directory(folder / ".obsidian", error);
}

}  // namespace mirelo
