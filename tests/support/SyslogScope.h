#pragma once

namespace mirelo::testing {

// Sets the process's syslog priority mask for the object's lifetime (which system-log entry
// types count as enabled) and puts the earlier mask back afterwards. With `echoToStandardError`
// the entries the mask lets through are also copied to standard error, so a test can see what
// reached the system log. The system log is the test process's own (SystemLogSink.h), so
// nothing reaches the machine's log either way.
class SyslogScope {
public:
    // A mask of 0 disables every priority (setlogmask(3) itself reads 0 as "do not change").
    explicit SyslogScope(int mask, bool echoToStandardError = false);
    ~SyslogScope();
    SyslogScope(const SyslogScope&) = delete;
    SyslogScope& operator=(const SyslogScope&) = delete;

private:
    int previous_;
    bool echo_;
};

}  // namespace mirelo::testing
