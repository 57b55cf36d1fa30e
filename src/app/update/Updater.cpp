/*
 * Finds a channel's release and fetches its archive. manifestURL builds the address, latest
 * requests it and decodes the body into a Release, and download takes that Release, hashes the
 * received file and moves it into the scratch base only when the digest matches. Each transfer
 * gets a session of its own from sessionFor, which forces https. HTTP statuses and undecodable
 * manifests become UpdateError, while file and transport failures pass through with their own
 * types.
 */
#include "app/update/Updater.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <system_error>
#include <vector>

#include "app/update/BuildNumber.h"
#include "platform/cryptokit/SHA256.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/JsonError.h"
#include "platform/foundation/ScratchBase.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UrlComponents.h"
#include "platform/foundation/UrlSession.h"

namespace mirelo {

using platform::foundation::FileError;
using platform::foundation::HttpRequest;
using platform::foundation::HttpResponse;
using platform::foundation::Url;
using platform::foundation::UrlSession;

namespace {

// The file is hashed through one buffer of 1,048,576 bytes, so memory use does not grow with the
// archive's size.
constexpr std::size_t readSize = 1 << 20;

bool usableBase(const std::optional<std::string>& base) {
    // The trailing "/" matters because manifestURL appends the file name directly: "/up" would
    // turn into "/upappcast.json".
    if (!base || !base->ends_with("/")) return false;
    const auto parts = platform::foundation::UrlComponents::parse(*base);
    return parts && parts->scheme && platform::foundation::Text::lowercased(*parts->scheme) == "https" &&
           parts->host && !parts->host->empty();
}

UrlSession sessionFor(const Updater::Settings& settings) {
    // A copy, so the caller's settings stay as they were; secureOnly is set whatever value they
    // held.
    auto configuration = settings.session;
    configuration.secureOnly = true;
    return UrlSession(configuration);
}

// The url's last path component, percent-decoded, when it is a plain file name: not empty,
// not "." or "..", no "/" or NUL once decoded.
std::optional<std::string> plainFileName(const Url& url) {
    const auto parts = platform::foundation::UrlComponents::parse(url.absoluteString());
    if (!parts) return std::nullopt;
    const auto slash = parts->path.rfind('/');
    // Split first, then decoded, then checked. "/a/b%2Fc.zip" yields "b%2Fc.zip", which decodes to
    // "b/c.zip" and is refused; checking before decoding would let that slash through to the
    // destination path.
    const std::string name = Url::percentDecode(slash == std::string::npos ? parts->path : parts->path.substr(slash + 1));
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return std::nullopt;
    return name;
}

// Moves a file into place, across file systems too (copied, then the source removed).
void moveFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::rename(from.c_str(), to.c_str()) == 0) return;
    // EXDEV means the two paths lie on different file systems, where rename cannot work; any other
    // failure is final.
    if (errno != EXDEV) throw FileError("move", to, errno);
    std::error_code error;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
        // A failed copy may leave part of the file at `to`, where it could pass for a finished
        // download.
        std::filesystem::remove(to, error);
        throw FileError("move", to, EXDEV);
    }
    // The target is complete by now, so a source that cannot be removed is not treated as a
    // failure.
    std::filesystem::remove(from, error);
}

}  // namespace

Updater::Settings Updater::buildSettings() {
    Settings settings;
    const std::string base = MIRELO_UPDATE_BASE_URL;
    if (!base.empty()) settings.baseAddress = base;
    return settings;
}

std::string Updater::currentVersion() {
    const std::string version = MIRELO_VERSION;
    return version.empty() ? "0" : version;
}

std::string Updater::buildNumber() {
    const std::string number = MIRELO_BUILD_NUMBER;
    return number.empty() ? "?" : number;
}

