/*
 * Reports no system version, and wraps a given one as a source.
 */
#include "platform/foundation/OperatingSystemVersion.h"

namespace platform::foundation {

std::optional<OperatingSystemVersion> OperatingSystemVersion::current() { return std::nullopt; }

OperatingSystemVersion::Source OperatingSystemVersion::fixed(std::optional<OperatingSystemVersion> version) {
    // Captured by value, so the source may outlive the argument.
    return [version] { return version; };
}

}  // namespace platform::foundation
