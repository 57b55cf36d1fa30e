/*
 * Looks up names and lists entries straight from the C environment, and holds the single instance
 * behind Environment::process().
 */
#include "platform/foundation/ProcessEnvironment.h"

#include <unistd.h>  // environ

#include <cstdlib>
#include <cstring>

namespace platform::foundation {

std::optional<std::string> ProcessEnvironment::value(std::string_view name) const {
    const char* text = std::getenv(std::string(name).c_str());
    // A variable set to an empty string still yields a value; only an unset one yields none.
    if (!text) return std::nullopt;
    return std::string(text);
}

std::map<std::string, std::string> ProcessEnvironment::all() const {
    std::map<std::string, std::string> out;
    for (char** entry = environ; entry && *entry; ++entry) {
        // The first '=' splits, so "A=b=c" gives "A" and "b=c".
        const char* equals = std::strchr(*entry, '=');
        if (!equals) continue;
        out.emplace(std::string(*entry, static_cast<size_t>(equals - *entry)), std::string(equals + 1));
    }
    return out;
}

const Environment& Environment::process() {
    static const ProcessEnvironment environment;
    return environment;
}

}  // namespace platform::foundation
