#pragma once

#include <chrono>
#include <string>

#include "core/config/OllamaConfig.h"
#include "core/providers/ChatModel.h"
#include "core/providers/OllamaError.h"
#include "platform/foundation/HttpClient.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Url.h"

namespace mirelo {

// The chat model that asks a local model server (Ollama) over HTTP: one non-streaming POST to
// <baseURL>/api/chat per call. Starting the server and pulling models is not its business; it
// never retries and logs nothing, since falling back is the cascade's job.
//
// An immutable value: concurrent calls share the HTTP client, each blocking only its own thread.
class OllamaClient : public ChatModel {
public:
    using OllamaError = mirelo::OllamaError;

    static constexpr std::chrono::seconds defaultRequestTimeout{300};

    // `baseURL` is config.url, or the server's loopback default when that is not a URL;
    // `model` is config.model unchanged. `requestTimeout` is how long the server may stay
    // silent before the call fails; only tests shorten it.
    explicit OllamaClient(const OllamaConfig& config,
                          const platform::foundation::HttpClient& session = platform::foundation::HttpClient::shared(),
                          std::chrono::milliseconds requestTimeout = defaultRequestTimeout);

    const platform::foundation::Url& baseURL() const { return baseURL_; }
    const std::string& model() const { return model_; }
    // <baseURL>/api/chat: a base with a path keeps it and the endpoint follows it.
    platform::foundation::Url chatURL() const;

    // The reply's "message"."content", exactly as sent (an empty text included). `maxTokens`
    // reaches the server as "num_predict"; "format": "json" is asked only for a JSON request.
    // Throws OllamaError (a status outside 200-299: badResponse; a body of another shape:
    // malformed), platform::foundation::JsonError (a body that is not JSON),
    // platform::foundation::HttpError (no server, no answer within the time-out) and
    // platform::foundation::CancellationError once `stop` fires.
    using ChatModel::chat;
    // Its "sorted_by" name.
    std::string stampName() const override { return model_; }
    std::string chat(const std::string& system, const std::string& user, bool jsonFormat, int maxTokens,
                     std::stop_token stop) const override;

    // The body of one chat request.
    platform::foundation::Json requestBody(const std::string& system, const std::string& user, bool jsonFormat,
                                           int numPredict) const;

private:
    platform::foundation::Url baseURL_;
    std::string model_;
    platform::foundation::HttpClient session_;
    std::chrono::milliseconds requestTimeout_;
};

}  // namespace mirelo
