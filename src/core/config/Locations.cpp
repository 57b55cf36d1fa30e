/*
 * Works out home-relative paths and the default folders. iCloudDrive has no value here, so both
 * defaults take their local branch. defaultKnowledgeRoot prefers the tilde form, which expand
 * later turns back into a full path.
 */
#include "core/config/Locations.h"

#include "core/config/detail/StandardizedPath.h"
#include "platform/foundation/Folders.h"

namespace mirelo {

using platform::foundation::Environment;
using platform::foundation::Folders;

std::string Locations::userHome(const Environment& env) { return Folders::home(env).string(); }

bool Locations::isICloudAvailable() { return iCloudDrive().has_value(); }

std::string Locations::expand(std::string_view path, const Environment& env) {
    if (path == "~") return userHome(env);
    // substr(1) keeps the slash, so with home "/home/ada" the path "~/Notes" becomes
    // "/home/ada/Notes".
    if (path.size() >= 2 && path[0] == '~' && path[1] == '/') return userHome(env) + std::string(path.substr(1));
    return std::string(path);
}

std::optional<std::filesystem::path> Locations::iCloudDrive() {
    // There is no iCloud Drive on this platform; its folder is never looked for, so a folder
    // that happens to sit at the Mac's place does not count either.
    return std::nullopt;
}

std::string Locations::defaultKnowledgeRoot(const Environment& env) {
    if (iCloudDrive()) return "~/" + std::string(iCloudDriveRelativePath) + "/" + std::string(folderName);
    const auto documents = (Folders::documents(env) / folderName).lexically_normal();
    auto home = std::filesystem::path(userHome(env)).lexically_normal();
    if (home.has_parent_path() && !home.has_filename()) home = home.parent_path();  // "/home/ada/"
    const auto inside = documents.lexically_relative(home);
    // Documents at "/home/ada/Documents" give "Documents/Mirelo" and so "~/Documents/Mirelo". A
    // folder at "/data/docs" gives a relative path starting with "..", which means outside home,
    // and stays absolute. A home of "/" would contain every folder, so it is ruled out.
    if (home != "/" && !inside.empty() && *inside.begin() != "..") return "~/" + inside.string();
    return documents.string();
}

std::optional<std::string> Locations::defaultDeviceInbox() {
    if (iCloudDrive()) return "~/" + std::string(iCloudDriveRelativePath) + "/" + std::string(folderName);
    return std::nullopt;
}

std::string Locations::libraryFolder(std::string_view picked, std::string_view home) {
    const std::string path = detail::standardizedPath(picked);
    const std::string homeText(home);
    const bool isICloudRoot = path == homeText + "/" + std::string(iCloudDriveRelativePath);
    // Only a direct child of the cloud-storage folder matches; a folder one level deeper has
    // another parent and is returned without the suffix. This constant carries its own leading
    // slash, unlike the iCloud one.
    const bool isCloudServiceTop = detail::parentPath(path) == homeText + std::string(cloudStorageRelativePath);
    if (isICloudRoot || isCloudServiceTop) return path + "/" + std::string(folderName);
    return path;
}

}  // namespace mirelo
