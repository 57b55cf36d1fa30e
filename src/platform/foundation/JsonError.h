#pragma once

#include <stdexcept>
#include <string>

namespace platform::foundation {

// A JSON text that cannot be parsed, or a member that is missing or of the wrong type
// where one is required. what() names the member.
class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace platform::foundation
