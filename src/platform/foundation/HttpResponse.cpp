#include "platform/foundation/HttpResponse.h"

#include <algorithm>
#include <cctype>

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

}  // namespace platform::foundation
