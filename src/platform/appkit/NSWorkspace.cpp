/*
 * Reads process facts from /proc and joins them with what the X server says about the active
 * window. The executable link is the base: application() derives both identifier and name from it,
 * and the listing and the frontmost lookup go through application(). Processes can end between any
 * two reads, so a failed read yields no value or a skipped entry instead of an error.
 */
#include "platform/appkit/NSWorkspace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "platform/appkit/BundleIdentifier.h"
#include "platform/appkit/detail/X11Display.h"

namespace platform::appkit {

namespace {

// Accepts a name only if the whole of it is a positive decimal number that fits an int, which
// picks the process directories out of /proc: "4120" gives 4120, while "self", "12a" and "0" give
// no value.
std::optional<int> processNumber(const std::string& name) {
    int value = 0;
    const auto* end = name.data() + name.size();
    auto [ptr, ec] = std::from_chars(name.data(), end, value);
    if (ec != std::errc() || ptr != end || value <= 0) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::filesystem::path> NSWorkspace::executableURL(int processIdentifier) {
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/" + std::to_string(processIdentifier) + "/exe", error).string();
    if (error || exe.empty()) return std::nullopt;
    // A replaced executable reads as "<path> (deleted)".
    if (const auto cut = exe.rfind(" (deleted)"); cut != std::string::npos && cut + 10 == exe.size()) exe.erase(cut);
    return std::filesystem::path(exe);
}

std::optional<int> NSWorkspace::parentProcessIdentifier(int processIdentifier) {
    std::ifstream file("/proc/" + std::to_string(processIdentifier) + "/stat");
    std::string line;
    if (!file || !std::getline(file, line)) return std::nullopt;
    // "<pid> (<name>) <state> <ppid> ...": the name may hold spaces and parentheses, so the
    // fields are counted from the last closing parenthesis.
    const auto close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    // For "42 (a) b) S 7 ..." this leaves " S 7 ...", so the state reads as "S" and the parent as
    // 7. A parent of 0 means there is none.
    std::istringstream fields(line.substr(close + 1));
    std::string state;
    int parent = 0;
    if (!(fields >> state >> parent) || parent <= 0) return std::nullopt;
    return parent;
}

std::optional<NSRunningApplication> NSWorkspace::application(int processIdentifier) {
    const auto exe = executableURL(processIdentifier);
    if (!exe) return std::nullopt;
    const std::string binary = exe->filename().string();
    if (binary.empty()) return std::nullopt;
    NSRunningApplication app;
    app.processIdentifier = processIdentifier;
    app.bundleIdentifier = bundleIdentifier(binary);
    app.localizedName = binary;
    return app;
}

std::vector<NSRunningApplication> NSWorkspace::runningApplications() {
    std::vector<NSRunningApplication> apps;
    std::error_code error;
    const uid_t me = ::getuid();
    // The error_code overloads keep the walk itself from throwing; if it fails midway, the entries
    // found so far are returned.
    for (std::filesystem::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
        const auto pid = processNumber(it->path().filename().string());
        if (!pid) continue;
        struct stat info {};
        if (::stat(it->path().c_str(), &info) != 0 || info.st_uid != me) continue;
        if (auto app = application(*pid)) apps.push_back(std::move(*app));
    }
    std::sort(apps.begin(), apps.end(),
              [](const auto& a, const auto& b) { return a.processIdentifier < b.processIdentifier; });
    return apps;
}

std::optional<NSRunningApplication> NSWorkspace::frontmostApplication() {
    auto display = detail::X11Display::open();
    if (!display) return std::nullopt;
    const auto window = display->activeWindow();
    if (!window) return std::nullopt;
    const auto pid = display->processIdentifier(*window);
    if (!pid) return std::nullopt;
    auto app = application(*pid);
    // The executable may be unreadable, for instance when another user owns the process; it is
    // then reported by its id, without a bundle identifier.
    if (!app) {
        app = NSRunningApplication{};
        app->processIdentifier = *pid;
    }
    if (auto className = display->className(*window)) app->localizedName = *className;
    return app;
}

}  // namespace platform::appkit
