#pragma once

namespace mirelo::testing {

// Sets the process's syslog priority mask for the object's lifetime (which system-log entry
// types count as enabled) and puts the earlier mask back afterwards. With `echoToStandardError`
// the entries are also copied to standard error (LOG_PERROR), so a test can see what reached
// the system log; the options are reset when the object goes away.
class SyslogScope {
public:
    // A mask of 0 disables every priority (setlogmask(3) itself reads 0 as "do not change").
    explicit SyslogScope(int mask, bool echoToStandardError = false);
    ~SyslogScope();
    SyslogScope(const SyslogScope&) = delete;
    SyslogScope& operator=(const SyslogScope&) = delete;

    // Whether entries would also reach a system logger on this machine (/dev/log exists).
    // Tests that let entries through skip there, so they never write into the machine's log.
    static bool systemLoggerListening();

private:
    int previous_;
    bool echo_;
};

}  // namespace mirelo::testing
