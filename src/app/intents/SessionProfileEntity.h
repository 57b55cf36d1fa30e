#pragma once

#include <string>

namespace mirelo {

// One session profile as the intents offer it: its identifier and its display name.
struct SessionProfileEntity {
    std::string id;
    std::string name;

    bool operator==(const SessionProfileEntity&) const = default;
};

}  // namespace mirelo
