#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform::foundation {

// The one way code reads environment variables, so that a test can hand in its own
// (FixedEnvironment) instead of changing the process's.
class Environment {
public:
    virtual ~Environment() = default;

    // No value when the variable is not set; a variable set to "" has the value "".
    virtual std::optional<std::string> value(std::string_view name) const = 0;
    virtual std::map<std::string, std::string> all() const = 0;

    bool contains(std::string_view name) const { return value(name).has_value(); }
    // The value when it is set and not empty.
    std::optional<std::string> nonEmpty(std::string_view name) const {
        auto v = value(name);
        if (v && v->empty()) return std::nullopt;
        return v;
    }

    // The live environment of this process, read anew on every call.
    static const Environment& process();
};

}  // namespace platform::foundation
