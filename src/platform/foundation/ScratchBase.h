#pragma once

#include <filesystem>

#include "platform/foundation/Environment.h"

namespace platform::foundation {

// The base of every temporary run folder, private to the user so that no other account can
// read a recording's scratch files or plant files in them:
//   $XDG_RUNTIME_DIR/mirelo when XDG_RUNTIME_DIR is set, else ($TMPDIR or /tmp)/mirelo-<uid>.
// It is created with mode 0700. An existing entry is used only when it is a real directory
// (not a symbolic link) owned by the user; its mode is then narrowed to 0700. Anything else
// is refused with ScratchError.
class ScratchBase {
public:
    static std::filesystem::path location(const Environment& env = Environment::process());
    static std::filesystem::path prepare(const Environment& env = Environment::process());  // throws ScratchError
};

}  // namespace platform::foundation
