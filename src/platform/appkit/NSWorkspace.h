#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/appkit/NSRunningApplication.h"

namespace platform::appkit {

// The running applications and the frontmost one. Stateless: each call reads /proc and the
// X display afresh. Without an X display (DISPLAY unset or unreachable) there is no
// frontmost application; this is not an error. Callable from any thread.
class NSWorkspace {
public:
    // The current user's processes in process-id order, each named by the basename of
    // /proc/<pid>/exe; processes whose executable cannot be read are left out.
    static std::vector<NSRunningApplication> runningApplications();
    // The application owning the active window (_NET_ACTIVE_WINDOW, its _NET_WM_PID); its
    // name is the window's WM_CLASS class, else the binary name. No value without a
    // display, an active window or its process id.
    static std::optional<NSRunningApplication> frontmostApplication();
    // The application of one process (identifier and binary name), or no value when its
    // executable cannot be read.
    static std::optional<NSRunningApplication> application(int processIdentifier);
    // The program file a process runs (its /proc/<pid>/exe, without the " (deleted)" mark of
    // a replaced file), or no value when it cannot be read.
    static std::optional<std::filesystem::path> executableURL(int processIdentifier);
    // The process that started a process (the parent in /proc/<pid>/stat), or no value when
    // it cannot be read or there is none (the first process, the kernel's own).
    static std::optional<int> parentProcessIdentifier(int processIdentifier);
};

}  // namespace platform::appkit
