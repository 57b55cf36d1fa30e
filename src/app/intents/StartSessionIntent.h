#pragma once

#include <optional>
#include <string>

#include "app/intents/SessionProfileEntity.h"

namespace mirelo {

class AppController;

// "Start Session": starts a session of the chosen profile (ending one still running), with an
// optional label of its own, and by default a recording with it.
struct StartSessionIntent {
    SessionProfileEntity session;
    std::optional<std::string> label;  // "Optional name for this particular session."
    bool startRecording = true;

    // On the main thread. Answers the dialog: "Started <label, else the profile's name>." and,
    // when a recording was asked for, " Recording." or, while a capture already runs or is on
    // its way, " Already recording."; a session that was running and ended for this one comes
    // first, "Ended <its label, else its profile's name>. ". Throws
    // SessionIntentError::sessionMissing when routing.json does not hold the profile, and
    // SessionIntentError::quitting once the program is quitting; nothing starts or ends then.
    std::string perform(AppController& controller) const;
};

}  // namespace mirelo
