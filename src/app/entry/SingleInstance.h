#pragma once

#include <QDBusConnection>

#include <chrono>
#include <functional>
#include <string>

namespace mirelo {

// One app per session: a normal run asks for the session-bus name "org.mirelo.Mirelo",
// queued behind an owner. Holding it, the run goes on. Otherwise it asks the owner to Show
// itself and ends once the owner has answered, unless the answer is that it is quitting (a copy
// reopened by the install offer or an update): then it waits for the name to pass to it and
// starts. An owner that does not answer is never taken for a running one: it may be an instance
// that has just died and whose name the bus has not yet released, so the run waits for the name
// (saying why once the owner has not answered for the whole wait) and starts when it gets it.
// Without a session bus the app runs alone, without the session verbs.
class SingleInstance {
public:
    enum class Outcome {
        primary,     // holds the name (or waited for it), goes on
        handedOver,  // another instance runs and was shown: this run ends with status 0
        alone,       // no session bus
    };

    struct Options {
        // How long the owner may take to answer before the run says that it waits for the
        // owner to end, and how long it pauses between questions.
        std::chrono::milliseconds wait{10000};
        std::chrono::milliseconds pause{50};
        std::function<void(const std::string&)> log;   // none: the app log
        std::function<void(const std::string&)> tell;  // what the user starting it reads; none: standard error
    };

    static Outcome claim(QDBusConnection bus, const Options& options);
};

}  // namespace mirelo
