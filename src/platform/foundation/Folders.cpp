/*
 * Works out the user's folders from environment variables, with fixed places below the home folder
 * as fallbacks. Only absolute paths are accepted from variables. The documents folder is instead
 * looked up in user-dirs.dirs in the configuration folder. Nothing here creates a folder or checks
 * that it exists.
 */
#include "platform/foundation/Folders.h"

#include <fstream>
#include <optional>
#include <string>

#include "platform/foundation/UserDatabase.h"

namespace platform::foundation {
namespace {

// nonEmpty guarantees a first character to test. With XDG_CACHE_HOME set to "cache", a relative
// path, the result is .cache below the home folder.
std::filesystem::path xdg(const Environment& env, const char* variable, const char* fallback) {
    if (auto value = env.nonEmpty(variable); value && value->front() == '/') return *value;
    return Folders::home(env) / fallback;
}

void skipBlanks(std::string_view& text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
}

// Consumes the piece, after any blanks, when the text starts with it. On a mismatch the blanks are
// gone but the rest is untouched.
bool take(std::string_view& text, std::string_view piece) {
    skipBlanks(text);
    if (text.substr(0, piece.size()) != piece) return false;
    text.remove_prefix(piece.size());
    return true;
}

// One value of user-dirs.dirs, a shell-style assignment: NAME="$HOME/dir" or NAME="/dir", with
// backslash escapes. A value of any other form is not used, as the desktop's own readers do;
// of several assignments the last counts, as in the shell.
std::optional<std::filesystem::path> userDir(const Environment& env, std::string_view name) {
    std::ifstream in(Folders::configuration(env) / "user-dirs.dirs");
    std::optional<std::filesystem::path> found;
    for (std::string line; std::getline(in, line);) {
        std::string_view text(line);
        // Comment lines fail on the name, and a longer name that merely begins with this one fails
        // on the "=".
        if (!take(text, name) || !take(text, "=") || !take(text, "\"")) continue;
        // The character after $HOME must end the word, so "$HOMEPAGE/x" is not taken for the home
        // folder.
        const bool underHome = text.substr(0, 5) == "$HOME" && (text.size() == 5 || text[5] == '/' || text[5] == '"');
        if (underHome)
            text.remove_prefix(5);
        else if (text.empty() || text.front() != '/')
            continue;
        std::string value;
        size_t i = 0;
        // A backslash adds the next character as it is, so an escaped quote becomes part of the
        // value instead of ending it.
        for (; i < text.size() && text[i] != '"'; ++i) value += text[i] == '\\' && i + 1 < text.size() ? text[++i] : text[i];
        if (i == text.size()) continue;  // no closing quote
        while (value.size() > 1 && value.back() == '/') value.pop_back();
        // Below the home folder, "$HOME/Docs/" has become "/Docs" by now. Its leading slash is
        // dropped because joining an absolute path would replace the home folder instead of
        // extending it.
        if (!underHome)
            found = std::filesystem::path(value);
        else
            found = value.empty() || value == "/" ? Folders::home(env) : Folders::home(env) / value.substr(1);
    }
    return found;
}

}  // namespace

std::filesystem::path Folders::documents(const Environment& env) {
    // A missing user-dirs.dirs yields no lines and so no value, which leads to the fallback.
    if (auto dir = userDir(env, "XDG_DOCUMENTS_DIR")) return *dir;
    return home(env) / "Documents";
}

std::filesystem::path Folders::userDatabaseHome() { return UserDatabase::home().value_or("/"); }

// HOME wins when it is absolute, then the user database's entry, and "/" when that has none.
std::filesystem::path Folders::home(const Environment& env) {
    if (auto value = env.nonEmpty("HOME"); value && value->front() == '/') return *value;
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
