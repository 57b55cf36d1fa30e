#pragma once

#include <stdexcept>
#include <string>

namespace mirelo {

// The updater's own failures. what() is the text the user is shown, unchanged.
class UpdateError : public std::runtime_error {
public:
    enum class Kind {
        http,              // the release host answered with a status outside 200-299
        noChannel,         // the asked channel has no manifest (404)
        checksumMismatch,  // the download's digest differs from the published one
        badResponse,       // the manifest could not be read, or names an archive it may not
        noUpdateChannel,   // this build knows no release host
    };

    static UpdateError http(int statusCode);
    static UpdateError noChannel(bool prerelease);
    static UpdateError checksumMismatch(std::string expected, std::string got);
    static UpdateError badResponse();
    static UpdateError noUpdateChannel();

    Kind kind() const { return kind_; }
    int statusCode() const { return statusCode_; }   // http
    bool prerelease() const { return prerelease_; }  // noChannel
    const std::string& expected() const { return expected_; }  // checksumMismatch
    const std::string& got() const { return got_; }            // checksumMismatch

private:
    UpdateError(Kind kind, const std::string& description) : std::runtime_error(description), kind_(kind) {}

    Kind kind_;
    int statusCode_ = 0;
    bool prerelease_ = false;
    std::string expected_;
    std::string got_;
};

}  // namespace mirelo
