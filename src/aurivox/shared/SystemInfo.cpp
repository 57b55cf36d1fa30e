/*
 * Describes the host in one line and measures memory, drawing on text files under /proc and /sys
 * and on sysconf. The file readers pass an optional string upward: a value that cannot be read
 * stays nullopt through the parsing helpers until summary puts a fallback word in its place. Only
 * the files read for summary follow its root argument; processor counts, physical memory and the
 * resident figures describe the running system whatever root is.
 */
#include "aurivox/shared/SystemInfo.h"

#include <unistd.h>

#include <sstream>

#include "aurivox/shared/SystemInfoReporter.h"
#include "aurivox/shared/TaskPort.h"
#include "aurivox/shared/detail/KernelSetting.h"
#include "platform/foundation/ByteCountFormatter.h"
#include "platform/foundation/Text.h"

namespace aurivox {
namespace {

using detail::readKernelSetting;
using platform::foundation::Text;

// Settled by the compiler's target macros, so it names what the program was built for: an i386
// build running on a 64-bit kernel still gives "i386".
constexpr const char* architecture() {
#if defined(__aarch64__)
    return "arm64";
#elif defined(__x86_64__)
    return "x86_64";
#elif defined(__i386__)
    return "i386";
#else
    return "unknown";
#endif
}

// The value of the first "<key> : value" line of a /proc table such as cpuinfo.
std::optional<std::string> tableValue(const std::optional<std::string>& table, std::string_view key) {
    if (!table) return std::nullopt;
    std::istringstream lines(*table);
    for (std::string line; std::getline(lines, line);) {
        const size_t colon = line.find(':');
        // The key must match whole once its padding is trimmed, so "model" does not find "model
        // name". Only the first colon splits the line, which lets a value contain colons of its
        // own.
        if (colon == std::string::npos || Text::trimmed(line.substr(0, colon)) != key) continue;
        std::string value = Text::trimmed(line.substr(colon + 1));
        // An empty value ends the search: later lines with the same key are not tried.
        if (value.empty()) return std::nullopt;
        return value;
    }
    return std::nullopt;
}

// The processor's brand string.
std::optional<std::string> cpuBrand(const std::filesystem::path& root) {
    return tableValue(readKernelSetting(root / "proc/cpuinfo"), "model name");
}

// The machine's model: the device tree names boards, the firmware names PCs and VMs.
std::optional<std::string> machineModel(const std::filesystem::path& root) {
    // The paths have no leading slash because joining an absolute path with operator/ would
    // discard root. A file that is missing or blank lets the next one have its turn.
    for (const char* file : {"sys/firmware/devicetree/base/model", "sys/devices/virtual/dmi/id/product_name"}) {
        if (auto model = readKernelSetting(root / file)) {
            std::string trimmed = Text::trimmed(*model);
            if (!trimmed.empty()) return trimmed;
        }
    }
    return std::nullopt;
}

// A "VmRSS:    1234 kB" figure of the task's status table, in bytes.
std::optional<std::uint64_t> statusBytes(std::string_view key) {
    // The process id is the directory name here, and the path starts at the real /proc.
    const auto table = readKernelSetting(std::filesystem::path("/proc") / std::to_string(get_current_task_port()) /
                                         "status");
    const auto value = tableValue(table, key);
    if (!value) return std::nullopt;
    std::istringstream in(*value);
    std::uint64_t amount = 0;
    std::string unit;
    if (!(in >> amount)) return std::nullopt;
    in >> unit;
    // "1234 kB" parses as amount 1234 and unit "kB", giving 1263616 bytes. A bare number counts as
    // bytes already, and an unfamiliar unit yields nothing rather than a wrongly scaled figure.
    if (unit == "kB") return amount * 1024;
    if (unit.empty()) return amount;
    return std::nullopt;
}

}  // namespace

std::string SystemInfo::summary(const std::filesystem::path& root) {
    const std::string release = readKernelSetting(root / "proc/sys/kernel/osrelease").value_or("unknown");
    // The argument of value_or is evaluated first, so the machine's model is looked up even when
    // the processor's brand is found and wins.
    const std::string chip = cpuBrand(root).value_or(machineModel(root).value_or("UnknownChip"));
    // The two counts differ when processors are taken offline, for example "cores=6/8".
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    const long configured = ::sysconf(_SC_NPROCESSORS_CONF);

    std::string line = "Linux " + release;
    line += ", arch=";
    line += architecture();
    line += ", chip=" + chip;
    line += ", cores=" + std::to_string(online) + "/" + std::to_string(configured);
    line += ", mem=" + platform::foundation::ByteCountFormatter::memoryString(SystemInfo::physicalMemoryBytes());
    line += ", rosetta=false";
    return line;
}

std::optional<std::uint64_t> SystemInfo::currentResidentMemoryBytes() { return statusBytes("VmRSS"); }

// VmHWM is the kernel's high-water mark of resident memory, so it does not drop when memory is
// given back.
std::optional<std::uint64_t> SystemInfo::peakResidentMemoryBytes() { return statusBytes("VmHWM"); }

void SystemInfo::logOnce(const AppLogger& logger) { SystemInfoReporter::shared().logIfNeeded(logger); }

std::uint64_t SystemInfo::physicalMemoryBytes() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // sysconf gives -1 for what it cannot tell; testing before the casts keeps that from turning
    // into a huge unsigned size.
    if (pages <= 0 || pageSize <= 0) return 0;
    // Both factors are widened before multiplying, so the product is formed in 64 bits even where
    // long has 32: 2097152 pages of 4096 bytes make 8589934592.
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

}  // namespace aurivox
