#pragma once

#include <optional>
#include <string>

namespace mirelo::testing {

// Sets (or with no value, clears) one variable of the process environment and restores its
// earlier state when the object goes away.
class ScopedEnv {
public:
    ScopedEnv(std::string name, std::optional<std::string> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

}  // namespace mirelo::testing
