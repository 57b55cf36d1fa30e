#pragma once

#include <functional>
#include <optional>

namespace platform::foundation {

// The operating system's version as the platform reports it (ProcessInfo's
// operatingSystemVersion). Linux has no macOS version, so current() gives no value; code that
// gates on a version takes a Source, so a test can hand in the version it needs.
struct OperatingSystemVersion {
    int majorVersion = 0;
    int minorVersion = 0;
    int patchVersion = 0;

    using Source = std::function<std::optional<OperatingSystemVersion>()>;

    static std::optional<OperatingSystemVersion> current();
    // A source that always reports `version` (no value: none is known).
    static Source fixed(std::optional<OperatingSystemVersion> version);

    bool operator==(const OperatingSystemVersion&) const = default;
};

}  // namespace platform::foundation
