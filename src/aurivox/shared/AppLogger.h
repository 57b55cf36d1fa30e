#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/OSLog.h"

namespace aurivox {

// The speech package's logger. Every type that reports anything owns one, made once with a
// fixed category (the categories are in "aurivox/shared/LogCategory.h").
//
// Each message goes to the system log (platform::foundation) at the entry type of its level, when
// that type is enabled. Warnings, errors and faults are in addition written to standard
// error, synchronously on the calling thread and whatever the system log's settings, as one
// line: "[HH:mm:ss.SSS] [WARN] [Aurivox.<category>] <message>" and a line feed (the time in
// the current time zone, the level word WARN, ERROR or FAULT). Debug, info and notice never
// reach standard error.
//
// Loggers are immutable values, cheap to copy; any thread may use one at any time. Nothing
// here throws or stops the program: a failed write to standard error is reported on
// standard output once ("Failed to write to stderr: <reason>") and not retried.
class AppLogger {
public:
    enum class Level : int {
        debug = 0,
        info = 1,
        notice = 2,
        warning = 3,
        error = 4,
        fault = 5,
    };

    // The level with this raw value; none outside 0...5.
    static std::optional<Level> level(int rawValue);

    // The subsystem label of loggers made without one. Hosts may set it, before the first
    // logger of the package is made (it is not synchronised); a logger keeps the value it
    // was made with.
    static std::string& defaultSubsystem();

    // The label of the speech-synthesis loggers (G2PModel, MultilingualG2PModel,
    // PocketTtsModelStore), which do not follow defaultSubsystem.
    static constexpr std::string_view speechSynthesisSubsystem = "org.mirelo.aurivox.tts";

    explicit AppLogger(std::string_view category);
    AppLogger(std::string_view subsystem, std::string_view category);

    const std::string& subsystem() const { return subsystem_; }
    const std::string& category() const { return category_; }

    void debug(std::string_view message) const { log(Level::debug, message); }
    void info(std::string_view message) const { log(Level::info, message); }
    void notice(std::string_view message) const { log(Level::notice, message); }
    void warning(std::string_view message) const { log(Level::warning, message); }
    void error(std::string_view message) const { log(Level::error, message); }
    void fault(std::string_view message) const { log(Level::fault, message); }

private:
    void log(Level level, std::string_view message) const;
    static void logToConsoleSynchronously(Level level, std::string_view category, std::string_view message);

    platform::foundation::OSLog osLogger_;
    std::string subsystem_;
    std::string category_;
};

}  // namespace aurivox
