#include "platform/foundation/Json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/foundation/JsonError.h"

namespace platform::foundation {

namespace {

// The line and column of the character at `offset` (from 0; the end of the text counts as
// one past its last character).
JsonError::Position positionOf(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    JsonError::Position position{1, 1};
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++position.line;
            position.column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++position.column;  // continuation bytes belong to the character before
        }
    }
    return position;
}

}  // namespace

Json JsonText::parse(std::string_view text) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& error) {
        // The parser names the last character it read, counted from 1.
        const std::size_t read = error.byte > 0 ? static_cast<std::size_t>(error.byte) - 1 : 0;
        throw JsonError(std::string("The data is not valid JSON: ") + error.what(), positionOf(text, read));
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
