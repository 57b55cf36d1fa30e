/*
 * Lists the recordings waiting in a root's inbox folder by pairing each JSON sidecar with the
 * audio file it names. list() collects the visible entries, reads each sidecar through
 * readSidecar(), checks the audio name and then the file, and sorts the outcome into the Listing's
 * groups. One bad sidecar does not stop the others; a folder that exists but cannot be opened
 * throws ScanError. Nothing is moved or changed on disk, so a recording that is not ready is
 * looked at afresh by the next call.
 */
#include "core/inbox/DeviceInbox.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <optional>
#include <system_error>

#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"

namespace mirelo {

using platform::foundation::FileIO;
using platform::foundation::Json;
using platform::foundation::JsonText;
using platform::foundation::Text;

namespace {

// A name from outside input, quoted and escaped so it stays on its log line.
std::string asLogText(const std::string& text) { return JsonText::write(Json(text)); }

// A single file name directly inside the folder: not empty, no separator, not "." or "..",
// and no NUL (which would cut the name short at the system call).
bool isPlainFileName(const std::string& name) {
    // A name with dots inside, such as "a..b.m4a", passes; only the two special names are refused.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// A sidecar as it reads: its capture, or why it is none.
struct SidecarReading {
    // Set exactly when `problem` is empty; list() relies on this to choose between the two.
    std::optional<DeviceCapture> capture;
    std::string problem;
    bool empty = false;
};

// System and decoder messages go in parentheses mid-sentence, so "Permission denied" becomes
// "permission denied". Only ASCII capitals change.
std::string firstLetterLowered(std::string text) {
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

SidecarReading readSidecar(const std::filesystem::path& file) {
    SidecarReading reading;
    std::string bytes;
    try {
        bytes = FileIO::read(file);
    } catch (const platform::foundation::FileError& error) {
        // Uses the system's text for the error number, which keeps the message to the bare reason.
        reading.problem = "it cannot be read (" + firstLetterLowered(std::strerror(error.errorNumber())) + ")";
        return reading;
    } catch (const std::exception& error) {
        reading.problem = "it cannot be read (" + firstLetterLowered(error.what()) + ")";
        return reading;
    }
    // Tested before parsing, since empty text is not JSON either and would otherwise get the wrong
    // reason and leave `empty` unset.
    if (bytes.empty()) {
        reading.problem = "the file is empty";
        reading.empty = true;
        return reading;
    }
    const auto json = JsonText::tryParse(bytes);
    if (!json) {
        reading.problem = "it is not JSON, so the recording it describes cannot be found";
        return reading;
    }
    try {
        reading.capture = DeviceCapture::fromJson(*json);
    } catch (const std::exception& error) {
        reading.problem = "it is not a recording's description Mirelo reads (" + firstLetterLowered(error.what()) + ")";
        return reading;
    }
    // Lower schema numbers are accepted as long as the required members decode.
    if (reading.capture->schema > DeviceCapture::currentSchema) {
        reading.problem = "it was written by a newer version of the recorder (its schema is " +
                          std::to_string(reading.capture->schema) + "); a newer Mirelo reads it";
        // Dropping the decoded capture makes list() file this sidecar under unreadableSidecars
        // with the reason above.
        reading.capture.reset();
    }
    return reading;
}

}  // namespace

std::string DeviceInbox::Encoder::encode(const DeviceCapture& capture) const {
    return JsonText::write(capture.toJson(), {.pretty = true, .escapeSlashes = true});
}

std::filesystem::path DeviceInbox::inbox(const std::filesystem::path& root) { return root / folderName; }

std::filesystem::path DeviceInbox::processed(const std::filesystem::path& root) {
    return root / processedFolderName;
}

std::vector<DeviceInbox::Pending> DeviceInbox::pending(const std::filesystem::path& root, const LogSink& log) {
    // Drops the other groups, so a caller that must report empty audio or unreadable sidecars
    // needs list().
    return list(root, log).pending;
}

DeviceInbox::Listing DeviceInbox::list(const std::filesystem::path& root, const LogSink& log) {
    const std::filesystem::path folder = inbox(root);

    std::vector<std::filesystem::path> entries;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error) {
        std::error_code ignored;
        // A missing inbox is a normal state and gives a default Listing; `listed` is set further
        // down, only after the folder could be opened.
        if (!std::filesystem::exists(folder, ignored)) return {};
        throw ScanError(ScanError::Kind::unreadableRoot, folder.string());
    }
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error) throw ScanError(ScanError::Kind::unreadableRoot, folder.string());
        const std::string name = it->path().filename().string();
        if (!name.starts_with(".")) entries.push_back(it->path());
    }

