#pragma once

#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>

#include "app/intents/SessionVerb.h"
#include "platform/foundation/Environment.h"

namespace mirelo {

// Runs a verb and answers the process's exit status:
//   0  the dialog (or the sessions list, one "<id>\t<name>" line each) on standard output;
//   1  a profile routing.json does not hold, or an undecodable MIRELO_CONFIG: the text on
//      standard error;
//   2  no running instance could be reached (no session bus, or none answering within the
//      wait, an app started for the purpose included): one line on standard error saying so.
// list-sessions reads routing.json itself and needs no running app. The other verbs call the
// running app on the session bus and start it (detached) when none owns the name. Their
// request carries its deadline, the end of the wait, so that an app taking it up later does not
// carry out what this run reported as failed; one taken up just in time is waited for through a
// margin for the start itself and the answer's grace. Needs a QCoreApplication.
class SessionVerbRunner {
public:
    struct Options {
        std::ostream* out = &std::cout;
        std::ostream* err = &std::cerr;
        const platform::foundation::Environment* environment = &platform::foundation::Environment::process();
        // The program started when no instance runs; none: this process's own executable.
        std::optional<std::filesystem::path> executable;
        // How long an instance may take to answer, started or not, and the pause between tries.
        std::chrono::milliseconds wait{10000};
        std::chrono::milliseconds retryPause{50};
    };

    static int run(const SessionVerb& verb, const Options& options);
};

}  // namespace mirelo
