/*
 * Supplies what hub transfers have in common: a shared session, an offline flag, requests that
 * carry the token where allowed, and readers for response bodies and headers. request builds a GET
 * and passes it to authorize, which compares the target host with the configured hub before adding
 * the token. The session and the flag are the only state kept between calls. The body checks look
 * at the first 512 bytes, so an error page is recognised without decoding a large download.
 */
#include "aurivox/shared/download/HFClient.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "aurivox/ModelRegistry.h"
#include "aurivox/shared/download/DownloadError.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UrlComponents.h"

namespace aurivox {
namespace {

using platform::foundation::Text;
using platform::foundation::Url;
using platform::foundation::UrlComponents;

constexpr size_t hfClientSniffLength = 512;

std::atomic<bool>& offlineSwitch() {
    static std::atomic<bool> value{false};
    return value;
}

std::string asciiLowercased(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char matters because tolower is undefined for negative values, which
    // bytes above 127 can be where char is signed.
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Expects text already trimmed and lower-cased; markup further in does not count.
bool beginsMarkup(const std::string& lowered) {
    return lowered.starts_with("<!doctype html") || lowered.starts_with("<html") || lowered.starts_with("<?xml");
}

// A whole decimal number as the platform's Double(text) reads it: no surrounding white space.
std::optional<double> decimalNumber(std::string_view text) {
    // strtod skips leading white space by itself, so " 5" has to be refused before the call.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())) ||
        std::isspace(static_cast<unsigned char>(text.back())))
        return std::nullopt;
    // A string_view need not end in a zero byte, which strtod relies on.
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    // The whole text must be consumed: for "120s" strtod stops after three of four characters, so
    // the result is none.
    if (end != copy.c_str() + copy.size() || std::isnan(value)) return std::nullopt;
    return value;
}

// Gives the host alone, without scheme or port, lower-cased because host names ignore case.
std::optional<std::string> hostOf(std::string_view url) {
    const auto parts = UrlComponents::parse(url);
    if (!parts || !parts->host) return std::nullopt;
    return asciiLowercased(*parts->host);
}

}  // namespace

const platform::foundation::UrlSession& HFClient::session() {
    static const platform::foundation::UrlSession shared = [] {
        auto configuration = platform::foundation::UrlSessionConfiguration::defaultConfiguration();
        configuration.connectionProxyDictionary =
            ModelRegistry::configureProxySettings().value_or(platform::foundation::ProxyDictionary{});
        return platform::foundation::UrlSession(std::move(configuration));
    }();
    return shared;
}

// Relaxed ordering is enough because the flag stands alone and does not announce any other data.
bool HFClient::offlineMode() { return offlineSwitch().load(std::memory_order_relaxed); }

void HFClient::setOfflineMode(bool on) { offlineSwitch().store(on, std::memory_order_relaxed); }

std::optional<std::string> HFClient::huggingFaceToken(const Environment& env) {
    for (const char* name : {"HF_TOKEN", "HUGGING_FACE_HUB_TOKEN", "HUGGINGFACEHUB_API_TOKEN"}) {
        if (auto value = env.value(name)) return value;
    }
    return std::nullopt;
}

void HFClient::authorize(platform::foundation::HttpRequest& request, const Environment& env) {
    const auto token = huggingFaceToken(env);
    if (!token) return;
    // Over plain HTTP the token would be readable on the way. As with the other refusals here, the
    // request stays valid and simply goes out without the header.
    if (request.url.scheme() != "https") return;
    const auto target = hostOf(request.url.absoluteString());
    const auto hub = hostOf(ModelRegistry::baseURL(env));
    // A host that is missing or empty on either side counts as no match, so two unparsable
    // addresses do not pass as equal.
    if (!target || !hub || target->empty() || *target != *hub) return;
    request.headers.push_back({"Authorization", "Bearer " + *token});
}

platform::foundation::HttpRequest HFClient::request(const Url& url, const Environment& env) {
    platform::foundation::HttpRequest out;
    out.url = url;
    out.method = "GET";
    // A starting value: FileDownloader::ensure replaces it with the configured time-out, while
    // fetchData keeps it.
    out.timeout = requestTimeout;
    authorize(out, env);
    return out;
}

bool HFClient::looksLikeHTML(std::string_view data) {
    const std::string_view head = data.substr(0, std::min(data.size(), hfClientSniffLength));
    // The cut at 512 bytes can split a multi-byte character and make good text fail the UTF-8
    // check, so such a head is decoded leniently instead of being rejected.
    const std::string decoded = Text::isValidUtf8(head) ? std::string(head) : Text::fromScalars(Text::scalars(head));
    return beginsMarkup(Text::trimmed(Text::lowercased(decoded)));
}

void HFClient::validateJSONResponse(std::string_view data, std::string_view path) {
    const std::string_view head = data.substr(0, std::min(data.size(), hfClientSniffLength));
    if (Text::isValidUtf8(head)) {
        const std::string trimmed = Text::trimmed(head);
        // JSON cannot begin with "<", so that single character is enough here, even for markup
        // that looksLikeHTML does not list.
        if (trimmed.starts_with("<") || looksLikeHTML(data))
            throw DownloadError::htmlErrorResponse(std::string(path), Text::prefix(trimmed, 100));
        return;
    }
    // A head that is not valid UTF-8 gets only the markup test, and the error carries an empty
    // snippet.
    if (looksLikeHTML(data)) throw DownloadError::htmlErrorResponse(std::string(path), "");
}

std::optional<double> HFClient::retryAfter(const platform::foundation::HttpResponse& response) {
    const auto value = response.header("Retry-After");
    if (!value) return std::nullopt;
    // Seconds are tried before the date form: "120" gives 120 and "-5" gives 0.
    if (const auto seconds = decimalNumber(*value)) return std::max(*seconds, 0.0);
    const auto date = platform::foundation::DateFormatter::parse(*value, "EEE, dd MMM yyyy HH:mm:ss zzz", "GMT");
    if (!date) return std::nullopt;
    // Measured against the local clock: a date 30 seconds from now gives about 30, and one in the
    // past is raised to 0 below.
    const double ahead =
        date->secondsSinceReferenceDate() - platform::foundation::Date::now().secondsSinceReferenceDate();
    return std::max(ahead, 0.0);
}

std::optional<Url> HFClient::nextPageURL(const platform::foundation::HttpResponse& response) {
    const auto header = response.header("Link");
    if (!header) return std::nullopt;
    std::string_view rest(*header);
    // Takes one entry per pass. For <A>; rel="prev", <B>; rel="next" the first pass finds only
    // "prev" and moves on past the comma; the second returns B.
    while (true) {
        const size_t open = rest.find('<');
        if (open == std::string_view::npos) return std::nullopt;
        const size_t close = rest.find('>', open + 1);
        if (close == std::string_view::npos) return std::nullopt;
        const std::string_view candidate = rest.substr(open + 1, close - open - 1);
        std::string_view after = rest.substr(close + 1);
        // The search starts after the closing bracket, so a comma inside the URL does not end the
        // entry. Only the parameters are lower-cased; the candidate keeps its case.
        const size_t comma = after.find(',');
        const std::string parameters = asciiLowercased(after.substr(0, comma));
        const size_t rel = parameters.find("rel=");
        if (rel != std::string::npos) {
            std::string_view value(parameters);
            value.remove_prefix(rel + 4);
            value = value.substr(0, value.find(';'));
            std::string trimmed = Text::trimmed(value);
            std::string_view words(trimmed);
            while (!words.empty() && words.front() == '"') words.remove_prefix(1);
            while (!words.empty() && words.back() == '"') words.remove_suffix(1);
            size_t start = 0;
            // A rel value may list several words, as in "last next", so each is compared whole.
            // Doubled spaces only produce empty words, which do not match.
            while (start <= words.size()) {
                const size_t space = words.find(' ', start);
                const std::string_view word =
                    words.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start);
                if (word == "next") return Url::fromString(candidate);
                if (space == std::string_view::npos) break;
                start = space + 1;
            }
        }
        if (comma == std::string_view::npos) return std::nullopt;
        rest = after.substr(comma + 1);
    }
}

}  // namespace aurivox
