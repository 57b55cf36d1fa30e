/*
 * Downloads a single asset and hands it to a pluggable last step that puts it in place. The path
 * runs from the check for an existing item, through creating the parent folder, to a request whose
 * body goes to a writer or whose temporary file goes to a mover. In both modes the status is
 * checked before that step, so an error response does not replace the destination. A separate call
 * returns a body in memory and shares only the request and the status check.
 */
#include "aurivox/shared/download/AssetDownloader.h"

#include "aurivox/ModelRegistry.h"
#include "platform/foundation/FileIO.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using platform::foundation::HttpRequest;
using platform::foundation::HttpResponse;

HttpRequest getRequest(const platform::foundation::Url& url) {
    HttpRequest request;
    request.url = url;
    return request;
}

void checkStatus(const HttpResponse& response, const std::string& description) {
    if (!response.isSuccess()) throw AssetDownloader::Error::invalidResponse(description, response.status);
}

}  // namespace

// The text is built from the members because the description parameter has been moved from by
// then; this relies on text_ being declared after the other two.
AssetDownloader::Error::Error(std::string description, int statusCode)
    : description_(std::move(description)),
      statusCode_(statusCode),
      text_("Unexpected response (status " + std::to_string(statusCode_) + ") while downloading " + description_) {}

AssetDownloader::Error AssetDownloader::Error::invalidResponse(std::string description, int statusCode) {
    return Error(std::move(description), statusCode);
}

// Only the function matching the kind is set; the other stays empty, so kind() decides which one
// to use.
AssetDownloader::TransferMode AssetDownloader::TransferMode::data(DataWriter writer) {
    TransferMode mode(Kind::data);
    mode.writer_ = std::move(writer);
    return mode;
}

AssetDownloader::TransferMode AssetDownloader::TransferMode::file(FileMover mover) {
    TransferMode mode(Kind::file);
    mode.mover_ = std::move(mover);
    return mode;
}

AssetDownloader::DataWriter AssetDownloader::defaultDataWriter() {
    return [](const std::string& data, const fs::path& destination) {
        platform::foundation::FileIO::writeAtomically(destination, data);
    };
}

AssetDownloader::FileMover AssetDownloader::defaultFileMover() {
    return [](const fs::path& location, const fs::path& destination) {
        // symlink_status looks at a link itself, so a dangling link is found too, and remove_all
        // deletes the link rather than its target.
        if (fs::exists(fs::symlink_status(destination))) fs::remove_all(destination);
        fs::rename(location, destination);
    };
}

fs::path AssetDownloader::ensure(const Descriptor& descriptor, const platform::foundation::UrlSession& session,
                                 const AppLogger& logger, std::stop_token stop) {
    const fs::path& destination = descriptor.destinationURL;
    // Here exists follows links, so a dangling link counts as absent and the download goes ahead.
    if (descriptor.skipIfExists && fs::exists(destination)) return destination;

    // A bare file name has no parent path, hence no folder to create.
    if (destination.has_parent_path()) fs::create_directories(destination.parent_path());
    logger.info("Downloading " + descriptor.description + "\u2026");

    const HttpRequest request = getRequest(descriptor.remoteURL);
    if (descriptor.transferMode.kind() == TransferMode::Kind::data) {
        const HttpResponse response = session.data(request, stop);
        checkStatus(response, descriptor.description);
        // Calling an empty std::function would throw bad_function_call, hence the test.
        if (descriptor.transferMode.writer()) descriptor.transferMode.writer()(response.body, destination);
    } else {
        session.download(
            request,
            [&](const fs::path& location, const HttpResponse& response) {
                checkStatus(response, descriptor.description);
                if (descriptor.transferMode.mover()) descriptor.transferMode.mover()(location, destination);
            },
            stop);
    }
    logger.info("Cached " + descriptor.description + " at " + destination.string());
    return destination;
}

std::string AssetDownloader::fetchData(const platform::foundation::Url& url, std::string_view description,
                                       const platform::foundation::UrlSession& session, const AppLogger& logger,
                                       std::stop_token stop) {
    std::string line = "Fetching ";
    line += description;
    line += " from ";
    // Only the logged address is redacted; the request below uses the full one.
    line += ModelRegistry::redactingCredentials(url.absoluteString());
    logger.debug(line);
    HttpResponse response = session.data(getRequest(url), std::move(stop));
    checkStatus(response, std::string(description));
    // A member of a local is not moved implicitly on return, so without std::move the whole body
    // would be copied.
    return std::move(response.body);
}

}  // namespace aurivox
