#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirelo {

// One command-line verb of the program, the desktop's stand-in for shortcuts:
//   mirelo list-sessions
//   mirelo start-session ID [--label TEXT] [--no-record]
//   mirelo end-session
struct SessionVerb {
    enum class Kind { listSessions, startSession, endSession };

    Kind kind = Kind::listSessions;
    std::string profileID;             // start-session
    std::optional<std::string> label;  // start-session --label, as given
    bool startRecording = true;        // start-session without --no-record

    // Whether the first argument names a verb (the rest of the run is then the verb's).
    static bool isVerb(std::string_view argument);
    // The verb of the arguments after the program name. Throws SessionVerbError.
    static SessionVerb parse(const std::vector<std::string>& arguments);
};

}  // namespace mirelo
