#pragma once

#include <functional>
#include <string>

namespace mirelo::testing {

// Where a test needs a file system of its own (a small one that fills up, a read-only one), it
// mounts it in a child process with a mount namespace of its own, so nothing of it is seen by
// the machine or the other tests.
//
// A process that may mount (root with CAP_SYS_ADMIN) gets a plain mount namespace. Any other
// gets it inside a user namespace of its own, which needs no privilege where the kernel allows
// unprivileged user namespaces (Debian's default); `Privilege::dropped` takes that path even for
// root, so it is tested where CI runs as root.
class PrivateMounts {
public:
    enum class Privilege {
        asGiven,  // mount directly where the process may
        dropped,  // give up the right to mount first, so only a user namespace can help
    };

    struct Outcome {
        bool ran = false;        // the child had its namespace and ran the body
        int status = -1;         // the body's exit status when it ran
        std::string output;      // what the child wrote to standard output and error
        std::string refusal;     // why no namespace could be made, when it did not run
        bool userNamespace = false;  // the namespace was made inside a user namespace
    };

    // Runs `body` in a forked child inside a private mount namespace (its mounts propagate
    // nowhere) and waits for it; `body`'s return value is the child's exit status. Standard
    // output and error of the child are collected into the outcome. The child ends with
    // `_exit`, so nothing of the parent's state is torn down twice.
    static Outcome run(const std::function<int()>& body, Privilege privilege = Privilege::asGiven);

    // Mounts a tmpfs of `bytes` at `folder` (which must exist); for use inside `run`'s body.
    // Throws std::system_error when the kernel refuses.
    static void mountSmallDisk(const std::string& folder, unsigned long bytes);

    // Whether a test that cannot get a namespace may skip: never under CI (`CI` set), where a
    // skipped test would check nothing unseen.
    static bool maySkip();
};

}  // namespace mirelo::testing
