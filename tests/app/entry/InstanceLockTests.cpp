/*
 * Runs InstanceLock against real files, users and mounts, and compares each outcome with a small
 * model of when a lock can be had. A case is prepared as root, may then give up root for good, and
 * tries the lock from two objects in one process and from a forked child. Each case runs through
 * PrivateMounts::run, which hands its status and printed text back to the test: 0 means that every
 * check held, 1 that some failed, and 3 that the case could not be set up. A second test makes
 * flock fail through a system-call filter and expects each start to be refused with the reason.
 */
#include "app/entry/InstanceLock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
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

// Serves as both user and group id. Only the number is passed to the kernel, so no account of that
// name is needed.
constexpr uid_t lockCaseNobody = 65534;

enum class LockCaseUser { root, nobody };
enum class LockCaseFolder { plain, readOnly, unreadable };
// The stale and foreign files belong to root whoever the case's user is, while the empty file and
// the pipe belong to that user.
enum class LockCaseFile { missing, empty, stale, foreign, linkToFile, danglingLink, linkToFolder, folder, pipe };

const char* lockCaseName(LockCaseUser user) { return user == LockCaseUser::root ? "root" : "another user"; }
const char* lockCaseName(LockCaseFolder folder) {
    switch (folder) {
        case LockCaseFolder::plain: return "a folder of its own";
        case LockCaseFolder::readOnly: return "a read-only folder";
        case LockCaseFolder::unreadable: return "a folder it may not read";
    }
    return "";
}
const char* lockCaseName(LockCaseFile file) {
    switch (file) {
        case LockCaseFile::missing: return "no lock file";
        case LockCaseFile::empty: return "an empty lock file of its own";
        case LockCaseFile::stale: return "a lock file of root's naming process 1, readable";
        case LockCaseFile::foreign: return "a lock file of root's, private (0600)";
        case LockCaseFile::linkToFile: return "a link to a file";
        case LockCaseFile::danglingLink: return "a link to nothing";
        case LockCaseFile::linkToFolder: return "a link to a folder";
        case LockCaseFile::folder: return "a folder in its place";
        case LockCaseFile::pipe: return "a pipe in its place";
    }
    return "";
}

