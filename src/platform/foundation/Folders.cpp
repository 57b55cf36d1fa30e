#include "platform/foundation/Folders.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace platform::foundation {
namespace {

std::filesystem::path xdg(const Environment& env, const char* variable, const char* fallback) {
    if (auto value = env.nonEmpty(variable); value && value->front() == '/') return *value;
    return Folders::home(env) / fallback;
}

}  // namespace

std::filesystem::path Folders::userDatabaseHome() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] != '\0')
        return found->pw_dir;
    return "/";
}

std::filesystem::path Folders::home(const Environment& env) {
    if (auto value = env.nonEmpty("HOME")) return *value;
    return userDatabaseHome();
}

std::filesystem::path Folders::applicationSupport(const Environment& env) {
    return xdg(env, "XDG_DATA_HOME", ".local/share");
}
std::filesystem::path Folders::logs(const Environment& env) { return xdg(env, "XDG_STATE_HOME", ".local/state"); }
std::filesystem::path Folders::caches(const Environment& env) { return xdg(env, "XDG_CACHE_HOME", ".cache"); }
std::filesystem::path Folders::configuration(const Environment& env) { return xdg(env, "XDG_CONFIG_HOME", ".config"); }

std::filesystem::path Folders::temporary(const Environment& env) {
    if (auto value = env.nonEmpty("TMPDIR"); value && value->front() == '/') return *value;
    return "/tmp";
}

}  // namespace platform::foundation
