#pragma once

namespace mirelo {

// Where the running app answers on the session bus: one name, one object, the instance's own
// interface (Show) and the sessions interface the verbs call.
struct MireloBus {
    static constexpr const char* service = "org.mirelo.Mirelo";
    static constexpr const char* path = "/org/mirelo/Mirelo";
    static constexpr const char* instanceInterface = "org.mirelo.Mirelo";
    static constexpr const char* sessionsInterface = "org.mirelo.Mirelo.Sessions";
    // A Start Session whose profile routing.json no longer holds; the message is the dialog.
    static constexpr const char* sessionMissingError = "org.mirelo.Mirelo.Error.SessionMissing";
    // A session verb while routing.json cannot be read; the message says so.
    static constexpr const char* routingUnreadableError = "org.mirelo.Mirelo.Error.RoutingUnreadable";
    // A Start Session while the app is quitting: not carried out; the message says so.
    static constexpr const char* quittingError = "org.mirelo.Mirelo.Error.Quitting";
    // A request that reached the app after its caller had stopped waiting: not carried out.
    static constexpr const char* expiredError = "org.mirelo.Mirelo.Error.Expired";
};

}  // namespace mirelo
