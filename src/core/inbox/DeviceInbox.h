#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/inbox/DeviceCapture.h"
#include "platform/foundation/Uuid.h"

namespace mirelo {

// The companion-device inbox: under a root folder, "Inbox" holds waiting captures (an audio
// file plus its JSON sidecar, side by side) and "Processed" the archived ones. This type
// only reads: listing never moves, deletes or changes a file. No state; any thread.
class DeviceInbox {
public:
    static constexpr std::string_view folderName = "Inbox";
    static constexpr std::string_view processedFolderName = "Processed";

    // One complete waiting capture.
    struct Pending {
        DeviceCapture capture;
        std::filesystem::path audio;    // Inbox + capture.audioFilename
        std::filesystem::path sidecar;  // the sidecar as listed

        bool operator==(const Pending&) const = default;
    };

    // What one look at Inbox found.
    struct Listing {
        bool listed = false;           // Inbox was there and could be listed
        std::vector<Pending> pending;  // the complete captures, as pending() gives them
        // Captures whose audio file is there but holds nothing (yet), in listing order.
        std::vector<Pending> empty;
        // Files whose names are not valid UTF-8: no sidecar can name such a file, and a sidecar
        // of such a name is not read.
        std::vector<std::filesystem::path> unreadableNames;
        // Sidecars that do not read as a capture: the recording each describes cannot be found
        // until it does. In listing order.
        struct UnreadableSidecar {
            std::filesystem::path sidecar;
            std::string reason;  // why, in words for the notice and the log
            bool empty = false;  // it holds nothing (yet): still arriving, perhaps
            bool operator==(const UnreadableSidecar&) const = default;
        };
        std::vector<UnreadableSidecar> unreadableSidecars;
    };

    // A file of Inbox that is not taken as it stands. `name` is the file's name as the user
    // gave it, shown safely (displayName); `reason` says why, in words for the notice and the log.
    struct Refusal {
        std::string name;
        std::string reason;
        std::filesystem::path file;
        std::optional<platform::foundation::Uuid> capture;  // the capture whose audio it is, if any

        bool operator==(const Refusal&) const = default;
    };

    // The Inbox folder exists but cannot be listed.
    class ScanError : public std::runtime_error {
    public:
        enum class Kind { unreadableRoot };

        ScanError(Kind kind, std::string path)
            : std::runtime_error("can't read the device inbox at " + path), kind_(kind), path_(std::move(path)) {}

        Kind kind() const { return kind_; }
        const std::string& path() const { return path_; }

    private:
        Kind kind_;
        std::string path_;
    };

    // Writes sidecars: pretty-printed, sorted keys, dates in UTC ISO 8601, no nulls.
    class Encoder {
    public:
        std::string encode(const DeviceCapture& capture) const;
    };

    using LogSink = std::function<void(std::string)>;

    static std::filesystem::path inbox(const std::filesystem::path& root);
    static std::filesystem::path processed(const std::filesystem::path& root);

    // The complete captures waiting in root/Inbox, earliest `startedAt` first (equal starts
    // in listing order). Looks one level deep at entries whose extension is "json" in any
    // letter case, leaving out hidden entries. A sidecar that cannot be read or decoded, has
    // a schema above 2, or whose audio file is missing or empty is left out silently, to be
    // seen again at the next listing. A sidecar whose audio name is not a plain file name
    // inside Inbox, or whose audio is not a regular file (a symbolic link, a folder), is
    // left out with a line to `log`. A missing Inbox gives an empty list; one that exists
    // but cannot be listed throws ScanError.
    static std::vector<Pending> pending(const std::filesystem::path& root, const LogSink& log = {});

    // The look pending() is made of, with what it leaves out for now: captures whose audio is
    // still empty, files whose names cannot be read, and sidecars that do not read as a capture
    // (empty, not JSON, not a capture's record, of a newer schema, or not readable at all).
    // Throws as pending() does.
    static Listing list(const std::filesystem::path& root, const LogSink& log = {});

    // A file name as the user reads it on one line: every byte sequence that is not UTF-8 and
    // every control character becomes U+FFFD; the rest stands as it is.
    static std::string displayName(std::string_view name);

    static Encoder makeEncoder() { return Encoder(); }
};

}  // namespace mirelo
