#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/foundation/Environment.h"

namespace platform::foundation {

// The program a shell would run for a bare name: the first executable regular file of that
// name in the folders of PATH (empty entries and relative folders skipped). No value when
// there is none, or when the name holds a "/".
std::optional<std::filesystem::path> searchPath(std::string_view program,
                                                const Environment& env = Environment::process());

}  // namespace platform::foundation