// What a path is, to tell that a lock attempt left it as it was.
std::string lockCaseSnapshot(const fs::path& path) {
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
bool lockCasePrepare(const fs::path& root, LockCaseUser user, LockCaseFolder folderKind, LockCaseFile fileKind) {
    const fs::path folder = root / "support";
    const fs::path elsewhere = root / "elsewhere";
    fs::create_directories(folder);
    fs::create_directories(elsewhere / "folder");
    { std::ofstream(elsewhere / "target") << "not the lock's\n"; }
    const uid_t owner = user == LockCaseUser::root ? 0 : lockCaseNobody;
    const fs::path file = folder / InstanceLock::fileName;
    // The mode is set after writing because the umask would otherwise take bits from it.
    const auto write = [&](const std::string& text, mode_t mode, uid_t uid) {
        { std::ofstream(file) << text; }
        ::chmod(file.c_str(), mode);
        return ::chown(file.c_str(), uid, uid) == 0;
    };
    bool made = true;
    switch (fileKind) {
        case LockCaseFile::missing: break;
        case LockCaseFile::empty: made = write("", 0600, owner); break;
        // Process 1 always exists, so a start that judged by whether the named process is alive
        // would think this lock held. The model expects it to be taken all the same.
        case LockCaseFile::stale: made = write("1\n/nowhere/instance.socket\n", 0644, 0); break;
        case LockCaseFile::foreign: made = write("1\n", 0600, 0); break;
        case LockCaseFile::linkToFile: fs::create_symlink(elsewhere / "target", file); break;
        case LockCaseFile::danglingLink: fs::create_symlink(elsewhere / "missing", file); break;
        case LockCaseFile::linkToFolder: fs::create_symlink(elsewhere / "folder", file); break;
        case LockCaseFile::folder: fs::create_directory(file); break;
        // Nothing opens the other end, so a start that did a blocking open for reading or for
        // writing alone would hang here.
        case LockCaseFile::pipe: made = ::mkfifo(file.c_str(), 0600) == 0 && ::chown(file.c_str(), owner, owner) == 0; break;
    }
    if (!made) {
        std::cout << "could not make the lock file\n";
        return false;
    }
    switch (folderKind) {
        case LockCaseFolder::plain: made = ::chown(folder.c_str(), owner, owner) == 0; break;
        case LockCaseFolder::readOnly:
            // Two mounts are needed: the call that creates a bind mount ignores the read-only
            // flag, and only the remount applies it.
            if (user == LockCaseUser::root) {
                // Root may write anywhere but on a read-only mount.
                made = ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                       ::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
            } else {
                // The folder stays root's, so 0755 lets the other user open and list it but not
                // create anything in it.
                made = ::chmod(folder.c_str(), 0755) == 0;
            }
            break;
        // Others keep only the execute bit of 0311: they can reach a file inside by its name, but
        // cannot open the folder itself.
        case LockCaseFolder::unreadable: made = ::chmod(folder.c_str(), 0311) == 0; break;
    }
    if (!made) {
        std::cout << "could not make the folder: " << std::strerror(errno) << "\n";
        return false;
    }
    // Groups go first, since after the change of user the process may no longer alter them.
    // Setting the real, effective and saved ids together leaves no way back to root.
    if (user == LockCaseUser::nobody &&
        (::setgroups(0, nullptr) != 0 || ::setresgid(lockCaseNobody, lockCaseNobody, lockCaseNobody) != 0 ||
         ::setresuid(lockCaseNobody, lockCaseNobody, lockCaseNobody) != 0)) {
        std::cout << "could not become another user: " << std::strerror(errno) << "\n";
        return false;
    }
    return true;
}

// Whether a start can lock anything at all in this case.
bool lockCaseCanBeHad(LockCaseUser user, LockCaseFolder folder, LockCaseFile file) {
    const bool asRoot = user == LockCaseUser::root;
    const bool folderLockable = asRoot || folder != LockCaseFolder::unreadable;
    bool fileOpenable = false;
    switch (file) {
        case LockCaseFile::missing: fileOpenable = folder == LockCaseFolder::plain; break;
        case LockCaseFile::empty:
        case LockCaseFile::stale: fileOpenable = true; break;
        case LockCaseFile::foreign: fileOpenable = asRoot; break;
        default: fileOpenable = false; break;
    }
    return folderLockable || fileOpenable;
}

// Another process's attempt on the same lock: 0 taken, 1 held elsewhere, 2 unavailable.
int lockCaseAttemptElsewhere(const fs::path& file) {
    // The child gets a copy of any buffered output, which could otherwise be printed twice.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        // A separate object in a separate process, so it competes with the parent's lock as a
        // second start of the program would. The child leaves through _exit, which skips the exit
        // handlers and the test framework it inherited.
        InstanceLock lock(file);
        const auto attempt = lock.tryTake();
        ::_exit(attempt == InstanceLock::Attempt::taken ? 0 : attempt == InstanceLock::Attempt::heldElsewhere ? 1 : 2);
    }
    int status = 0;
    // A signal can interrupt the wait, which is then simply repeated.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal gives -1, which matches none of the expected answers.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The checks of one case, as its user, in a process of its own; what failed is printed.
int lockCase(const fs::path& root, LockCaseUser user, LockCaseFolder folderKind, LockCaseFile fileKind) {
    if (!lockCasePrepare(root, user, folderKind, fileKind)) return 3;
    const fs::path file = root / "support" / InstanceLock::fileName;
    // Taken after the change of user and before the first attempt, so the later snapshots are made
    // with the same rights and any difference comes from the attempts.
    const std::string before = lockCaseSnapshot(file);
    const std::string targetBefore = lockCaseSnapshot(root / "elsewhere" / "target");
    int failures = 0;
    // Records a failure and carries on, so one run prints everything that is wrong with the case.
    const auto check = [&](bool holds, const std::string& what) {
        if (holds) return;
        std::cout << what << "\n";
        ++failures;
    };

    const bool had = lockCaseCanBeHad(user, folderKind, fileKind);
    // Held by pointer so that it can be released partway through while second is still alive.
    auto first = std::make_unique<InstanceLock>(file);
    const auto attempt = first->tryTake();
    check(attempt == (had ? InstanceLock::Attempt::taken : InstanceLock::Attempt::unavailable),
          "first start: " + std::to_string(int(attempt)) + " (" + first->problem() + first->shortfall() + ")");
    if (attempt == InstanceLock::Attempt::unavailable) check(!first->problem().empty(), "no reason given");
    // The lock has to exclude another object in its own process too. One owned by the process as a
    // whole, as POSIX record locks are, would let this attempt through.
    InstanceLock second(file);
    const auto secondAttempt = second.tryTake();
    check(secondAttempt == (had ? InstanceLock::Attempt::heldElsewhere : InstanceLock::Attempt::unavailable),
          "a second start in the same process: " + std::to_string(int(secondAttempt)));
    check(lockCaseAttemptElsewhere(file) == (had ? 1 : 2), "a start in another process was not kept out");
    if (had) {
        // Asked wherever a lock was had, including cases where the lock file is a link or may not
        // be written, so the name cannot come from that file alone.
        check(second.holder().pid == ::getpid(), "the holder is not named");
        // Its own file names it; anything else stays as it was: a link is never followed,
        // nobody else's file written.
        const bool ownFile = fileKind == LockCaseFile::empty ||
                             (user == LockCaseUser::root && (fileKind == LockCaseFile::stale || fileKind == LockCaseFile::foreign));
        // The two kinds of read-only folder differ here. Root's is a read-only mount, which also
        // stops writes to files already inside; the other user's is a matter of folder
        // permissions, which stop new names but not writing to a file it owns.
        const bool writable = user == LockCaseUser::nobody || folderKind != LockCaseFolder::readOnly;
        // A missing file can be created only in the plain folder. In a read-only one the lock is
        // still expected, but no file to go with it.
        const bool written = fileKind == LockCaseFile::missing ? folderKind == LockCaseFolder::plain : ownFile && writable;
        if (written) {
            std::ifstream in(file);
            std::string line;
            std::getline(in, line);
            // The first line of the file is the holder's process id in decimal.
            check(line == std::to_string(::getpid()), "its own lock file does not name it: " + line);
        } else if (fileKind != LockCaseFile::missing) {
            check(lockCaseSnapshot(file) == before, "the lock file changed: " + before + " became " + lockCaseSnapshot(file));
        }
        // Once it lets go, the next start takes it.
        first.reset();
        // second still exists at this point, so the child's success also shows that a refused
        // attempt keeps nothing locked.
        check(lockCaseAttemptElsewhere(file) == 0, "the lock was not let go");
    }
    check(lockCaseSnapshot(root / "elsewhere" / "target") == targetBefore, "the link's target was written");
    // Opening a dangling link with permission to create would make its target, which is what this
    // would catch.
    check(!fs::exists(root / "elsewhere" / "missing"), "the dangling link's target was made");
    return failures == 0 ? 0 : 1;
}

// Every way the lock file can be, in every kind of folder, for the folder's owner and another
// user: where any lock can be had, one start holds it and every other, in the same process or
// another, is kept out until it lets go, and the holder is named; a link is never followed,
// nobody else's file is written; where none can be had, every start says so.
TEST(InstanceLock, EveryStartIsKeptOutWhereverALockCanBeHad) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to make files of another user";
    // This folder and each case's root are opened to everyone, because the other user has to pass
    // through both to reach the support folder.
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    int index = 0;
    for (const LockCaseUser user : {LockCaseUser::root, LockCaseUser::nobody})
        for (const LockCaseFolder folder : {LockCaseFolder::plain, LockCaseFolder::readOnly, LockCaseFolder::unreadable})
            for (const LockCaseFile file : {LockCaseFile::missing, LockCaseFile::empty, LockCaseFile::stale, LockCaseFile::foreign,
                                        LockCaseFile::linkToFile, LockCaseFile::danglingLink, LockCaseFile::linkToFolder,
                                        LockCaseFile::folder, LockCaseFile::pipe}) {
                // This leaves 45 of the 54 combinations.
                if (user == LockCaseUser::root && folder == LockCaseFolder::unreadable) continue;  // root reads any
                const fs::path root = dir / std::to_string(++index);
                fs::create_directories(root);
                ::chmod(root.c_str(), 0755);
                // Giving up root cannot be undone, so each case needs a process of its own;
                // otherwise the next one could not be prepared.
                const auto outcome =
                    PrivateMounts::run([&] { return lockCase(root, user, folder, file); });
                ASSERT_TRUE(outcome.ran) << outcome.refusal;
                EXPECT_EQ(outcome.status, 0) << lockCaseName(user) << ", " << lockCaseName(folder) << ", " << lockCaseName(file)
                                             << ":\n" << outcome.output;
            }
}

