#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace mirelo {

// The settings store's own failure: a settings file named by MIRELO_CONFIG exists but cannot
// be decoded. The program must not go on with substitute settings; what() is the message it
// stops with (the app writes it to standard error and exits with a failure status).
// Read errors (FileError) and decoding errors of the default location (JsonError) are thrown
// as they are.
class ConfigStoreError : public std::runtime_error {
public:
    enum class Kind { overriddenFileUndecodable };

    // `problem` says in words what is wrong with the file ("it is empty", "it is not valid
    // JSON (the text goes wrong at line 3, column 5)", ...).
    static ConfigStoreError overriddenFileUndecodable(const std::filesystem::path& path, const std::string& problem);

    Kind kind() const { return kind_; }
    const std::filesystem::path& path() const { return path_; }

private:
    ConfigStoreError(Kind kind, std::filesystem::path path, const std::string& message)
        : std::runtime_error(message), kind_(kind), path_(std::move(path)) {}

    Kind kind_;
    std::filesystem::path path_;
};

}  // namespace mirelo
