#pragma once

#include <QDBusConnection>

#include <chrono>
#include <functional>
#include <string>

#include "platform/foundation/Environment.h"

namespace mirelo {

class InstanceLock;

// One app per session and per support folder. A normal run first asks for the session-bus
// name "org.mirelo.Mirelo", queued behind an owner, then takes the instance lock in the support
// folder (InstanceLock), which it holds for the rest of the process; without a session bus the
// lock alone decides. Holding both, the run goes on.
//
// While another instance holds either, the run asks it to show itself (Show on the bus, else
// through its channel, InstanceChannel) and ends once it has answered, unless the answer is that
// it is quitting (a copy reopened by the install offer or an update): then it waits for it to
// let go and starts. An instance that does not answer is never taken for a running one: it may
// have just died while the bus has not yet let its name go, or be stopped, so the run waits,
// says why once it has waited `noticeAfter` (in the log, on standard error and as a desktop
// notification where a notification server runs), and starts when it holds both; after
// `giveUpAfter` it ends without starting, saying so the same way. SIGTERM or SIGINT during the
// wait end it at once. It never starts beside an instance that holds the name or the lock.
// Without a session bus, where the lock cannot be had at all, it does not start either: it
// says why the same three ways and ends with refusedStatus.
class SingleInstance {
public:
    enum class Outcome {
        primary,      // holds the name and the lock: goes on
        alone,        // no session bus: holds the lock and goes on, without the session verbs
        handedOver,   // another instance runs and was shown: this run ends with status 0
        interrupted,  // SIGTERM or SIGINT came while waiting: ends with 128 + the signal
        gaveUp,       // the instance in the way did not let go in time: ends with gaveUpStatus
        refused,      // no session bus, and the lock cannot be had at all: ends with refusedStatus
    };

    struct Claim {
        Outcome outcome = Outcome::primary;
        int signal = 0;  // interrupted: the signal's number
    };

    // How long a start waits at most for an instance in its way.
    static constexpr std::chrono::seconds longestWait{60};
    static constexpr int gaveUpStatus = 1;
    static constexpr int refusedStatus = 1;

    struct Options {
        // How long the run waits before it says why, and at most; the pause between looks.
        std::chrono::milliseconds noticeAfter{10000};
        std::chrono::milliseconds giveUpAfter{longestWait};
        std::chrono::milliseconds pause{50};
        std::function<void(const std::string&)> log;   // none: the app log
        std::function<void(const std::string&)> tell;  // what the user starting it reads; none: standard error
        // A desktop notification (title, body); none: the session bus's notification server.
        std::function<void(const std::string&, const std::string&)> notify;
    };

    // Claims the name on `bus` (when connected) and then `lock`. Runs a local event loop while
    // it waits; call on the main thread with SIGTERM and SIGINT blocked there, or they are not
    // seen while it waits.
    static Claim claim(QDBusConnection bus, InstanceLock& lock, const Options& options);

    // The exit status of a run that does not go on: 0, 128 + the signal, or gaveUpStatus.
    static int exitStatus(const Claim& claim);

    // The longest wait for `env`: MIRELO_INSTANCE_WAIT in seconds (a positive number, fractions
    // allowed) when set, else longestWait.
    static std::chrono::milliseconds giveUpAfter(const platform::foundation::Environment& env);
};

}  // namespace mirelo
