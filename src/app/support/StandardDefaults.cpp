#include "app/support/StandardDefaults.h"

#include <string>

#include "core/config/CorruptCopy.h"
#include "engine/support/Log.h"
#include "platform/foundation/Date.h"

namespace mirelo {

platform::foundation::UserDefaults StandardDefaults::make(const platform::foundation::Environment& env) {
    return platform::foundation::UserDefaults(
        platform::foundation::UserDefaults::defaultLocation(env),
        [](const std::filesystem::path& file, const std::string& reason) {
            CorruptCopy::make(file, platform::foundation::Date::now(), "defaults", reason,
                              CorruptCopy::Then::replacing, [](std::string line) { Log::write(line); });
        });
}

}  // namespace mirelo
