/*
 * Turns a chat call into one HTTP exchange with the model server and digs the answer text out of
 * the JSON reply. The constructor settles the base address once; chat derives the endpoint and the
 * body from the stored values, sends them, and checks the reply level by level. A failure at any
 * of these steps leaves chat as an exception, not as an empty answer.
 */
#include "core/providers/OllamaClient.h"

#include <algorithm>

#include "platform/foundation/JsonError.h"

namespace mirelo {

using platform::foundation::HttpRequest;
using platform::foundation::Json;
using platform::foundation::JsonText;
using platform::foundation::Url;

namespace {

// A server address: a scheme-led URL without blanks or control characters.
std::optional<Url> serverURL(std::string_view text) {
    const bool clean = std::none_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, a byte above 0x7f is negative and would pass for a control
        // character without this cast.
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7f;
    });
    if (!clean) return std::nullopt;
    auto url = Url::parse(text);
    if (!url || url->scheme().empty()) return std::nullopt;
    return url;
}

// Appends path components the way URLs do: "http://h:1" + "api/chat" -> "http://h:1/api/chat",
// "http://h/ollama/" + "api/chat" -> "http://h/ollama/api/chat"; a query or fragment stays last.
std::string appendingPath(const std::string& url, std::string_view components) {
    // The address must start with a scheme, so the first colon ends the scheme and not the host; a
    // port's colon comes later.
    size_t pathStart = url.find(':') + 1;
    if (url.compare(pathStart, 2, "//") == 0) {
        pathStart = url.find_first_of("/?#", pathStart + 2);
        if (pathStart == std::string::npos) pathStart = url.size();
    }
    size_t pathEnd = url.find_first_of("?#", pathStart);
    if (pathEnd == std::string::npos) pathEnd = url.size();
    std::string path = url.substr(pathStart, pathEnd - pathStart);
    if (path.empty() || path.back() != '/') path.push_back('/');
    path += components;
    return url.substr(0, pathStart) + path + url.substr(pathEnd);
}

}  // namespace

// An unusable config.url is replaced silently. The default is parsed on every construction, even
// when it is not needed, and is dereferenced unchecked, so it must stay a valid URL.
OllamaClient::OllamaClient(const OllamaConfig& config, const platform::foundation::HttpClient& session,
                           std::chrono::milliseconds requestTimeout)
    : baseURL_(serverURL(config.url).value_or(*Url::parse(OllamaConfig::defaultURL))),
      model_(config.model),
      session_(session),
      requestTimeout_(requestTimeout) {}

Url OllamaClient::chatURL() const { return *Url::parse(appendingPath(baseURL_.absoluteString(), "api/chat")); }

Json OllamaClient::requestBody(const std::string& system, const std::string& user, bool jsonFormat,
                               int numPredict) const {
    Json body = {
        {"model", model_},
        {"stream", false},
        {"think", false},
        {"messages", Json::array({{{"role", "system"}, {"content", system}}, {{"role", "user"}, {"content", user}}})},
        {"options", {{"temperature", 0.1}, {"num_predict", numPredict}}},
    };
    if (jsonFormat) body["format"] = "json";
    return body;
}

std::string OllamaClient::chat(const std::string& system, const std::string& user, bool jsonFormat, int maxTokens,
                               std::stop_token stop) const {
    HttpRequest request;
    request.url = chatURL();
    request.method = "POST";
    request.headers = {{"Content-Type", "application/json"}};
    request.body = JsonText::write(requestBody(system, user, jsonFormat, maxTokens));
    request.timeout = requestTimeout_;

    const auto response = session_.send(request, std::move(stop));
    // The status comes before the parse, so an error page that is not JSON is reported by its
    // status rather than as a JSON error.
    if (!response.isSuccess()) throw OllamaError::badResponse(response.status);

    const Json reply = JsonText::parse(response.body);
    // Each level's type is checked before it is used, so {"message": null} or a numeric content
    // ends as malformed.
    if (!reply.is_object()) throw OllamaError::malformed();
    const auto message = reply.find("message");
    if (message == reply.end() || !message->is_object()) throw OllamaError::malformed();
    const auto content = message->find("content");
    if (content == message->end() || !content->is_string()) throw OllamaError::malformed();
    return content->get<std::string>();
}

}  // namespace mirelo
