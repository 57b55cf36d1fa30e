#pragma once

#include <optional>

namespace platform::foundationmodels {

// The operating system's on-device language model. On Linux there is none: isSupported() is
// false, as on a system too old for the framework, and the default model reports itself
// unavailable because the device is not eligible.
class SystemLanguageModel {
public:
    enum class UnavailableReason {
        deviceNotEligible,
        appleIntelligenceNotEnabled,
        modelNotReady,
        other,  // a reason this code does not know
    };

    // Either available, or unavailable for a reason.
    struct Availability {
        std::optional<UnavailableReason> unavailableReason;  // none: available

        bool isAvailable() const { return !unavailableReason.has_value(); }
        static Availability available() { return {}; }
        static Availability unavailable(UnavailableReason reason) { return {reason}; }
        bool operator==(const Availability&) const = default;
    };

    // Whether this system offers the on-device model framework at all.
    static bool isSupported();
    static const SystemLanguageModel& defaultModel();

    // Read afresh at every call.
    Availability availability() const;

private:
    SystemLanguageModel() = default;
};

}  // namespace platform::foundationmodels
