#pragma once

#include <stdexcept>

namespace platform::foundationmodels {

// A response the on-device model could not give. On Linux every request ends in this error.
class LanguageModelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace platform::foundationmodels
