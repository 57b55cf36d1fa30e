#pragma once

#include <stdexcept>
#include <string>

namespace platform::cryptokit {

// The digest library refused to work (out of memory, a digest it does not offer).
class CryptoKitError : public std::runtime_error {
public:
    explicit CryptoKitError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace platform::cryptokit
