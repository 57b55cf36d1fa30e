#pragma once

#include "platform/foundation/Environment.h"
#include "platform/foundation/UserDefaults.h"

namespace mirelo {

// The app's standard user defaults: defaults.json in $XDG_CONFIG_HOME/Mirelo. A file there
// that does not read as a JSON object is copied aside ("defaults.json.corrupt-<time>", logged)
// before the first change replaces it.
class StandardDefaults {
public:
    static platform::foundation::UserDefaults make(const platform::foundation::Environment& env =
                                                       platform::foundation::Environment::process());
};

}  // namespace mirelo
