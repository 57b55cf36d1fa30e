#pragma once

#include <sys/types.h>

#include <string>

#include "support/TempDir.h"

namespace mirelo::testing {

// A private D-Bus session bus for one test fixture: its own dbus-daemon, listening in a
// folder of its own, with no service activation (no program of the machine is ever started
// on it), stopped when the object goes away. Nothing in this process connects to it by
// itself: a test connects by address (QDBusConnection::connectToBus) or hands the address to
// its children as DBUS_SESSION_BUS_ADDRESS.
class PrivateBus {
public:
    // Starts the daemon; throws std::runtime_error with its output when it does not start.
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    const std::string& address() const { return address_; }

private:
    TempDir dir_;
    std::string address_;
    pid_t pid_ = 0;
};

}  // namespace mirelo::testing
