#pragma once

#include <string>
#include <string_view>

#include "platform/foundation/Environment.h"

namespace platform::foundation {

// The platform's standard expansion of a leading tilde in a path:
//   "~" and "~/rest"          -> the process's home folder (Folders::home: $HOME, else the user database)
//   "~name" and "~name/rest"  -> that user's home folder from the user database
// A path without a leading tilde, or naming a user the database does not know, comes back unchanged.
class TildePath {
public:
    static std::string expand(std::string_view path, const Environment& env = Environment::process());
};

}  // namespace platform::foundation
