/*
 * Splits a path with a leading tilde into a user name and the remainder, looks up the home folder
 * and joins the two with exactly one slash between them.
 */
#include "platform/foundation/TildePath.h"

#include "platform/foundation/Folders.h"
#include "platform/foundation/UserDatabase.h"

namespace platform::foundation {

std::string TildePath::expand(std::string_view path, const Environment& env) {
    if (path.empty() || path.front() != '~') return std::string(path);
    const size_t slash = path.find('/');
    // For "~ann/x" user is "ann" and rest is "/x"; for "~" both are empty.
    const std::string_view user = path.substr(1, slash == std::string_view::npos ? std::string_view::npos : slash - 1);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash);
    std::string home;
    if (user.empty()) {
        home = Folders::home(env).string();
    } else if (auto found = UserDatabase::home(user)) {
        home = found->string();
    } else {
        return std::string(path);
    }
    // "~/" and "~/x" under a home of "/" must not begin with "//".
    if (!rest.empty() && home.size() > 1 && home.back() == '/') home.pop_back();
    // With home "/", "~/x" gives "/x", while a bare "~" gives "/".
    if (!rest.empty() && home == "/") return std::string(rest);
    return home + std::string(rest);
}

}  // namespace platform::foundation
