#pragma once

#include "platform/foundation/Environment.h"

namespace platform::foundation {

// Reads the process's own environment (getenv / environ) on every call.
class ProcessEnvironment final : public Environment {
public:
    std::optional<std::string> value(std::string_view name) const override;
    std::map<std::string, std::string> all() const override;
};

}  // namespace platform::foundation
