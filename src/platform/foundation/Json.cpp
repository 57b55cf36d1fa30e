#include "platform/foundation/Json.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/foundation/JsonError.h"

namespace platform::foundation {

Json JsonText::parse(std::string_view text) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& error) {
        throw JsonError(std::string("The data is not valid JSON: ") + error.what());
    }
}

std::optional<Json> JsonText::tryParse(std::string_view text) {
    Json value = Json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

std::string JsonText::write(const Json& value, JsonWriteOptions options) {
    std::string text = value.dump(options.pretty ? 2 : -1, ' ', false, Json::error_handler_t::replace);
    if (!options.escapeSlashes) return text;
    // A "/" can only stand inside a string in JSON text, so every one of them is escaped.
    std::string escaped;
    escaped.reserve(text.size() + 16);
    for (const char c : text) {
        if (c == '/') escaped.push_back('\\');
        escaped.push_back(c);
    }
    return escaped;
}

}  // namespace platform::foundation

namespace platform::foundation {

Json JsonText::number(float value) {
    if (!std::isfinite(value)) return nullptr;
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    *end = '\0';
    return std::strtod(buffer, nullptr);
}

}  // namespace platform::foundation