// From here on this process's flock(2) fails as on a file system without locks (ENOLCK).
bool lockCaseWithoutLocks() {
    // The architecture is checked first because system call numbers mean something only within
    // one. On x86-64 the first jump skips the early allow; any other architecture is let through.
    // Then the call number is loaded: flock falls through to the ENOLCK answer, and every other
    // number jumps over it to the final allow.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_flock, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOLCK & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    // Without privileges the kernel accepts a filter only once no-new-privs is set, hence the
    // order. An installed filter cannot be removed and is inherited by children, so this may be
    // called only in a process made for the case.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// On a file system without locks nothing can be locked, whatever the file: every start says
// so (with the reason), none holds anything, and nothing there is changed.
TEST(InstanceLock, NothingIsTakenWhereTheFileSystemHasNoLocks) {
#if !defined(__x86_64__)
    GTEST_SKIP() << "the stand-in for such a file system filters x86-64 system calls";
#endif
    TempDir dir;
    int index = 0;
    for (const LockCaseFile file : {LockCaseFile::missing, LockCaseFile::empty, LockCaseFile::linkToFile,
                                    LockCaseFile::folder}) {
        const fs::path root = dir / std::to_string(++index);
        fs::create_directories(root);
        const auto outcome = PrivateMounts::run([&] {
            if (!lockCasePrepare(root, LockCaseUser::root, LockCaseFolder::plain, file)) return 3;
            if (!lockCaseWithoutLocks()) {
                std::cout << "no system-call filter: " << std::strerror(errno) << "\n";
                return 3;
            }
            const fs::path lockFile = root / "support" / InstanceLock::fileName;
            const std::string before = lockCaseSnapshot(lockFile);
            int failures = 0;
            // Each lock is destroyed before the next start, so the second attempt meets whatever
            // the first one left behind.
            for (int start = 0; start < 2; ++start) {
                InstanceLock lock(lockFile);
                if (lock.tryTake() != InstanceLock::Attempt::unavailable || lock.held()) {
                    std::cout << "start " << start << " took a lock\n";
                    ++failures;
                }
                // The system's own text for ENOLCK has to appear in the reason, so a general
                // message would not pass.
                if (lock.problem().find(std::strerror(ENOLCK)) == std::string::npos) {
                    std::cout << "the reason is not given: " << lock.problem() << "\n";
                    ++failures;
                }
            }
            // Only a file that was there beforehand is compared; for the missing case nothing is
            // checked about what a start leaves.
            if (file != LockCaseFile::missing && lockCaseSnapshot(lockFile) != before) {
                std::cout << "the lock file changed\n";
                ++failures;
            }
            return failures == 0 ? 0 : 1;
        });
        ASSERT_TRUE(outcome.ran) << outcome.refusal;
        EXPECT_EQ(outcome.status, 0) << lockCaseName(file) << ":\n" << outcome.output;
    }
}

}  // namespace
}  // namespace mirelo
