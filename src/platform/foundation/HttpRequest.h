#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/foundation/HttpHeader.h"
#include "platform/foundation/ProxyDictionary.h"
#include "platform/foundation/Url.h"

namespace platform::foundation {

// One HTTP exchange to make with HttpClient::send. Only http and https URLs are fetched.
struct HttpRequest {
    Url url;
    std::string method = "GET";  // sent as written ("GET", "POST", "HEAD", "PUT", ...)
    HttpHeaders headers;
    std::string body;  // sent when not empty (and always with "POST")

    // The request's own time-out, as URL sessions use it: the exchange fails with
    // HttpError::Kind::timedOut when nothing moves (connecting, sending or receiving) for
    // this long. Whole seconds are not required: tests use milliseconds.
    std::chrono::milliseconds timeout = std::chrono::seconds(60);
    // An optional bound on the whole exchange, however steadily data moves.
    std::optional<std::chrono::milliseconds> totalTimeout;

    bool followRedirects = true;  // up to 10 redirects, to http and https only

    // The proxies to use, set explicitly: the entry of the URL's scheme (HTTPEnable, HTTPProxy
    // and HTTPPort for http; the HTTPS keys for https) when it is enabled and names a host
    // and port, otherwise none at all, whatever the environment says. Absent: libcurl's own
    // choice from the environment (http_proxy, https_proxy, no_proxy, ...).
    std::optional<ProxyDictionary> proxies;

    // The certificate authorities (a PEM file) that a server's certificate must lead to.
    // Absent: the system's.
    std::optional<std::filesystem::path> trustedCertificates = std::nullopt;
    // Only https is fetched, redirects included: an http URL fails with unsupportedURL, and a
    // redirect to http ends the exchange with an error.
    bool secureOnly = false;
};

}  // namespace platform::foundation
