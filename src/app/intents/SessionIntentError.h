#pragma once

#include <stdexcept>
#include <string>

namespace mirelo {

// Why a session intent could not run. what() is the dialog shown to the user.
class SessionIntentError : public std::runtime_error {
public:
    enum class Kind {
        // The chosen profile is no longer in routing.json: the session must be chosen again.
        sessionMissing,
    };

    static SessionIntentError sessionMissing();

    Kind kind() const { return kind_; }

private:
    SessionIntentError(Kind kind, const std::string& dialog) : std::runtime_error(dialog), kind_(kind) {}

    Kind kind_;
};

}  // namespace mirelo
