#pragma once

#include <stdexcept>
#include <string>

namespace mirelo {

// Why a session intent could not run. what() is the dialog shown to the user.
class SessionIntentError : public std::runtime_error {
public:
    enum class Kind {
        // routing.json holds no profile of that id (it never did, or it has gone): the
        // session must be chosen again.
        sessionMissing,
        // routing.json is there but cannot be read, so no profile of it is known.
        routingUnreadable,
        // The program is quitting: it starts nothing, so the meeting it carries forward stays
        // one with what follows its next start.
        quitting,
    };

    // "There is no session "<id>" in routing.json.": the id may never have been there, so the
    // text does not say it went away.
    static SessionIntentError sessionMissing(const std::string& profileID);
    // "routing.json could not be read (<reason>), so its sessions are not known: <path>"
    static SessionIntentError routingUnreadable(const std::string& reason, const std::string& path);
    // "Mirelo is quitting, so the session was not started: start it again once Mirelo runs."
    static SessionIntentError quitting();

    Kind kind() const { return kind_; }

private:
    SessionIntentError(Kind kind, const std::string& dialog) : std::runtime_error(dialog), kind_(kind) {}

    Kind kind_;
};

}  // namespace mirelo
