#include "app/entry/InstanceLock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/PrivateMounts.h"
#include "support/TempDir.h"

namespace mirelo {
namespace {

namespace fs = std::filesystem;
using testing::PrivateMounts;
using testing::TempDir;

constexpr uid_t lockNobody = 65534;

enum class LockUser { root, nobody };
enum class LockFolder { plain, readOnly, unreadable };
enum class LockFile { missing, empty, stale, foreign, linkToFile, danglingLink, linkToFolder, folder, pipe };

const char* lockName(LockUser user) { return user == LockUser::root ? "root" : "another user"; }
const char* lockName(LockFolder folder) {
    switch (folder) {
        case LockFolder::plain: return "a folder of its own";
        case LockFolder::readOnly: return "a read-only folder";
        case LockFolder::unreadable: return "a folder it may not read";
    }
    return "";
}
const char* lockName(LockFile file) {
    switch (file) {
        case LockFile::missing: return "no lock file";
        case LockFile::empty: return "an empty lock file of its own";
        case LockFile::stale: return "a lock file of root's naming process 1, readable";
        case LockFile::foreign: return "a lock file of root's, private (0600)";
        case LockFile::linkToFile: return "a link to a file";
        case LockFile::danglingLink: return "a link to nothing";
        case LockFile::linkToFolder: return "a link to a folder";
        case LockFile::folder: return "a folder in its place";
        case LockFile::pipe: return "a pipe in its place";
    }
    return "";
}

// What a path is, to tell that a lock attempt left it as it was.
std::string lockSnapshot(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return "absent";
    std::ostringstream text;
    text << std::oct << info.st_mode << std::dec << " uid " << info.st_uid;
    if (S_ISLNK(info.st_mode)) text << " -> " << fs::read_symlink(path).string();
    if (S_ISREG(info.st_mode)) {
        std::ifstream in(path);
        text << " \"" << std::string((std::istreambuf_iterator<char>(in)), {}) << "\"";
    }
    return text.str();
}

// Sets the case up as root, then becomes the user. Returns false (and says why) when it cannot.
bool lockPrepare(const fs::path& root, LockUser user, LockFolder folderKind, LockFile fileKind) {
    const fs::path folder = root / "support";
    const fs::path elsewhere = root / "elsewhere";
    fs::create_directories(folder);
    fs::create_directories(elsewhere / "folder");
    { std::ofstream(elsewhere / "target") << "not the lock's\n"; }
    const uid_t owner = user == LockUser::root ? 0 : lockNobody;
    const fs::path file = folder / InstanceLock::fileName;
    const auto write = [&](const std::string& text, mode_t mode, uid_t uid) {
        { std::ofstream(file) << text; }
        ::chmod(file.c_str(), mode);
        return ::chown(file.c_str(), uid, uid) == 0;
    };
    bool made = true;
    switch (fileKind) {
        case LockFile::missing: break;
        case LockFile::empty: made = write("", 0600, owner); break;
        case LockFile::stale: made = write("1\n/nowhere/instance.socket\n", 0644, 0); break;
        case LockFile::foreign: made = write("1\n", 0600, 0); break;
        case LockFile::linkToFile: fs::create_symlink(elsewhere / "target", file); break;
        case LockFile::danglingLink: fs::create_symlink(elsewhere / "missing", file); break;
        case LockFile::linkToFolder: fs::create_symlink(elsewhere / "folder", file); break;
        case LockFile::folder: fs::create_directory(file); break;
        case LockFile::pipe: made = ::mkfifo(file.c_str(), 0600) == 0 && ::chown(file.c_str(), owner, owner) == 0; break;
    }
    if (!made) {
        std::cout << "could not make the lock file\n";
        return false;
    }
    switch (folderKind) {
        case LockFolder::plain: made = ::chown(folder.c_str(), owner, owner) == 0; break;
        case LockFolder::readOnly:
            if (user == LockUser::root) {
                // Root may write anywhere but on a read-only mount.
                made = ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                       ::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
            } else {
                made = ::chmod(folder.c_str(), 0755) == 0;
            }
            break;
        case LockFolder::unreadable: made = ::chmod(folder.c_str(), 0311) == 0; break;
    }
    if (!made) {
        std::cout << "could not make the folder: " << std::strerror(errno) << "\n";
        return false;
    }
    if (user == LockUser::nobody &&
        (::setgroups(0, nullptr) != 0 || ::setresgid(lockNobody, lockNobody, lockNobody) != 0 ||
         ::setresuid(lockNobody, lockNobody, lockNobody) != 0)) {
        std::cout << "could not become another user: " << std::strerror(errno) << "\n";
        return false;
    }
    return true;
}

// Whether a start can lock anything at all in this case.
bool lockExpectedToBeHad(LockUser user, LockFolder folder, LockFile file) {
    const bool asRoot = user == LockUser::root;
    const bool folderLockable = asRoot || folder != LockFolder::unreadable;
    bool fileOpenable = false;
    switch (file) {
        case LockFile::missing: fileOpenable = folder == LockFolder::plain; break;
        case LockFile::empty:
        case LockFile::stale: fileOpenable = true; break;
        case LockFile::foreign: fileOpenable = asRoot; break;
        default: fileOpenable = false; break;
    }
    return folderLockable || fileOpenable;
}

// Another process's attempt on the same lock: 0 taken, 1 held elsewhere, 2 unavailable.
int lockAttemptElsewhere(const fs::path& file) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        InstanceLock lock(file);
        const auto attempt = lock.tryTake();
        ::_exit(attempt == InstanceLock::Attempt::taken ? 0 : attempt == InstanceLock::Attempt::heldElsewhere ? 1 : 2);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The checks of one case, as its user, in a process of its own; what failed is printed.
int lockCase(const fs::path& root, LockUser user, LockFolder folderKind, LockFile fileKind) {
    if (!lockPrepare(root, user, folderKind, fileKind)) return 3;
    const fs::path file = root / "support" / InstanceLock::fileName;
    const std::string before = lockSnapshot(file);
    const std::string targetBefore = lockSnapshot(root / "elsewhere" / "target");
    int failures = 0;
    const auto check = [&](bool holds, const std::string& what) {
        if (holds) return;
        std::cout << what << "\n";
        ++failures;
    };

    const bool had = lockExpectedToBeHad(user, folderKind, fileKind);
    auto first = std::make_unique<InstanceLock>(file);
    const auto attempt = first->tryTake();
    check(attempt == (had ? InstanceLock::Attempt::taken : InstanceLock::Attempt::unavailable),
          "first start: " + std::to_string(int(attempt)) + " (" + first->problem() + first->shortfall() + ")");
    if (attempt == InstanceLock::Attempt::unavailable) check(!first->problem().empty(), "no reason given");
    InstanceLock second(file);
    const auto secondAttempt = second.tryTake();
    check(secondAttempt == (had ? InstanceLock::Attempt::heldElsewhere : InstanceLock::Attempt::unavailable),
          "a second start in the same process: " + std::to_string(int(secondAttempt)));
    check(lockAttemptElsewhere(file) == (had ? 1 : 2), "a start in another process was not kept out");
    if (had) {
        check(second.holder().pid == ::getpid(), "the holder is not named");
        // Its own file names it; anything else stays as it was: a link is never followed,
        // nobody else's file written.
        const bool ownFile = fileKind == LockFile::empty ||
                             (user == LockUser::root && (fileKind == LockFile::stale || fileKind == LockFile::foreign));
        const bool writable = user == LockUser::nobody || folderKind != LockFolder::readOnly;
        const bool written = fileKind == LockFile::missing ? folderKind == LockFolder::plain : ownFile && writable;
        if (written) {
            std::ifstream in(file);
            std::string line;
            std::getline(in, line);
            check(line == std::to_string(::getpid()), "its own lock file does not name it: " + line);
        } else if (fileKind != LockFile::missing) {
            check(lockSnapshot(file) == before, "the lock file changed: " + before + " became " + lockSnapshot(file));
        }
        // Once it lets go, the next start takes it.
        first.reset();
        check(lockAttemptElsewhere(file) == 0, "the lock was not let go");
    }
    check(lockSnapshot(root / "elsewhere" / "target") == targetBefore, "the link's target was written");
    check(!fs::exists(root / "elsewhere" / "missing"), "the dangling link's target was made");
    return failures == 0 ? 0 : 1;
}

// Every way the lock file can be, in every kind of folder, for the folder's owner and another
// user: where any lock can be had, one start holds it and every other, in the same process or
// another, is kept out until it lets go, and the holder is named; a link is never followed,
// nobody else's file is written; where none can be had, every start says so.
TEST(InstanceLock, EveryStartIsKeptOutWhereverALockCanBeHad) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to make files of another user";
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    int index = 0;
    for (const LockUser user : {LockUser::root, LockUser::nobody})
        for (const LockFolder folder : {LockFolder::plain, LockFolder::readOnly, LockFolder::unreadable})
            for (const LockFile file : {LockFile::missing, LockFile::empty, LockFile::stale, LockFile::foreign,
                                        LockFile::linkToFile, LockFile::danglingLink, LockFile::linkToFolder,
                                        LockFile::folder, LockFile::pipe}) {
                if (user == LockUser::root && folder == LockFolder::unreadable) continue;  // root reads any
                const fs::path root = dir / std::to_string(++index);
                fs::create_directories(root);
                ::chmod(root.c_str(), 0755);
                const auto outcome =
                    PrivateMounts::run([&] { return lockCase(root, user, folder, file); });
                ASSERT_TRUE(outcome.ran) << outcome.refusal;
                EXPECT_EQ(outcome.status, 0) << lockName(user) << ", " << lockName(folder) << ", " << lockName(file)
                                             << ":\n" << outcome.output;
            }
}

}  // namespace
}  // namespace mirelo
