#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace platform::foundation {

// A file that could not be read or written. what() names the path and the system's reason.
class FileError : public std::runtime_error {
public:
    FileError(const std::string& action, const std::filesystem::path& path, int errorNumber);
    explicit FileError(const std::string& message) : std::runtime_error(message) {}
    // A message of the caller's own, for the given error number.
    FileError(const std::string& message, int errorNumber) : std::runtime_error(message), errorNumber_(errorNumber) {}

    int errorNumber() const { return errorNumber_; }

private:
    int errorNumber_ = 0;
};

}  // namespace platform::foundation
