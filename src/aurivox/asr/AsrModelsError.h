#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace aurivox {

// Failures of the speech package's recognizer model loaders. what() (and errorDescription())
// is the text shown to the user.
class AsrModelsError : public std::runtime_error {
public:
    enum class Case {
        modelNotFound,           // "ASR model '<name>' not found at: <path>"
        downloadFailed,          // "Failed to download ASR models: <message>"
        loadingFailed,           // "Failed to load ASR models: <message>"
        modelCompilationFailed,  // "Failed to compile ASR models: <message>. Try deleting ..."
    };

    static AsrModelsError modelNotFound(std::string name, std::filesystem::path location);
    static AsrModelsError downloadFailed(std::string message);
    static AsrModelsError loadingFailed(std::string message);
    static AsrModelsError modelCompilationFailed(std::string message);

    Case errorCase() const { return case_; }
    // The file name of modelNotFound, the message of every other case.
    const std::string& message() const { return message_; }
    // The location of modelNotFound; empty otherwise.
    const std::filesystem::path& location() const { return location_; }
    std::string errorDescription() const { return what(); }

private:
    AsrModelsError(Case errorCase, std::string message, std::filesystem::path location, const std::string& text);

    Case case_;
    std::string message_;
    std::filesystem::path location_;
};

}  // namespace aurivox
