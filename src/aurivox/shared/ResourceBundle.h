#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

namespace aurivox {

// The speech package's resource bundle: the data files the package carries (the TarnTTS lexicon
// and its auxiliary file), which the build places into one folder. The package's own folder is
// fixed when it is built; nothing is looked up relative to the working folder or the program.
//
// An immutable value; any thread may use it.
class ResourceBundle {
public:
    explicit ResourceBundle(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // The bundle the build filled (build/<preset>/src/aurivox/resources).
    static const ResourceBundle& package();

    const std::filesystem::path& folder() const { return folder_; }

    // "<folder>/<name>.<extension>" when that file exists there (a symbolic link counts by its
    // target); none otherwise.
    std::optional<std::filesystem::path> url(std::string_view name, std::string_view extension) const;

private:
    std::filesystem::path folder_;
};

}  // namespace aurivox
