#pragma once

#include <stdexcept>
#include <string>

namespace mirelo {

// A command line that names a session verb but cannot be read; what() says what is wrong,
// followed by the usage lines.
class SessionVerbError : public std::runtime_error {
public:
    explicit SessionVerbError(const std::string& problem);

    static constexpr const char* usage =
        "usage: mirelo list-sessions\n"
        "       mirelo start-session ID [--label TEXT] [--no-record]\n"
        "       mirelo end-session";
};

}  // namespace mirelo
