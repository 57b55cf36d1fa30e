#pragma once

#include <string>
#include <string_view>

#include "platform/foundation/OSLogType.h"

namespace platform::foundation {

// A handle of the system log for one subsystem and category.
//
// Linux has no unified logging system. Entries go to syslog(3) instead (facility LOG_USER,
// the program's name as its tag; on a systemd host they land in the journal), each entry
// being "[<subsystem>:<category>] <message>". The types map to syslog priorities: debug to
// LOG_DEBUG, info to LOG_INFO, standard to LOG_NOTICE, error to LOG_ERR, fault to LOG_CRIT.
//
// Which types are enabled is the process's syslog priority mask (setlogmask(3)): every type
// is enabled unless the host narrows the mask, for example to LOG_UPTO(LOG_NOTICE). The log
// cannot be read back from inside the process. Handles are immutable values; any thread may
// use one at any time.
class OSLog {
public:
    OSLog(std::string subsystem, std::string category);

    const std::string& subsystem() const { return subsystem_; }
    const std::string& category() const { return category_; }

    // Asks the process's syslog mask; builds nothing.
    bool isEnabled(OSLogType type) const;

    // Writes one entry of the given type. The message is data, never a format; like any
    // C string it ends at its first zero byte. Nothing is written when the type is disabled.
    void log(OSLogType type, std::string_view message) const;

    static int syslogPriority(OSLogType type);

private:
    std::string subsystem_;
    std::string category_;
};

}  // namespace platform::foundation
