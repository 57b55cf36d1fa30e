#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace mirelo::testing {

// Zip archives written with libarchive, entry by entry exactly as given (names are not
// cleaned up), for tests of code that unpacks them.
namespace ZipBuilder {

struct Entry {
    enum class Type { file, folder, symlink };
    std::string path;
    Type type = Type::file;
    std::string data;        // a file's content
    mode_t permissions = 0644;
    std::string linkTarget;  // a symlink's

    static Entry file(std::string path, std::string data, mode_t permissions = 0644) {
        return {std::move(path), Type::file, std::move(data), permissions, {}};
    }
    static Entry folder(std::string path) { return {std::move(path), Type::folder, {}, 0755, {}}; }
    static Entry symlink(std::string path, std::string target) {
        return {std::move(path), Type::symlink, {}, 0777, std::move(target)};
    }
};

// Throws std::runtime_error when libarchive refuses.
void write(const std::filesystem::path& zip, const std::vector<Entry>& entries);

}  // namespace ZipBuilder

}  // namespace mirelo::testing
