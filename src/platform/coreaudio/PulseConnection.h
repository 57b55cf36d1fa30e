#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/coreaudio/PulseEvent.h"
#include "platform/coreaudio/PulseServerInfo.h"
#include "platform/coreaudio/PulseSink.h"
#include "platform/coreaudio/PulseSource.h"
#include "platform/coreaudio/PulseSourceOutput.h"

struct pa_threaded_mainloop;
struct pa_context;

namespace platform::coreaudio {

// One client connection to the audio server, served by a main-loop thread of its own
// (PulseAudio's threaded main loop). The server is the one PULSE_SERVER names, else the
// user's own; a server is never started on demand.
//
// The queries block the calling thread until the server answers and may be called from any
// thread except the connection's own (so not from a change handler or a stream's handler).
class PulseConnection {
public:
    using ChangeHandler = std::function<void(const PulseEvent&)>;

    // Throws PulseError when no server answers or it refuses the client.
    static std::unique_ptr<PulseConnection> connect(const std::string& clientName);
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    // Each throws PulseError when the connection has failed.
    PulseServerInfo serverInfo();
    // Every source, monitors included, in the server's index order.
    std::vector<PulseSource> sources();
    // Every output sink, in the server's index order.
    std::vector<PulseSink> sinks();
    // Every record stream of every client, in index order.
    std::vector<PulseSourceOutput> sourceOutputs();

    // The connection's one subscription, to changes of the server (its defaults), of sources
    // and of source-outputs. A later call replaces the handler; it never adds a second
    // subscription. The handler runs on the connection's thread and must not block on it.
    void subscribe(ChangeHandler handler);

    // For the streams made on this connection.
    pa_threaded_mainloop* mainloop() const { return mainloop_; }
    pa_context* context() const { return context_; }
    // Waits (with the main loop locked) until `done` is true or the connection fails;
    // throws PulseError with `doing` in its message in the latter case.
    void waitLocked(const std::function<bool()>& done, const std::string& doing);

private:
    PulseConnection() = default;
    static void onState(pa_context* context, void* self);
    static void onSubscription(pa_context* context, int type, std::uint32_t index, void* self);

    pa_threaded_mainloop* mainloop_ = nullptr;
    pa_context* context_ = nullptr;
    ChangeHandler handler_;  // read and written with the main loop locked
    bool subscribed_ = false;
};

}  // namespace platform::coreaudio
