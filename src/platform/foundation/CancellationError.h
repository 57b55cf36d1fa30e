#pragma once

#include <stdexcept>

namespace platform::foundation {

// Work that stopped because its stop token was triggered (a time-out or the user).
class CancellationError : public std::runtime_error {
public:
    CancellationError() : std::runtime_error("The operation was cancelled") {}
};

}  // namespace platform::foundation