    Listing listing;
    listing.listed = true;
    for (const auto& entry : entries) {
        // A name that is not valid UTF-8 is set aside before its extension is looked at, so it may
        // belong to audio or a sidecar. Only regular files are reported.
        if (!Text::isValidUtf8(entry.filename().string())) {
            struct stat info {};
            if (::lstat(entry.c_str(), &info) == 0 && S_ISREG(info.st_mode)) listing.unreadableNames.push_back(entry);
            continue;
        }
        const std::string extension = entry.extension().string();
        // Compared in lower case so that "TAKE.JSON" counts too; everything else, audio included,
        // is passed over and reached only through its sidecar.
        if (Text::lowercased(extension) != ".json") continue;
        const std::filesystem::path& sidecar = entry;
        std::error_code kind;
        if (std::filesystem::is_directory(sidecar, kind)) continue;  // a folder is no sidecar

        SidecarReading reading = readSidecar(sidecar);
        if (!reading.capture) {
            listing.unreadableSidecars.push_back({sidecar, std::move(reading.problem), reading.empty});
            continue;
        }
        auto& capture = reading.capture;

        const std::string sidecarName = sidecar.filename().string();
        // Must come before the path is joined: an absolute name would replace the folder
        // altogether, and "../take.m4a" would lead out of it.
        if (!isPlainFileName(capture->audioFilename)) {
            if (log)
                log("inbox: skipping " + asLogText(sidecarName) + ": its audio file name " +
                    asLogText(capture->audioFilename) + " does not name a file inside the inbox");
            continue;
        }

        const std::filesystem::path audio = folder / capture->audioFilename;
        struct stat info {};
        // lstat describes a link itself instead of its target, so a link with a plain name is
        // still caught by the S_ISREG test below. A sidecar whose audio is missing appears in no
        // group and is not logged.
        if (::lstat(audio.c_str(), &info) != 0) continue;  // not there yet (or unreadable): try again later
        if (!S_ISREG(info.st_mode)) {
            if (log)
                log("inbox: skipping " + asLogText(sidecarName) + ": its audio " + asLogText(capture->audioFilename) +
                    (S_ISLNK(info.st_mode) ? " is a symbolic link" : " is not a regular file"));
            continue;
        }
        // Empty: still arriving, or left so; the owner decides when it has waited long enough.
        (info.st_size <= 0 ? listing.empty : listing.pending).push_back(Pending{std::move(*capture), audio, sidecar});
    }

    // Oldest recording first. Only `pending` is ordered; the other groups keep the order in which
    // the directory listed them.
    std::stable_sort(listing.pending.begin(), listing.pending.end(),
                     [](const Pending& a, const Pending& b) { return a.capture.startedAt < b.capture.startedAt; });
    return listing;
}

// Makes a file name printable: broken byte sequences and control characters each become U+FFFD,
// the rest is copied byte for byte. The result is for showing only, since different names can come
// out alike.
std::string DeviceInbox::displayName(std::string_view name) {
    std::string shown;
    shown.reserve(name.size());
    std::size_t at = 0;
    while (at < name.size()) {
        const std::size_t from = at;
        // nextScalar moves `at` past what it read, which is what ends the loop and gives the
        // length of the slice copied below.
        const char32_t scalar = Text::nextScalar(name, at);
        // U+FFFD read from bytes that are not its own encoding marks a broken sequence.
        const bool broken = scalar == 0xFFFD && name.substr(from, at - from) != "\xEF\xBF\xBD";
        // A line feed in a name is replaced here, while a genuine U+FFFD, three bytes in UTF-8, is
        // not counted as broken and is copied as it stands.
        if (broken || Text::isControl(scalar))
            Text::appendScalar(shown, 0xFFFD);
        else
            shown.append(name.substr(from, at - from));
    }
    return shown;
}

}  // namespace mirelo
