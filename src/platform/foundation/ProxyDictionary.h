#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace platform::foundation {

// The connection proxy dictionary of a URL session configuration, under the platform's
// proxy-dictionary keys: an enable flag (bool), the proxy host (text) and its port
// (integer) per scheme. The session stand-in turns the entries into its transfer settings.
using ProxyValue = std::variant<bool, std::int64_t, std::string>;
using ProxyDictionary = std::map<std::string, ProxyValue, std::less<>>;

inline constexpr std::string_view kCFNetworkProxiesHTTPEnable = "HTTPEnable";
inline constexpr std::string_view kCFNetworkProxiesHTTPProxy = "HTTPProxy";
inline constexpr std::string_view kCFNetworkProxiesHTTPPort = "HTTPPort";
inline constexpr std::string_view kCFNetworkProxiesHTTPSEnable = "HTTPSEnable";
inline constexpr std::string_view kCFNetworkProxiesHTTPSProxy = "HTTPSProxy";
inline constexpr std::string_view kCFNetworkProxiesHTTPSPort = "HTTPSPort";

}  // namespace platform::foundation
