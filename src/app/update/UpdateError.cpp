/*
 * Each factory pairs a kind with finished user text and then fills the fields belonging to that
 * kind, if it has any. The other fields keep their defaults, so a caller should look at kind()
 * before reading them.
 */
#include "app/update/UpdateError.h"

#include "platform/foundation/Text.h"

namespace mirelo {

UpdateError UpdateError::http(int statusCode) {
    // The number goes into the text as it is: Updater::download passes -1 for an answer that is
    // not HTTP, which reads "(HTTP -1)".
    UpdateError error(Kind::http, "Update check failed (HTTP " + std::to_string(statusCode) + ").");
    error.statusCode_ = statusCode;
    return error;
}

UpdateError UpdateError::noChannel(bool prerelease) {
    UpdateError error(Kind::noChannel,
                      prerelease ? "There's no pre-release build published right now. Turn off \"Ride the beta "
                                   "train\" to follow stable releases."
                                 : "There's no stable release published right now. Turn on \"Ride the beta train\" "
                                   "above to receive pre-release builds.");
    error.prerelease_ = prerelease;
    return error;
}

UpdateError UpdateError::checksumMismatch(std::string expected, std::string got) {
    using platform::foundation::Text;
    UpdateError error(Kind::checksumMismatch,
                      "The downloaded update didn't match its published checksum, so it was discarded.\n\nExpected " +
                          Text::prefix(expected, 16) + "\u2026, got " + Text::prefix(got, 16) +
                          "\u2026.\n\nThis usually means a corrupted or interrupted download \u2014 try again. "
                          "Nothing was installed.");
    // Moved only after the text above has been built from both strings. The text shortens them
    // with a prefix length of 16, while the fields keep the digests whole.
    error.expected_ = std::move(expected);
    error.got_ = std::move(got);
    return error;
}

UpdateError UpdateError::badResponse() { return UpdateError(Kind::badResponse, "The update manifest could not be read."); }

UpdateError UpdateError::noUpdateChannel() {
    return UpdateError(Kind::noUpdateChannel, "This build has no update channel.");
}

}  // namespace mirelo
