#include "platform/foundation/ProcessStart.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace platform::foundation {

namespace {

// The boot time in whole seconds since 1970 ("btime" of /proc/stat).
std::optional<long long> bootSeconds() {
    std::ifstream stat("/proc/stat");
    std::string key;
    long long value = 0;
    while (stat >> key) {
        if (key == "btime" && stat >> value) return value;
        stat.ignore(1 << 20, '\n');
    }
    return std::nullopt;
}

// The process's start in clock ticks after boot: the 22nd field of /proc/self/stat, counted
// after the command name's closing parenthesis (the name itself may hold spaces).
std::optional<unsigned long long> startTicks() {
    std::ifstream file("/proc/self/stat");
    const std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    for (int index = 3; fields >> field; ++index)  // the state is field 3
        if (index == 22) {
            try {
                return std::stoull(field);
            } catch (const std::exception&) {
                return std::nullopt;
            }
        }
    return std::nullopt;
}

}  // namespace

std::optional<Date> ProcessStart::time() {
    const auto boot = bootSeconds();
    const auto ticks = startTicks();
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    if (!boot || !ticks || perSecond <= 0) return std::nullopt;
    return Date::fromUnixSeconds(static_cast<double>(*boot) +
                                 static_cast<double>(*ticks / static_cast<unsigned long long>(perSecond)));
}

}  // namespace platform::foundation
