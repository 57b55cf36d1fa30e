#pragma once

#include <stdexcept>

namespace platform::servicemanagement {

// The login item could not be registered or unregistered; what() names the entry file and
// the system's reason.
class SMAppServiceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace platform::servicemanagement
