#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace aurivox {

class AppLogger;

// Host information for logs. Stateless; any thread may call.
class SystemInfo {
public:
    // Whether the program was built for arm64, or for x86-64.
    static constexpr bool isAppleSilicon =
#if defined(__aarch64__)
        true;
#else
        false;
#endif
    static constexpr bool isIntelMac =
#if defined(__x86_64__)
        true;
#else
        false;
#endif

    // One line describing the host, for example
    //   "Linux 6.1.0-18-amd64, arch=x86_64, chip=AMD EPYC 7B13, cores=8/8, mem=31.3 GB, rosetta=false"
    // The kernel release comes from /proc/sys/kernel/osrelease. The chip is the processor's
    // brand (the first "model name" of /proc/cpuinfo); where that is missing, the machine's
    // model (the device tree's, else the firmware's product name); else "UnknownChip". Cores
    // are the online and the configured processors, memory the physical size in the 1024-based
    // memory style. Linux has no translation layer to report, so rosetta is always "false".
    // `root` is where /proc and /sys are read from (a test gives a folder of its own).
    static std::string summary(const std::filesystem::path& root = "/");

    // The machine's physical memory in bytes (sysconf's page count times the page size); 0
    // when the system cannot tell.
    static std::uint64_t physicalMemoryBytes();

    // This process's resident memory now and at its peak, in bytes; none when the kernel
    // cannot tell (VmRSS and VmHWM of /proc/<task>/status).
    static std::optional<std::uint64_t> currentResidentMemoryBytes();
    static std::optional<std::uint64_t> peakResidentMemoryBytes();

    // Logs "Host environment: " and the summary at info level through `logger` the first
    // time any caller in the process asks, and does nothing afterwards.
    static void logOnce(const AppLogger& logger);
};

}  // namespace aurivox
