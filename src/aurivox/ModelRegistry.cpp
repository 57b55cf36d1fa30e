/*
 * Turns repository and dataset names into hub addresses and proxy settings into a dictionary. An
 * address builder takes the base address, maps the repository path where that applies, glues the
 * pieces with joined() and passes the text through checkedURL(), which either yields a Url or
 * throws. The path and revision maps share one lookup, longestMatch(). The base override and both
 * maps live in function-local statics, so a change shows in the next call. Two separate helpers
 * hide credentials before text is logged.
 */
#include "aurivox/ModelRegistry.h"

#include <algorithm>
#include <vector>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/LogCategory.h"
#include "platform/foundation/UrlComponents.h"

namespace aurivox {
namespace {

using platform::foundation::ProxyDictionary;
using platform::foundation::Url;
using platform::foundation::UrlComponents;

// Has no trailing slash, because joined() puts one after it.
constexpr std::string_view defaultBaseURL = "https://huggingface.co";

const AppLogger& logger() {
    static const AppLogger instance(LogCategory::modelRegistry);
    return instance;
}

// The optional tells "not set" from "set to an empty text": after setBaseURL("") the empty
// override still wins over the environment.
std::optional<std::string>& customBaseURL() {
    static std::optional<std::string> value;
    return value;
}

// The value of the longest key that equals `path` or, followed by "/", begins it, and what
// of the path follows that key ("" or text starting with "/").
struct Match {
    // Points into the override map and rest views the caller's path, so a Match must be used
    // before that map entry is changed or the path text goes away.
    const std::string* value;
    std::string_view rest;
};

std::optional<Match> longestMatch(const std::map<std::string, std::string>& overrides, std::string_view path) {
    std::vector<const std::pair<const std::string, std::string>*> entries;
    entries.reserve(overrides.size());
    for (const auto& entry : overrides) entries.push_back(&entry);
    // Longest key first, so the first hit below is the most specific one: with keys "a" and "a/b",
    // the path "a/b/c" finds "a/b". Two different keys of equal length cannot both match one path,
    // so their order does not matter.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto* a, const auto* b) { return a->first.size() > b->first.size(); });
    for (const auto* entry : entries) {
        const std::string& key = entry->first;
        if (path == key) return Match{&entry->second, {}};
        // The size test comes first because it keeps path[key.size()] in range. The slash test
        // stops a key from matching half a name: "org/asr" matches "org/asr/q8" with rest "/q8",
        // but not "org/asr2".
        if (path.size() > key.size() && path.starts_with(key) && path[key.size()] == '/') {
            return Match{&entry->second, path.substr(key.size())};
        }
    }
    return std::nullopt;
}

Url checkedURL(std::string text) {
    auto url = Url::fromString(text);
    if (!url) throw ModelRegistry::Error::invalidURL(std::move(text));
    return *url;
}

std::string joined(std::initializer_list<std::string_view> pieces) {
    std::string out;
    bool first = true;
    for (const auto piece : pieces) {
        // The separator depends on position, not content, so an empty piece still gets its slash:
        // "a", "", "b" gives "a//b".
        if (!first) out.push_back('/');
        out.append(piece);
        first = false;
    }
    return out;
}

// The proxy text with whatever precedes the last "@" of its authority shown as "***" (or
// "***:***" when it holds a password), so no credential reaches the log, even from text
// that does not read as a URL.
std::string redactedProxyText(std::string_view text) {
    const size_t separator = text.find("://");
    // Without a scheme the user information is taken to start at the beginning: "u:p@h:80" becomes
    // "***:***@h:80".
    const size_t start = separator == std::string_view::npos ? 0 : separator + 3;
    const size_t at = text.rfind('@');
    if (at == std::string_view::npos || at < start) return std::string(text);
    const std::string_view userinfo = text.substr(start, at - start);
    std::string out(text.substr(0, start));
    out += userinfo.find(':') == std::string_view::npos ? "***" : "***:***";
    out += text.substr(at);
    return out;
}

struct ProxyKeys {
    std::string_view enable;
    std::string_view proxy;
    std::string_view port;
};

void parseProxyURL(std::string_view text, std::string_view type, const ProxyKeys& keys, ProxyDictionary& into) {
    const auto parts = UrlComponents::parse(text);
    if (!parts || !parts->host || parts->host->empty() || !parts->port) {
        logger().warning("Invalid " + std::string(type) + " proxy URL: " + redactedProxyText(text));
        return;
    }
    // The three entries go in together and only after the checks above, so a refused value leaves
    // the dictionary untouched. configureProxySettings() relies on this when it tests for empty.
    into.emplace(std::string(keys.enable), true);
    into.emplace(std::string(keys.proxy), *parts->host);
    into.emplace(std::string(keys.port), static_cast<std::int64_t>(*parts->port));
    logger().info("Configured " + std::string(type) + " proxy: " + *parts->host + ":" + std::to_string(*parts->port));
}

}  // namespace

// description_ is built from the member text_, since the parameter has been moved from by then.
// This needs text_ to stay declared before description_ in the class.
ModelRegistry::Error::Error(Kind kind, std::string text)
    : kind_(kind), text_(std::move(text)), description_("Invalid URL construction: " + text_) {}

ModelRegistry::Error ModelRegistry::Error::invalidURL(std::string text) { return Error(Kind::invalidURL, std::move(text)); }

std::string ModelRegistry::baseURL(const Environment& env) {
    if (const auto& custom = customBaseURL()) return *custom;
    if (auto value = env.value("REGISTRY_URL")) return *value;
    if (auto value = env.value("MODEL_REGISTRY_URL")) return *value;
    return std::string(defaultBaseURL);
}

void ModelRegistry::setBaseURL(std::string url) { customBaseURL() = std::move(url); }

std::map<std::string, std::string>& ModelRegistry::repoOverrides() {
    static std::map<std::string, std::string> overrides;
    return overrides;
}

std::map<std::string, std::string>& ModelRegistry::revisionOverrides() {
    static std::map<std::string, std::string> overrides;
    return overrides;
}

namespace {

// Where an address's authority ends: its path, query or fragment, or the text around it.
bool endsAuthority(char c) {
    return c == '/' || c == '?' || c == '#' || static_cast<unsigned char>(c) <= ' ' || c == '\x7f';
}

}  // namespace

std::string ModelRegistry::redactingCredentials(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    for (size_t separator = text.find("://"); separator != std::string_view::npos;
         separator = text.find("://", from)) {
        const size_t start = separator + 3;
        size_t end = start;
        while (end < text.size() && !endsAuthority(text[end])) ++end;
        const std::string_view authority = text.substr(start, end - start);
        out.append(text.substr(from, start - from));
        // The last "@" ends the user information, so an unescaped "@" in a password is hidden too.
        const size_t at = authority.rfind('@');
        if (at == std::string_view::npos) {
            out.append(authority);
        } else {
            out.append(authority.substr(0, at).find(':') == std::string_view::npos ? "***" : "***:***");
            out.append(authority.substr(at));
        }
        from = end;
    }
    out.append(text.substr(from));
    return out;
}

Url ModelRegistry::resolveModel(std::string_view repo, std::string_view path, std::string_view revision,
                                const Environment& env) {
    // baseURL() and mapRepoPath() return temporary strings that the list merely views. They live
    // until the end of this full expression, so the joining has to happen inside it; a list stored
    // beforehand would hold dangling views.
    return checkedURL(joined({baseURL(env), mapRepoPath(repo), "resolve", revision, path}));
}

Url ModelRegistry::apiModels(std::string_view repo, std::string_view path, const Environment& env) {
    return checkedURL(joined({baseURL(env), "api/models", mapRepoPath(repo), path}));
}

Url ModelRegistry::apiDatasets(std::string_view dataset, std::string_view path, const Environment& env) {
    return checkedURL(joined({baseURL(env), "api/datasets", dataset, path}));
}

Url ModelRegistry::resolveDataset(std::string_view dataset, std::string_view path, const Environment& env) {
    return checkedURL(joined({resolveDatasetBase(dataset, env), path}));
}

std::string ModelRegistry::resolveDatasetBase(std::string_view dataset, const Environment& env) {
    return joined({baseURL(env), "datasets", dataset, "resolve/main"});
}

std::string ModelRegistry::mapRepoPath(std::string_view repo) {
    const auto match = longestMatch(repoOverrides(), repo);
    if (!match) return std::string(repo);
    // Replaces once and does not look the result up again: with "org/a" mapped to "mirror/b",
    // "org/a/q8" becomes "mirror/b/q8".
    return *match->value + std::string(match->rest);
}

std::string ModelRegistry::mapRevision(std::string_view repo, std::string_view defaultRevision) {
    const auto match = longestMatch(revisionOverrides(), repo);
    // The rest of the match is ignored, so a revision set for a leading part holds for the longer
    // paths under it, unless a longer key matches.
    return match ? *match->value : std::string(defaultRevision);
}

std::optional<ProxyDictionary> ModelRegistry::configureProxySettings(const Environment& env) {
    using namespace platform::foundation;
    ProxyDictionary settings;
    if (auto value = env.value("https_proxy")) {
        parseProxyURL(*value, "HTTPS",
                      {kCFNetworkProxiesHTTPSEnable, kCFNetworkProxiesHTTPSProxy, kCFNetworkProxiesHTTPSPort}, settings);
    }
    if (auto value = env.value("http_proxy")) {
        parseProxyURL(*value, "HTTP", {kCFNetworkProxiesHTTPEnable, kCFNetworkProxiesHTTPProxy, kCFNetworkProxiesHTTPPort},
                      settings);
    }
    // No entries means that both variables were unset or refused; one usable proxy is enough to
    // return a dictionary.
    if (settings.empty()) return std::nullopt;
    return settings;
}

}  // namespace aurivox
