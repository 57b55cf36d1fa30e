/*
 * Builds the download errors and their user-facing texts. Each factory stores its arguments in a
 * few general fields whose meaning depends on the kind, then composes the description once from
 * those fields. The finished text is kept in the object, so what() has nothing to compute and can
 * stay noexcept.
 */
#include "aurivox/shared/download/DownloadError.h"

#include <cmath>
#include <limits>

#include "platform/foundation/LocalizedDescription.h"

namespace aurivox {
namespace {

std::string joined(const std::vector<std::string>& names, const std::string& separator) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += separator;
        out += names[i];
    }
    return out;
}

// The window as a whole number of seconds, cut toward zero.
std::string wholeSeconds(double seconds) {
    // Converting an infinity or not-a-number to an integer is undefined, so these give "0".
    if (!std::isfinite(seconds)) return "0";
    const double cut = std::trunc(seconds);
    // The largest long long rounds up to 2^63 as a double, which no longer fits, so equality has
    // to be excluded as well.
    if (cut >= static_cast<double>(std::numeric_limits<long long>::max()) ||
        cut <= static_cast<double>(std::numeric_limits<long long>::min()))
        return "0";
    // 119.9 gives "119" and -0.5 gives "0".
    return std::to_string(static_cast<long long>(cut));
}

}  // namespace

// Must run after the kind's fields are filled, since later changes to them would not reach
// description_. The reference it returns is to the factory's local object, which the factory then
// returns by value.
DownloadError& DownloadError::described() {
    switch (kind_) {
        case Kind::rateLimited: description_ = "Hugging Face rate limit encountered: " + text_; break;
        case Kind::downloadFailed:
            // The underlying error is put into words now, while the text is composed, not when
            // what() is called.
            description_ =
                "Failed to download " + text_ + ": " + platform::foundation::localizedDescription(underlying_);
            break;
        case Kind::modelNotFound: description_ = "Model file not found: " + text_; break;
        case Kind::htmlErrorResponse:
            description_ =
                "HuggingFace returned HTML instead of JSON for " + text_ + " (rate limit or server issue): " + detail_;
            break;
        case Kind::invalidArtifact:
            description_ = "Downloaded artifact for " + text_ + " is invalid (" + detail_ + "); refusing to cache it.";
            break;
        case Kind::stalled:
            // A window of 120 reads "no meaningful progress for 120s".
            description_ = "Download of " + text_ + " stalled (no meaningful progress for " + wholeSeconds(window_) +
                           "s); cancelled for retry.";
            break;
        case Kind::networkDisabled: description_ = "Aurivox offline mode: " + text_ + " blocked"; break;
        case Kind::modelMissing:
            // Missing files "a.bin" and "b.bin" appear as "a.bin, b.bin"; an empty list leaves
            // nothing after the colon.
            description_ = "Aurivox offline mode: required models missing for " + text_ + ": " + joined(missing_, ", ");
            break;
        case Kind::invalidResponse: description_ = "Received an invalid response from Hugging Face."; break;
    }
    return *this;
}

DownloadError DownloadError::rateLimited(int statusCode, std::string message) {
    DownloadError error(Kind::rateLimited);
    error.statusCode_ = statusCode;
    error.text_ = std::move(message);
    return error.described();
}

// The underlying exception is kept beside the text, so a caller can rethrow it to tell causes
// apart.
DownloadError DownloadError::downloadFailed(std::string path, std::exception_ptr underlying) {
    DownloadError error(Kind::downloadFailed);
    error.text_ = std::move(path);
    error.underlying_ = std::move(underlying);
    return error.described();
}

DownloadError DownloadError::modelNotFound(std::string path) {
    DownloadError error(Kind::modelNotFound);
    error.text_ = std::move(path);
    return error.described();
}

// The snippet goes into detail_, the field that holds the reason of an invalid artifact, so check
// kind() before choosing an accessor.
DownloadError DownloadError::htmlErrorResponse(std::string path, std::string snippet) {
    DownloadError error(Kind::htmlErrorResponse);
    error.text_ = std::move(path);
    error.detail_ = std::move(snippet);
    return error.described();
}

DownloadError DownloadError::invalidArtifact(std::string path, std::string reason) {
    DownloadError error(Kind::invalidArtifact);
    error.text_ = std::move(path);
    error.detail_ = std::move(reason);
    return error.described();
}

DownloadError DownloadError::stalled(std::string path, double windowSeconds) {
    DownloadError error(Kind::stalled);
    error.text_ = std::move(path);
    error.window_ = windowSeconds;
    return error.described();
}

// For this kind text_ holds an operation, not a path.
DownloadError DownloadError::networkDisabled(std::string operation) {
    DownloadError error(Kind::networkDisabled);
    error.text_ = std::move(operation);
    return error.described();
}

DownloadError DownloadError::modelMissing(std::string repo, std::vector<std::string> missing) {
    DownloadError error(Kind::modelMissing);
    error.text_ = std::move(repo);
    error.missing_ = std::move(missing);
    return error.described();
}

// This text is fixed, so there are no fields to fill first.
DownloadError DownloadError::invalidResponse() { return DownloadError(Kind::invalidResponse).described(); }

}  // namespace aurivox
