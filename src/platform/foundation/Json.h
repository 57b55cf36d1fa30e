#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace platform::foundation {

// nlohmann's default object keeps its keys sorted, which is what every file written here wants.
using Json = nlohmann::json;

struct JsonWriteOptions {
    bool pretty = false;         // two-space indentation, one member per line
    bool escapeSlashes = false;  // write "/" as "\/"
};

// Parsing and writing JSON text. Invalid UTF-8 in strings is written as U+FFFD, never thrown.
class JsonText {
public:
    static Json parse(std::string_view text);  // throws JsonError
    static std::optional<Json> tryParse(std::string_view text);
    static std::string write(const Json& value, JsonWriteOptions options = {});
    // A 32-bit float as the JSON number of its shortest decimal form (0.1f is written 0.1,
    // not 0.10000000149011612).
    static Json number(float value);
};

}  // namespace platform::foundation
