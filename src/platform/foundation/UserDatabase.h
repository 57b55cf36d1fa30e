#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace platform::foundation {

// Home folders from the user database (getpwuid_r / getpwnam_r), independent of $HOME.
// No value when there is no entry or its home-directory field is empty. Safe on any thread.
class UserDatabase {
public:
    // The entry of the process's real user id.
    static std::optional<std::filesystem::path> home();
    static std::optional<std::filesystem::path> home(std::string_view userName);
};

}  // namespace platform::foundation
