#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/HttpHeader.h"

namespace platform::foundation {

// The final HTTP response of an exchange (after any redirects), read whole.
struct HttpResponse {
    int status = 0;
    HttpHeaders headers;  // in the order received
    std::string body;

    // The first header of that name, compared without regard to ASCII letter case.
    std::optional<std::string> header(std::string_view name) const;
    bool isSuccess() const { return status >= 200 && status <= 299; }
    // The body length the server announced ("Content-Length"), or -1 when it announced none
    // (or something that is not a decimal count).
    std::int64_t expectedContentLength() const;
};

}  // namespace platform::foundation
