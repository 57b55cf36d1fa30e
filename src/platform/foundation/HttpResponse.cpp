/*
 * Finds a header field by name and reads the announced body length through that same lookup, so a
 * repeated field counts only by its first occurrence.
 */
#include "platform/foundation/HttpResponse.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace platform::foundation {

std::optional<std::string> HttpResponse::header(std::string_view name) const {
    const auto sameName = [name](const HttpHeader& header) {
        return std::equal(header.name.begin(), header.name.end(), name.begin(), name.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    };
    const auto found = std::find_if(headers.begin(), headers.end(), sameName);
    if (found == headers.end()) return std::nullopt;
    return found->value;
}

std::int64_t HttpResponse::expectedContentLength() const {
    const auto value = header("Content-Length");
    if (!value || value->empty()) return -1;
    std::int64_t length = -1;
    const char* end = value->data() + value->size();
    const auto [stop, error] = std::from_chars(value->data(), end, length);
    // The number must fill the whole value: "12, 12" stops at the comma and gives -1, as do "-5"
    // and a count too large for 64 bits.
    if (error != std::errc() || stop != end || length < 0) return -1;
    return length;
}

}  // namespace platform::foundation
