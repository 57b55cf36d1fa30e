#pragma once

#include <filesystem>

namespace mirelo {

// The folder that holds every recording's capture folder, the local backups ("captures" in the
// support folder). The app's own state files (history.json, fragments.json) name capture
// folders and the files in them; such a file can be edited by hand or damaged, so a path taken
// from one is acted on (trashed with a recording, swept, stitched, filed again) only when this
// folder holds it. Reads the file system only to look for links; safe on any thread.
class CapturesFolder {
public:
    explicit CapturesFolder(std::filesystem::path folder);

    const std::filesystem::path& path() const { return folder_; }

    // Whether `path` lies strictly inside the folder: it holds no ".." component, made absolute
    // with "." read away it is below the folder, and no folder the kernel passes through below
    // the folder (every component as written but the last, so "link/." passes the link) is a
    // link. The last component may be a link: what is acted on is then the link itself.
    bool holds(const std::filesystem::path& path) const;

private:
    std::filesystem::path folder_;
};

}  // namespace mirelo
