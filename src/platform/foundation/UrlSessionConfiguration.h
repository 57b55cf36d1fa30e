#pragma once

#include <filesystem>
#include <optional>

#include "platform/foundation/ProxyDictionary.h"

namespace platform::foundation {

// The settings a UrlSession applies to every request it sends.
struct UrlSessionConfiguration {
    // The proxies of every request that names none of its own (HttpRequest::proxies). A
    // dictionary, even an empty one, is applied as it is: libcurl then reads no proxy from
    // the environment. Absent: libcurl's own choice from the environment.
    std::optional<ProxyDictionary> connectionProxyDictionary;

    // The certificate authorities of every request that names none of its own
    // (HttpRequest::trustedCertificates). Absent: the system's.
    std::optional<std::filesystem::path> trustedCertificates = std::nullopt;
    // Every request is fetched over https only (HttpRequest::secureOnly).
    bool secureOnly = false;

    // No proxy dictionary.
    static UrlSessionConfiguration defaultConfiguration() { return {}; }
};

}  // namespace platform::foundation
