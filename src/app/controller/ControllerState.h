#pragma once

#include <optional>

#include "platform/foundation/Date.h"

namespace mirelo {

// What the controller is doing, as every view shows it: recording since a moment, idle,
// armed (automatic recording on, the detectors running) or processing (a capture has just
// stopped and is being handed over). Equal when the case is equal and, for recording, the
// start moments are equal.
class ControllerState {
public:
    enum class Kind { recording, idle, armed, processing };

    static ControllerState recording(platform::foundation::Date since) { return ControllerState(Kind::recording, since); }
    static ControllerState idle() { return ControllerState(Kind::idle, std::nullopt); }
    static ControllerState armed() { return ControllerState(Kind::armed, std::nullopt); }
    static ControllerState processing() { return ControllerState(Kind::processing, std::nullopt); }

    Kind kind() const { return kind_; }
    bool isRecording() const { return kind_ == Kind::recording; }
    // The moment the start succeeded; none for the other cases.
    const std::optional<platform::foundation::Date>& since() const { return since_; }

    bool operator==(const ControllerState&) const = default;

private:
    ControllerState(Kind kind, std::optional<platform::foundation::Date> since) : kind_(kind), since_(since) {}

    Kind kind_;
    std::optional<platform::foundation::Date> since_;
};

}  // namespace mirelo
