#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include "app/update/UpdateError.h"
#include "app/update/UpdateRelease.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UrlSessionConfiguration.h"

namespace mirelo {

// The self-update's network layer: where each channel's release manifest lives, the newest
// release of a channel, the download of its archive verified against the published SHA-256,
// and the running version. Stateless: every call takes the settings it works with, and any
// thread may call. `latest` and `download` block their thread for the transfer (run them on
// a worker); nothing is retried, cached or logged here.
//
// Everything goes over https only, redirects included.
class Updater {
public:
    using Release = UpdateRelease;
    using Clock = std::function<platform::foundation::Date()>;

    struct Settings {
        // The release host's base address, https and ending in "/"; none (or anything else):
        // every call fails with UpdateError::noUpdateChannel.
        std::optional<std::string> baseAddress;
        // The session's settings (trusted certificate authorities, proxies); https only is
        // always added.
        platform::foundation::UrlSessionConfiguration session;
        // Idle time-outs: the manifest's 60 s as the release host promises, the download's
        // the session's usual one.
        std::chrono::milliseconds manifestTimeout = std::chrono::seconds(60);
        std::chrono::milliseconds downloadTimeout = std::chrono::seconds(60);
        Clock clock;  // the "?v=" stamp; none: the system clock
        // The version the release is compared with.
        std::string runningVersion = currentVersion();
        // For the scratch base the archive is saved in; must outlive every call.
        const platform::foundation::Environment* environment = &platform::foundation::Environment::process();
    };

    Updater() = delete;

    // The build's own release host (the build setting MIRELO_UPDATE_BASE_URL).
    static Settings buildSettings();

    // The base address, "appcast-beta.json" (prereleases) or "appcast.json", and "?v=" with
    // the current time in whole seconds since 1970, so no cache has seen the address.
    static platform::foundation::Url manifestURL(bool prereleases, const Settings& settings = buildSettings());

    // The channel's release. Transport failures (no network, time-out, a refused certificate)
    // are thrown as they come (HttpError); a 404 is noChannel for the asked channel, another
    // status outside 200-299 http, an undecodable body badResponse.
    static Release latest(bool includePrereleases, const Settings& settings = buildSettings(),
                          std::stop_token stop = {});

    // The release's archive, saved as the last component of its url in the private scratch
    // base (replacing an earlier download of that name) once its digest matches the published
    // one, letter case aside; returns where it is. A url whose last component is not a plain
    // file name is badResponse, a status outside 200-299 http (-1 for an answer that is not
    // HTTP), a digest that differs checksumMismatch (the download is deleted). Nothing is
    // left behind when it fails.
    static std::filesystem::path download(const Release& release, const Settings& settings = buildSettings(),
                                          std::stop_token stop = {});

    // The project's version compiled in ("0" when none).
    static std::string currentVersion();
    // The build setting MIRELO_BUILD_NUMBER ("?" when none).
    static std::string buildNumber();

private:
    // Lower-case hexadecimal SHA-256 of a file, read 1 MiB at a time. Throws FileError.
    static std::string sha256(const std::filesystem::path& file);
};

}  // namespace mirelo
