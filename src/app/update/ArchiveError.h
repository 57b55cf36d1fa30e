#pragma once

#include <stdexcept>
#include <string>

namespace mirelo {

// An archive that could not be expanded, or holds an entry that may not be written: what()
// says which entry and why.
class ArchiveError : public std::runtime_error {
public:
    explicit ArchiveError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace mirelo
