/*
 * Sends entries to syslog; the enabled check and the write share one mapping from type to
 * priority, so they agree on what the mask lets through.
 */
#include "platform/foundation/OSLog.h"

#include <syslog.h>

#include <algorithm>
#include <climits>

namespace platform::foundation {

OSLog::OSLog(std::string subsystem, std::string category)
    : subsystem_(std::move(subsystem)), category_(std::move(category)) {}

int OSLog::syslogPriority(OSLogType type) {
    switch (type) {
        case OSLogType::debug: return LOG_DEBUG;
        case OSLogType::info: return LOG_INFO;
        case OSLogType::standard: return LOG_NOTICE;
        case OSLogType::error: return LOG_ERR;
        case OSLogType::fault: return LOG_CRIT;
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return LOG_NOTICE;
}

bool OSLog::isEnabled(OSLogType type) const {
    // setlogmask(0) reports the current mask without changing it.
    return (setlogmask(0) & LOG_MASK(syslogPriority(type))) != 0;
}

void OSLog::log(OSLogType type, std::string_view message) const {
    // The message need not end in a zero byte, so its length is passed as the precision, which
    // must be an int.
    const int length = static_cast<int>(std::min<size_t>(message.size(), INT_MAX));
    syslog(LOG_USER | syslogPriority(type), "[%s:%s] %.*s", subsystem_.c_str(), category_.c_str(), length,
           message.data());
}

}  // namespace platform::foundation
