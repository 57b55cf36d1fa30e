#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>

#include "aurivox/shared/AppLogger.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UrlSession.h"

namespace aurivox {

// Fetches one remote asset that is no part of a repository's file set (a lexicon, a voice
// pack) and puts it at a fixed place, once. No retry, no resumption: a failed call leaves
// the destination as it was (apart from what a failing writer or mover did) and can simply
// be repeated. Keeps no state; calls run on the caller's thread.
class AssetDownloader {
public:
    class Error : public std::exception {
    public:
        // The asset's description and the HTTP status (-1 for a response that is not HTTP).
        static Error invalidResponse(std::string description, int statusCode);

        const std::string& description() const { return description_; }
        int statusCode() const { return statusCode_; }
        // "Unexpected response (status <status>) while downloading <description>"
        const std::string& errorDescription() const { return text_; }
        const char* what() const noexcept override { return text_.c_str(); }

    private:
        Error(std::string description, int statusCode);

        std::string description_;
        int statusCode_;
        std::string text_;
    };

    // Puts fetched bytes in place: data and destination. May throw; called on the caller's thread.
    using DataWriter = std::function<void(const std::string& data, const std::filesystem::path& destination)>;
    // Puts a downloaded temporary file in place: its location and the destination.
    using FileMover =
        std::function<void(const std::filesystem::path& location, const std::filesystem::path& destination)>;

    // How the bytes reach the destination: in memory to a writer, or as a downloaded
    // temporary file to a mover (the file is removed afterwards unless the mover took it).
    class TransferMode {
    public:
        enum class Kind { data, file };

        static TransferMode data(DataWriter writer);
        static TransferMode file(FileMover mover);

        Kind kind() const { return kind_; }
        const DataWriter& writer() const { return writer_; }
        const FileMover& mover() const { return mover_; }

    private:
        explicit TransferMode(Kind kind) : kind_(kind) {}

        Kind kind_;
        DataWriter writer_;
        FileMover mover_;
    };

    struct Descriptor {
        std::string description;  // for log lines and errors
        platform::foundation::Url remoteURL;
        std::filesystem::path destinationURL;
        bool skipIfExists = true;  // an existing item at the destination ends the call at once
        TransferMode transferMode = TransferMode::data(defaultDataWriter());
    };

    // Writes the data to the destination atomically.
    static DataWriter defaultDataWriter();
    // Removes whatever is at the destination, then moves the file there.
    static FileMover defaultFileMover();

    // Returns the destination. Throws the file system's errors, the transfer's errors
    // (HttpError, CancellationError), Error for a status outside 200-299, and whatever the
    // writer or mover throws. Logs "Downloading <description>…" and "Cached <description>
    // at <path>" at info level to `logger`.
    static std::filesystem::path ensure(const Descriptor& descriptor, const platform::foundation::UrlSession& session,
                                        const AppLogger& logger, std::stop_token stop = {});

    // The body of a successful response; writes nothing to disk. Logs "Fetching <description>
    // from <address>" at debug, any user name and password of the address shown as "***".
    static std::string fetchData(const platform::foundation::Url& url, std::string_view description,
                                 const platform::foundation::UrlSession& session, const AppLogger& logger,
                                 std::stop_token stop = {});
};

}  // namespace aurivox
