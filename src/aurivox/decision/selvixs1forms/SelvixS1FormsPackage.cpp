#include "aurivox/decision/selvixs1forms/SelvixS1FormsPackage.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>
#include <vector>

#include "aurivox/decision/selvixs1forms/SelvixS1FormsError.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Uuid.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;

bool holdsSymbolicLink(const fs::path& root) {
    std::error_code unreadable;
    // A folder inside that cannot be opened is passed over: the walk goes on with the rest.
    fs::recursive_directory_iterator walk(root, fs::directory_options::skip_permission_denied, unreadable);
    if (unreadable) return false;  // not a folder, or one that cannot be listed: used as it is
    for (const auto& entry : walk) {
        if (entry.is_symlink()) return true;  // throws when the entry cannot be examined
    }
    return false;
}

// Whether `path` (resolved) is `root` or lies below it.
bool inside(const fs::path& path, const fs::path& root) {
    auto at = path.begin();
    for (auto part = root.begin(); part != root.end(); ++part, ++at) {
        if (at == path.end() || *at != *part) return false;
    }
    return true;
}

// A folder only its owner may enter, created anew.
void makePrivateDirectory(const fs::path& path) {
    if (::mkdir(path.c_str(), 0700) != 0)
        throw fs::filesystem_error("cannot create the package folder", path,
                                   std::error_code(errno, std::generic_category()));
}

}  // namespace

SelvixS1FormsPackage SelvixS1FormsPackage::prepare(const fs::path& url) {
    const fs::path root = fs::weakly_canonical(url);
    if (!holdsSymbolicLink(root)) return {root, std::nullopt};

    fs::create_directories(platform::foundation::Folders::temporary());
    const fs::path temporary =
        platform::foundation::Folders::temporary() / platform::foundation::Uuid::random().string();
    makePrivateDirectory(temporary);
    fs::path name = url.lexically_normal();
    if (name.filename().empty()) name = name.parent_path();  // "x.mlpackage/"
    const fs::path destination = temporary / name.filename();
    try {
        copyResolvingLinks(root, destination, root, {});
    } catch (...) {
        std::error_code ignored;
        fs::remove_all(temporary, ignored);
        throw;
    }
    return {destination, temporary};
}

void SelvixS1FormsPackage::copyResolvingLinks(const fs::path& from, const fs::path& to, const fs::path& root,
                                              std::set<std::string> ancestors) {
    const fs::path source = fs::canonical(from);
    // The package is compiled from the copy: nothing outside it may be pulled in.
    if (!inside(source, root))
        throw SelvixS1FormsError::invalidModel("Package contains a symbolic link outside the package");
    if (!fs::is_directory(source)) {
        fs::copy_file(source, to);
        return;
    }
    if (!ancestors.insert(source.string()).second)
        throw SelvixS1FormsError::invalidModel("Package contains a symbolic-link cycle");
    if (!fs::create_directory(to))
        throw fs::filesystem_error("the copy already exists", to, std::make_error_code(std::errc::file_exists));
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(source)) entries.push_back(entry.path());
    for (const auto& entry : entries) copyResolvingLinks(entry, to / entry.filename(), root, ancestors);
}

void SelvixS1FormsPackage::cleanup() const {
    if (!temporaryDirectory) return;
    std::error_code ignored;
    fs::remove_all(*temporaryDirectory, ignored);
}

}  // namespace aurivox
