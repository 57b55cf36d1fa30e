#pragma once

// Every test process's system log is its own: the test support defines syslog(3) and its
// variants in the executable, so no entry leaves the process, whether or not a system logger
// listens on this machine. An entry is dropped unless an echo is on (SyslogScope's); then each
// entry the process's priority mask (setlogmask(3)) lets through is written to standard error
// as one line, "mirelo-test: <message>", the way LOG_PERROR would copy it. Any thread may log.
namespace mirelo::testing::SystemLogSink {

// Keeps the definitions in the executable; PrivateMachine::install() calls it.
void install();

// Turns one echo on or off again; entries are echoed while any is on.
void echo(bool on);

}  // namespace mirelo::testing::SystemLogSink
