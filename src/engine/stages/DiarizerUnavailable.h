#pragma once

#include <stdexcept>
#include <string>

namespace mirelo {

// The batch diarizer's models could not be had (a bundle missing from the cache, a failed
// download or load); the text says which and why.
class DiarizerUnavailable : public std::runtime_error {
public:
    explicit DiarizerUnavailable(const std::string& reason) : std::runtime_error(reason) {}
};

}  // namespace mirelo
