#pragma once

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::foundation {

// The platform's general error record: a domain, a code and the user information that
// matters here (a description and the underlying error). Code that asks "is this an HTTP
// status error" or "does this chain hold a cancellation" reads these fields.
//
// what() is the description when one was given, else "The operation couldn't be completed.
// (<domain> error <code>.)".
class NSError : public std::exception {
public:
    static constexpr std::string_view urlErrorDomain = "NSURLErrorDomain";
    static constexpr std::string_view cocoaErrorDomain = "NSCocoaErrorDomain";
    static constexpr int urlErrorCancelled = -999;
    static constexpr int userCancelledError = 3072;  // in the Cocoa domain
    static constexpr int fileNoSuchFileError = 4;         // in the Cocoa domain
    static constexpr int fileReadCorruptFileError = 259;  // in the Cocoa domain

    struct UserInfo {
        std::optional<std::string> localizedDescription;
        std::exception_ptr underlyingError;
    };

    NSError(std::string domain, int code, UserInfo userInfo = {});
    // A file error: `filePath` is the user information's file path entry.
    NSError(std::string domain, int code, UserInfo userInfo, std::filesystem::path filePath);

    const std::string& domain() const { return domain_; }
    int code() const { return code_; }
    const std::optional<std::string>& localizedDescriptionEntry() const { return userInfo_.localizedDescription; }
    // The file path entry; none when the error names no file.
    const std::optional<std::filesystem::path>& filePath() const { return filePath_; }
    // The error stored under the underlying-error key; none when there is none.
    virtual std::exception_ptr underlyingError() const { return userInfo_.underlyingError; }

    const std::string& localizedDescription() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

private:
    std::string domain_;
    int code_;
    UserInfo userInfo_;
    std::optional<std::filesystem::path> filePath_;
    std::string description_;
};

}  // namespace platform::foundation
