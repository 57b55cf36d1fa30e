#pragma once

#include <optional>
#include <string_view>

#include "platform/foundation/Json.h"
#include "platform/foundation/Url.h"

namespace platform::foundation {

// URL members of JSON objects, written as absolute URL strings (or absolute paths).
class JsonUrl {
public:
    // The value as a URL; throws JsonError naming `key` when it is not a URL string.
    static Url from(const Json& value, std::string_view key);
    // Missing or null gives no value; anything but a URL string throws JsonError.
    static std::optional<Url> optional(const Json& object, std::string_view key);
    // Missing, null or anything but a URL string gives no value.
    static std::optional<Url> lenient(const Json& object, std::string_view key);
};

}  // namespace platform::foundation
