/*
 * Reads and writes the one-member transcriber settings; a missing "model" throws here instead of
 * falling back to defaultModel.
 */
#include "core/config/WhisperConfig.h"

#include "platform/foundation/JsonRead.h"

namespace mirelo {

using platform::foundation::Json;
using platform::foundation::JsonRead;

Json WhisperConfig::toJson() const { return Json{{"model", model}}; }

WhisperConfig WhisperConfig::fromJson(const Json& json) {
    JsonRead::requireObject(json, "whisper");
    return WhisperConfig{JsonRead::required<std::string>(json, "model")};
}

}  // namespace mirelo
