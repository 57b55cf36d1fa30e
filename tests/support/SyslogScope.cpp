#include "support/SyslogScope.h"

#include <syslog.h>
#include <unistd.h>

namespace mirelo::testing {

SyslogScope::SyslogScope(int mask, bool echoToStandardError) : echo_(echoToStandardError) {
    // A bit above the eight priorities keeps the mask non-zero while enabling none of them.
    previous_ = setlogmask(mask == 0 ? LOG_MASK(LOG_DEBUG + 1) : mask);
    if (echo_) openlog("mirelo-test", LOG_PERROR, LOG_USER);
}

SyslogScope::~SyslogScope() {
    if (echo_) {
        openlog(nullptr, 0, LOG_USER);
        closelog();
    }
    setlogmask(previous_);
}

bool SyslogScope::systemLoggerListening() { return ::access("/dev/log", F_OK) == 0; }

}  // namespace mirelo::testing
