#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/sessions/MicrophoneHolders.h"
#include "core/sessions/RelaunchState.h"

namespace mirelo {

// Whether a recording cut off by a quit, crash or relaunch goes on at the next start, or is
// filed as what it was: it goes on only while what it ran for still holds, as the sound server
// tells once it answers.
//
//   - A call goes on while its meeting app holds the microphone. A call whose app is not known
//     (its pieces found again without their list, an older marker) is filed: whichever app
//     holds the microphone now is not taken for it.
//   - A recording started by another program's use of the microphone goes on while one of the
//     programs that started it still records from the default input (an older marker naming
//     none: while any program but a meeting app does), or while the call it took in goes on.
//   - Any recording that is not a call of its own is filed when a meeting app holds the
//     microphone in a call the recording had not taken in: a new call is always a recording of
//     its own.
//   - A recording started by hand goes on otherwise.
//   - Without an answer from the sound server nothing can be told, and the recording is filed.
//
// No state; nothing blocks.
class ResumeDecision {
public:
    struct Verdict {
        bool goesOn = false;
        // Why the recording is filed, as the log says it; empty when it goes on.
        std::string line;
        // The call the recording goes on as, when it goes on as a call.
        std::optional<std::string> call;
    };

    // `pieces`: those carried for it (their rows' title, app and kind); `holders` none: the
    // sound server did not answer.
    static Verdict of(const RelaunchState::Marker& marker, const std::vector<RelaunchState::Fragment>& pieces,
                      const std::optional<MicrophoneHolders>& holders);

    // The meeting app of the call the recording is or took in: the marker's, else the latest
    // call piece's (callAppOf(pieces)); none when neither tells.
    static std::optional<std::string> callAppOf(const RelaunchState::Marker& marker,
                                                const std::vector<RelaunchState::Fragment>& pieces);
    // The app the latest piece recorded in a call names; none when no call piece names one.
    static std::optional<std::string> callAppOf(const std::vector<RelaunchState::Fragment>& pieces);
};

}  // namespace mirelo
