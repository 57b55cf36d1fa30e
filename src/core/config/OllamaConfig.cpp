/*
 * Stores the server settings as a two-member JSON object. The struct's default address and model
 * never stand in for a missing key, since fromJson either replaces both or throws.
 */
#include "core/config/OllamaConfig.h"

#include "platform/foundation/JsonRead.h"

namespace mirelo {

using platform::foundation::Json;
using platform::foundation::JsonRead;

Json OllamaConfig::toJson() const { return Json{{"url", url}, {"model", model}}; }

OllamaConfig OllamaConfig::fromJson(const Json& json) {
    JsonRead::requireObject(json, "ollama");
    OllamaConfig config;
    config.url = JsonRead::required<std::string>(json, "url");
    config.model = JsonRead::required<std::string>(json, "model");
    return config;
}

}  // namespace mirelo
