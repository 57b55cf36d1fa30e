#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace aurivox {

// A model package made ready for compiling. A package whose tree holds symbolic links is
// copied, links resolved, into a private temporary folder (mode 0700) that this record owns;
// one without links is used where it lies. A plain value: cleanup() removes the copy, and the
// record never does so on its own.
struct SelvixS1FormsPackage {
    std::filesystem::path url;                                 // the package to compile
    std::optional<std::filesystem::path> temporaryDirectory;  // the folder to remove, when copied

    // Resolves the links of `url`; when an entry of the tree below is a symbolic link (a folder
    // inside that cannot be opened is passed over in that search), copies
    // the tree to <temporary folder>/<UUID>/<last component of url> holding real files and
    // folders only. Throws SelvixS1FormsError::invalidModel "Package contains a symbolic-link
    // cycle" for a folder reached again inside itself, and "Package contains a symbolic link
    // outside the package" for a link that leads out of the resolved package; file-system
    // errors (std::filesystem::filesystem_error, a dangling link among them) pass on. After a
    // failed copy nothing of the temporary folder is left.
    static SelvixS1FormsPackage prepare(const std::filesystem::path& url);

    // Removes the temporary folder, when there is one; a failure to remove is ignored.
    void cleanup() const;

private:
    static void copyResolvingLinks(const std::filesystem::path& from, const std::filesystem::path& to,
                                   const std::filesystem::path& root, std::set<std::string> ancestors);
};

}  // namespace aurivox
