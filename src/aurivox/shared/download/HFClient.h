#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Environment.h"
#include "platform/foundation/HttpRequest.h"
#include "platform/foundation/HttpResponse.h"
#include "platform/foundation/UrlSession.h"

namespace aurivox {

// The speech package's client of the model hub: the shared session, the offline switch,
// the access token, the HTML checks and the reading of the Retry-After and Link headers.
class HFClient {
public:
    using Environment = platform::foundation::Environment;

    // The time-out of every hub request: how long it may stay silent.
    static constexpr std::chrono::seconds requestTimeout{1800};

    // The shared session, made on first use and kept for the life of the process. Its
    // proxies are set explicitly from ModelRegistry::configureProxySettings (read once, at
    // that moment): with none configured it uses no proxy at all, whatever else the
    // environment says.
    static const platform::foundation::UrlSession& session();

    // The process-wide offline switch, false at start. While it is on, every listing and
    // download of the model hub fails with DownloadError::networkDisabled before it touches
    // the network. Any thread may flip it; each operation reads it when it begins.
    static bool offlineMode();
    static void setOfflineMode(bool on);

    // HF_TOKEN, else HUGGING_FACE_HUB_TOKEN, else HUGGINGFACEHUB_API_TOKEN, read on every
    // call; a variable that is set counts even when empty.
    static std::optional<std::string> huggingFaceToken(const Environment& env = Environment::process());

    // Adds "Authorization: Bearer <token>" when there is a token, the request goes over
    // HTTPS, and its host is the host of the configured hub base (ModelRegistry::baseURL).
    // The token never goes anywhere else, is never logged, and the HTTP client drops it on
    // a redirect to another host.
    static void authorize(platform::foundation::HttpRequest& request, const Environment& env = Environment::process());
    // A GET for `url` with the hub's time-out and, by the rule above, the token.
    static platform::foundation::HttpRequest request(const platform::foundation::Url& url,
                                                     const Environment& env = Environment::process());

    // Whether the first 512 bytes, decoded leniently, lower-cased and trimmed, begin an HTML
    // or XML document ("<!doctype html", "<html" or "<?xml").
    static bool looksLikeHTML(std::string_view data);
    // Throws DownloadError::htmlErrorResponse (with the first 100 characters of the trimmed
    // start as snippet) when a body that should be JSON starts like markup.
    static void validateJSONResponse(std::string_view data, std::string_view path);
    // The "Retry-After" wait in seconds: a decimal number (negative counts 0) or an HTTP date
    // (a passed date counts 0); nothing without the header or for any other text.
    static std::optional<double> retryAfter(const platform::foundation::HttpResponse& response);
    // The URL of the "Link" entry whose rel holds "next"; nothing without one.
    static std::optional<platform::foundation::Url> nextPageURL(const platform::foundation::HttpResponse& response);
};

}  // namespace aurivox
