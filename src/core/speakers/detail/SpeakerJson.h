#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Json.h"

namespace mirelo::detail {

// The value forms of the voice and attribution files: embeddings as arrays of numbers (each the
// shortest decimal that reads back as the same 32-bit float), dates as seconds since 2001.
class SpeakerJson {
public:
    // Throws JsonError when a value is not a finite number (JSON cannot hold it).
    static platform::foundation::Json encodeEmbedding(const std::vector<float>& embedding);
    // No value unless every element is a number that a 32-bit float holds. A number beyond the
    // float range is refused rather than read as an infinity that no later save could write.
    static std::optional<std::vector<float>> decodeEmbedding(const platform::foundation::Json& value);
    static bool isFinite(const std::vector<float>& embedding);

    static platform::foundation::Json encodeDate(platform::foundation::Date date);
    static std::optional<platform::foundation::Date> decodeDate(const platform::foundation::Json& value);

    // Members that must be there and of their form; throw JsonError naming the key otherwise.
    static std::vector<float> requiredEmbedding(const platform::foundation::Json& object, std::string_view key);
    static platform::foundation::Date requiredDate(const platform::foundation::Json& object, std::string_view key);
    // Missing or null gives no value; any other value not a date number throws JsonError.
    static std::optional<platform::foundation::Date> optionalDate(const platform::foundation::Json& object,
                                                                  std::string_view key);
};

}  // namespace mirelo::detail
