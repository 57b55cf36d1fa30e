#include "support/PrivateMachine.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "support/SystemLogSink.h"

extern char** environ;

namespace mirelo::testing {
namespace {

std::filesystem::path& folder() {
    static std::filesystem::path path;
    return path;
}

void removeFolder() {
    std::error_code ignored;
    if (!folder().empty()) std::filesystem::remove_all(folder(), ignored);
}

// Only the process that made the folder removes it: children forked by a test (and exiting
// through atexit handlers) must not take it from under their parent.
pid_t& owner() {
    static pid_t pid = 0;
    return pid;
}

void removeFolderInOwner() {
    if (::getpid() == owner()) removeFolder();
}

void set(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }

// The home, its XDG folders and the runtime folder below <root>, named in the environment.
void makeHome(const std::filesystem::path& root) {
    const auto make = [&](const char* sub) {
        const auto path = root / sub;
        std::filesystem::create_directories(path);
        return path.string();
    };
    set("HOME", make("home"));
    set("XDG_CONFIG_HOME", make("home/.config"));
    set("XDG_DATA_HOME", make("home/.local/share"));
    set("XDG_STATE_HOME", make("home/.local/state"));
    set("XDG_CACHE_HOME", make("home/.cache"));
    const auto runtime = make("run");
    ::chmod(runtime.c_str(), 0700);
    set("XDG_RUNTIME_DIR", runtime);
}

// The folder of the current test's home (below the process's folder), empty before the first.
std::filesystem::path& testFolder() {
    static std::filesystem::path path;
    return path;
}

}  // namespace

void PrivateMachine::install() {
    if (!folder().empty()) return;
    SystemLogSink::install();
    std::string pattern = (std::filesystem::temp_directory_path() / "mirelo-machine-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("PrivateMachine: mkdtemp failed");
    folder() = std::filesystem::canonical(pattern);
    owner() = ::getpid();
    std::atexit(removeFolderInOwner);

    makeHome(folder());

    // No display unless a test starts one (Qt tests run on the offscreen platform).
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    // Addresses that lead nowhere: unset, the bus library would try to launch a bus and the
    // sound library to spawn a daemon.
    set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (folder() / "no-session-bus").string());
    set("PULSE_SERVER", "unix:" + (folder() / "no-sound-server").string());
    ::unsetenv("PULSE_COOKIE");

    std::vector<std::string> ours;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        if (text.rfind("MIRELO_", 0) == 0) ours.emplace_back(text.substr(0, text.find('=')));
    }
    for (const auto& name : ours) ::unsetenv(name.c_str());
}

void PrivateMachine::renewHome() {
    if (folder().empty()) return;
    std::error_code ignored;
    if (!testFolder().empty()) std::filesystem::remove_all(testFolder(), ignored);
    static unsigned long count = 0;
    testFolder() = folder() / "tests" / std::to_string(++count);
    makeHome(testFolder());
}

const std::filesystem::path& PrivateMachine::root() { return folder(); }

}  // namespace mirelo::testing
