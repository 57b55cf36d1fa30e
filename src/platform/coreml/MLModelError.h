#pragma once

#include <stdexcept>
#include <string>

namespace platform::coreml {

// Every failure of the Core ML stand-in: malformed multi-array layouts, feature mismatches,
// bundles that cannot be loaded or compiled, and predictions the network refused. The code
// follows the platform's error domain; what() is the full message.
class MLModelError : public std::runtime_error {
public:
    enum class Code {
        generic,      // a prediction or an array operation failed
        featureType,  // a feature is missing, of the wrong kind or of a shape the model does not take
        io,           // a model bundle or package is missing, unreadable or not runnable
    };

    MLModelError(Code code, const std::string& message) : std::runtime_error(message), code_(code) {}

    Code code() const { return code_; }

private:
    Code code_;
};

}  // namespace platform::coreml
