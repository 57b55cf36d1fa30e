#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/sessions/ActiveSession.h"
#include "core/sessions/SessionProfile.h"
#include "platform/foundation/Calendar.h"

namespace mirelo {

// The texts a finished session's end command may name as ${name}: sessionID, sessionName,
// sessionLabel, startedAt, endedAt (only with an end), endReason, recordingCount,
// sessionDir (only with a folder), transcriptFiles, audio and slug. Pure; any thread.
class SessionVariables {
public:
    // Dates in UTC ISO 8601 with whole seconds; path lists joined with one line feed. The slug
    // is the local start day ("yyyy-MM-dd" in the calendar's zone), "-", and the label (or,
    // without one, the profile's id) lower-cased, every character that is not a letter or
    // number of any script turned into "-", and runs of "-" collapsed and trimmed.
    static std::map<std::string, std::string> variables(
        const ActiveSession& session, const SessionProfile& profile,
        const std::optional<std::filesystem::path>& sessionDirectory,
        const std::vector<std::filesystem::path>& transcriptFiles, const std::vector<std::filesystem::path>& audio,
        const platform::foundation::Calendar& calendar = platform::foundation::Calendar::current());

    static std::string slug(const ActiveSession& session, const SessionProfile& profile,
                            const platform::foundation::Calendar& calendar);
};

}  // namespace mirelo
