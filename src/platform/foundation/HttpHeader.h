#pragma once

#include <string>
#include <vector>

namespace platform::foundation {

// One HTTP header field as sent or received: the name as written, the value without the
// surrounding white space.
struct HttpHeader {
    std::string name;
    std::string value;

    bool operator==(const HttpHeader&) const = default;
};

using HttpHeaders = std::vector<HttpHeader>;

}  // namespace platform::foundation
