#pragma once

#include <exception>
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

    struct UserInfo {
        std::optional<std::string> localizedDescription;
        std::exception_ptr underlyingError;
    };

    NSError(std::string domain, int code, UserInfo userInfo = {});

    const std::string& domain() const { return domain_; }
    int code() const { return code_; }
    const std::optional<std::string>& localizedDescriptionEntry() const { return userInfo_.localizedDescription; }
    // The error stored under the underlying-error key; none when there is none.
    virtual std::exception_ptr underlyingError() const { return userInfo_.underlyingError; }

    const std::string& localizedDescription() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

private:
    std::string domain_;
    int code_;
    UserInfo userInfo_;
    std::string description_;
};

}  // namespace platform::foundation