Url Updater::manifestURL(bool prereleases, const Settings& settings) {
    if (!usableBase(settings.baseAddress)) throw UpdateError::noUpdateChannel();
    const auto now = settings.clock ? settings.clock() : platform::foundation::Date::now();
    // The fraction is cut off: 1700000000.9 gives "?v=1700000000". Two calls within the same
    // second therefore share an address.
    const auto seconds = static_cast<long long>(std::trunc(now.secondsSince1970()));
    const std::string text = *settings.baseAddress + (prereleases ? "appcast-beta.json" : "appcast.json") +
                             "?v=" + std::to_string(seconds);
    return *Url::fromString(text);
}

Updater::Release Updater::latest(bool includePrereleases, const Settings& settings, std::stop_token stop) {
    HttpRequest request;
    // With no usable base address this throws before any request is sent.
    request.url = manifestURL(includePrereleases, settings);
    request.timeout = settings.manifestTimeout;
    // Straight from the server: no cache on the way may answer.
    request.headers.push_back({"Cache-Control", "no-cache"});
    request.headers.push_back({"Pragma", "no-cache"});
    const HttpResponse response = sessionFor(settings).data(request, std::move(stop));
    // A status outside 100-599 is no HTTP answer. Here it is badResponse, whereas download reports
    // it as http(-1).
    if (response.status < 100 || response.status > 599) throw UpdateError::badResponse();
    if (!response.isSuccess()) {
        if (response.status == 404) throw UpdateError::noChannel(includePrereleases);
        throw UpdateError::http(response.status);
    }
    try {
        // Both the parser's and fromJson's JsonError are translated below; other exceptions pass
        // through unchanged.
        return Release::fromJson(platform::foundation::JsonText::parse(response.body));
    } catch (const platform::foundation::JsonError&) {
        throw UpdateError::badResponse();
    }
}

std::filesystem::path Updater::download(const Release& release, const Settings& settings, std::stop_token stop) {
    const auto name = plainFileName(release.url);
    // Refused before the scratch base is prepared or anything is transferred.
    if (!name) throw UpdateError::badResponse();
    const auto destination = platform::foundation::ScratchBase::prepare(*settings.environment) / *name;

    HttpRequest request;
    request.url = release.url;
    request.timeout = settings.downloadTimeout;
    // The session removes the downloaded file whenever the handler does not move it away.
    sessionFor(settings).download(
        request,
        [&](const std::filesystem::path& location, const HttpResponse& response) {
            if (response.status < 100 || response.status > 599) throw UpdateError::http(-1);
            if (!response.isSuccess()) throw UpdateError::http(response.status);
            // Hashed where the session put it, before the destination is touched, so a mismatch
            // leaves an earlier download of the same name in place.
            const std::string got = sha256(location);
            if (platform::foundation::Text::lowercased(release.sha256) != got)
                throw UpdateError::checksumMismatch(release.sha256, got);
            std::error_code ignored;
            // Also clears a folder of that name, which rename could not replace with a file. The
            // error is ignored because the move that follows reports an obstacle that remains.
            std::filesystem::remove_all(destination, ignored);
            moveFile(location, destination);
        },
        std::move(stop));
    return destination;
}

std::string Updater::sha256(const std::filesystem::path& file) {
    // O_CLOEXEC keeps the descriptor out of programs started by other threads meanwhile.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw FileError("open", file, errno);
    struct Close {
        int fd;
        ~Close() { ::close(fd); }  // a failure to close a file only read is of no consequence
    } closer{fd};
    platform::cryptokit::SHA256 hash;
    std::vector<char> buffer(readSize);
    while (true) {
        const ssize_t count = ::read(fd, buffer.data(), buffer.size());
        if (count < 0) {
            // A signal interrupted the call before any byte was read, so reading again loses
            // nothing.
            if (errno == EINTR) continue;
            throw FileError("read", file, errno);
        }
        if (count == 0) break;
        // A read may return less than the buffer holds, so only `count` bytes are hashed; the rest
        // may be left over from the previous round.
        hash.update(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
    }
    return platform::cryptokit::SHA256::hexString(hash.finalize());
}

}  // namespace mirelo
