#include "platform/foundation/Folders.h"

#include "platform/foundation/UserDatabase.h"

namespace platform::foundation {
namespace {

std::filesystem::path xdg(const Environment& env, const char* variable, const char* fallback) {
    if (auto value = env.nonEmpty(variable); value && value->front() == '/') return *value;
    return Folders::home(env) / fallback;
}

}  // namespace

std::filesystem::path Folders::userDatabaseHome() { return UserDatabase::home().value_or("/"); }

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
