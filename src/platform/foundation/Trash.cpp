#include "platform/foundation/Trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/TrashError.h"
#include "platform/foundation/Url.h"

namespace platform::foundation {

namespace fs = std::filesystem;

namespace {

std::string reason(int error) { return std::strerror(error); }

bool deviceOf(const fs::path& path, dev_t& device) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    device = info.st_dev;
    return true;
}

// The top folder of the mount holding `folder`: the last ancestor on the same device.
fs::path mountTop(const fs::path& folder, dev_t device) {
    fs::path top = folder;
    while (top.has_relative_path()) {
        const fs::path parent = top.parent_path();
        dev_t parentDevice = 0;
        if (!deviceOf(parent, parentDevice) || parentDevice != device) break;
        top = parent;
    }
    return top;
}

// Makes the trash's "files" and "info" folders, private to the user.
bool prepare(const fs::path& trash) {
    for (const fs::path& folder : {trash, trash / "files", trash / "info"}) {
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
        struct stat info {};
        if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    }
    return true;
}

// The trash serving a mount other than the home trash's, made when missing; empty when none
// can be used. An administrator's shared ".Trash" counts only when it is a real, sticky folder.
fs::path topTrash(const fs::path& top) {
    const std::string uid = std::to_string(::getuid());
    const fs::path shared = top / ".Trash";
    struct stat info {};
    if (::lstat(shared.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) &&
        prepare(shared / uid))
        return shared / uid;
    const fs::path own = top / (".Trash-" + uid);
    if (::lstat(own.c_str(), &info) == 0 && (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid())) return {};
    if (prepare(own)) return own;
    return {};
}

// "name", "name.2", "name.3" … keeping the extension of a file last: "a.m4a", "a.2.m4a".
std::string candidate(const fs::path& name, int number, bool isFolder) {
    if (number == 1) return name.string();
    if (isFolder || name.extension().empty() || name.stem().empty())
        return name.string() + "." + std::to_string(number);
    return name.stem().string() + "." + std::to_string(number) + name.extension().string();
}

}  // namespace

fs::path Trash::homeTrash(const Environment& env) { return Folders::applicationSupport(env) / "Trash"; }

fs::path Trash::trashItem(const fs::path& item, const Environment& env, Date now) {
    fs::path original = fs::absolute(item).lexically_normal();
    if (!original.has_filename() && original.has_relative_path()) original = original.parent_path();
    struct stat itemInfo {};
    if (::lstat(original.c_str(), &itemInfo) != 0) throw TrashError(original, reason(errno));
    if (!original.has_relative_path()) throw TrashError(original, "the root folder cannot be trashed");
    const bool isFolder = S_ISDIR(itemInfo.st_mode);

    // The folder that holds the item decides the file system (the item may be a link).
    dev_t itemDevice = 0;
    if (!deviceOf(original.parent_path(), itemDevice)) throw TrashError(original, reason(errno));

    fs::path trash;
    std::string infoPath = Url::percentEncodePath(original.string());
    const fs::path home = homeTrash(env);
    std::error_code ignored;
    fs::create_directories(home.parent_path(), ignored);
    dev_t homeDevice = 0;
    if (deviceOf(home.parent_path(), homeDevice) && homeDevice == itemDevice) {
        if (!prepare(home)) throw TrashError(original, "the Trash at " + home.string() + " cannot be used");
        trash = home;
    } else {
        const fs::path top = mountTop(original.parent_path(), itemDevice);
        trash = topTrash(top);
        if (trash.empty()) throw TrashError(original, "this volume has no Trash that can be used");
        // A mount's own trash names items relative to the mount, so the volume may move.
        infoPath = Url::percentEncodePath(original.lexically_relative(top).string());
    }
    const std::string inside = original.string() + "/";
    if (trash == original || trash.string().rfind(inside, 0) == 0)
        throw TrashError(original, "the Trash cannot be put into itself");

    const std::string body = "[Trash Info]\nPath=" + infoPath +
                             "\nDeletionDate=" + DateFormatter::format(now, "yyyy-MM-dd'T'HH:mm:ss") + "\n";
    const fs::path name = original.filename();
    for (int number = 1;; ++number) {
        const std::string taken = candidate(name, number, isFolder);
        const fs::path info = trash / "info" / (taken + ".trashinfo");
        const fs::path destination = trash / "files" / taken;
        const int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            throw TrashError(original, reason(errno));
        }
        struct stat existing {};
        if (::lstat(destination.c_str(), &existing) == 0) {
            // A leftover item without its info file: keep it, take the next name.
            ::close(fd);
            ::unlink(info.c_str());
            continue;
        }
        std::size_t written = 0;
        bool failed = false;
        while (written < body.size()) {
            const ssize_t n = ::write(fd, body.data() + written, body.size() - written);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                failed = true;
                break;
            }
            written += static_cast<std::size_t>(n);
        }
        const int writeError = errno;
        if (::close(fd) != 0 && !failed) failed = true;
        if (failed) {
            ::unlink(info.c_str());
            throw TrashError(original, "its trash information could not be written: " + reason(writeError));
        }
        if (::rename(original.c_str(), destination.c_str()) != 0) {
            const int moveError = errno;
            ::unlink(info.c_str());
            throw TrashError(original, reason(moveError));
        }
        return destination;
    }
}

}  // namespace platform::foundation
