#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace aurivox {

// One file of a listed repository: its path from the repository root as the hub gives it,
// and its size in bytes (-1 when the listing gave no integer size).
struct RemoteFile {
    std::string path;
    std::int64_t size = -1;

    bool operator==(const RemoteFile&) const = default;

    // Whether a listed path may name something inside a repository folder: not empty, not
    // absolute, and with no empty, "." or ".." component and no NUL byte. Listings drop
    // every other path, so no listed name can reach outside the folder it is laid into.
    static bool isSafeRelativePath(std::string_view path);
};

}  // namespace aurivox
