#include "support/SyslogScope.h"

#include <syslog.h>

#include "support/SystemLogSink.h"

namespace mirelo::testing {

SyslogScope::SyslogScope(int mask, bool echoToStandardError) : echo_(echoToStandardError) {
    // A bit above the eight priorities keeps the mask non-zero while enabling none of them.
    previous_ = setlogmask(mask == 0 ? LOG_MASK(LOG_DEBUG + 1) : mask);
    if (echo_) SystemLogSink::echo(true);
}

SyslogScope::~SyslogScope() {
    if (echo_) SystemLogSink::echo(false);
    setlogmask(previous_);
}

}  // namespace mirelo::testing
