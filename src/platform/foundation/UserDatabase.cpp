/*
 * Finds home folders through the reentrant passwd calls. Both home() overloads wrap their call in
 * a lambda with the same signature, and lookUp() supplies the buffer and retries with a larger one
 * when needed.
 */
#include "platform/foundation/UserDatabase.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace platform::foundation {
namespace {

template <typename Lookup>
std::optional<std::filesystem::path> lookUp(Lookup lookup) {
    const long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(hint > 0 ? static_cast<size_t>(hint) : 16384);
    for (;;) {
        passwd entry{};
        passwd* found = nullptr;
        const int status = lookup(&entry, buffer.data(), buffer.size(), &found);
        // ERANGE means the buffer was too small. It doubles from 16384, when the system gives no
        // hint, up to 1048576 bytes; after that the lookup gives no value.
        if (status == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (status != 0 || !found || !found->pw_dir || found->pw_dir[0] == '\0') return std::nullopt;
        // pw_dir points into `buffer`, so the path must copy it before returning.
        return std::filesystem::path(found->pw_dir);
    }
}

}  // namespace

std::optional<std::filesystem::path> UserDatabase::home() {
    const uid_t uid = ::getuid();
    return lookUp([uid](passwd* entry, char* buffer, size_t size, passwd** found) {
        return ::getpwuid_r(uid, entry, buffer, size, found);
    });
}

std::optional<std::filesystem::path> UserDatabase::home(std::string_view userName) {
    const std::string name(userName);
    if (name.empty()) return std::nullopt;
    return lookUp([&name](passwd* entry, char* buffer, size_t size, passwd** found) {
        return ::getpwnam_r(name.c_str(), entry, buffer, size, found);
    });
}

}  // namespace platform::foundation
