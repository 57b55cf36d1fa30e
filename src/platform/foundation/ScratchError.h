#pragma once

#include <stdexcept>

namespace platform::foundation {

// The private scratch base cannot be created or is not safe to use.
class ScratchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace platform::foundation
