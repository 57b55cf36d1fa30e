#pragma once

#include <map>
#include <string>

namespace platform::coreml {

// The descriptive metadata a model carries: the standard entries and the creator-defined
// dictionary from text to text.
struct MLModelMetadata {
    std::string author;
    std::string description;
    std::string versionString;
    std::string license;
    std::map<std::string, std::string> creatorDefined;
};

}  // namespace platform::coreml
