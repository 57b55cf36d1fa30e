/*
 * Starts a separate D-Bus session daemon whose configuration and socket live in a temporary
 * folder, and ends it in the destructor. The daemon forks away from the process launched here, so
 * its address and pid are taken from that process's output, and its end is watched through signals
 * and /proc instead of a wait on a child.
 */
#include "support/PrivateBus.h"

#include <signal.h>

#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/foundation/ChildProcess.h"
#include "platform/foundation/Environment.h"

namespace mirelo::testing {

using platform::foundation::ChildProcess;

namespace {

// Whether the process has ended; one nobody reaps (the daemon forked away from us) counts
// as ended once it is a zombie.
bool ended(pid_t pid) {
    // Signal 0 delivers nothing and only checks that the pid can be signalled.
    if (::kill(pid, 0) != 0) return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The process name stands in parentheses and may itself hold spaces or a parenthesis, so the
    // search runs from the end. In "4242 (dbus-daemon) Z 1" the state letter is two places after
    // the last one.
    const auto close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

}  // namespace

PrivateBus::PrivateBus() {
    const auto config = dir_ / "bus.conf";
    {
        // The inner block closes the stream, so the whole configuration is on disk before the
        // daemon reads it.
        std::ofstream out(config);
        out << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig>\n"
               "  <type>session</type>\n"
               "  <listen>unix:dir="
            << dir_.path().string()
            << "</listen>\n"
               "  <auth>EXTERNAL</auth>\n"
               "  <policy context=\"default\">\n"
               "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
               "    <allow eavesdrop=\"true\"/>\n"
               "    <allow own=\"*\"/>\n"
               "  </policy>\n"
               "</busconfig>\n";
    }
    // With --fork the started process prints the address and the daemon's pid, then exits.
    std::promise<ChildProcess::Outcome> finished;
    // The launch reports its outcome through a callback; the future turns that into a wait with a
    // limit.
    auto outcome = finished.get_future();
    ChildProcess::launch({"/usr/bin/dbus-daemon",
                          {"--config-file=" + config.string(), "--fork", "--print-address=1", "--print-pid=1"},
                          std::nullopt,
                          platform::foundation::Environment::process().all(),
                          std::nullopt},
                         [&finished](ChildProcess::Outcome result) { finished.set_value(std::move(result)); });
    if (outcome.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
        throw std::runtime_error("dbus-daemon did not start within 10 s");
    const auto result = outcome.get();
    std::istringstream lines(result.standardOutput);
    std::string pid;
    // The address is read first and the pid second, one line each.
    std::getline(lines, address_);
    std::getline(lines, pid);
    if (result.terminationStatus != 0 || address_.empty() || pid.empty())
        throw std::runtime_error("dbus-daemon did not start: " + result.standardOutput + result.standardError);
    pid_ = static_cast<pid_t>(std::stol(pid));
}

PrivateBus::~PrivateBus() {
    // kill() takes zero or a negative number as a group of processes, so such a pid must not reach
    // it.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    // The daemon is not our child (it forked away): wait until it has gone.
    for (int i = 0; i < 500 && !ended(pid_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

}  // namespace mirelo::testing
