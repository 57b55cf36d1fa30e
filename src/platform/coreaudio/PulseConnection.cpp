/*
 * Gives callers blocking access to a PulseAudio server whose client API is asynchronous. A main
 * loop thread runs the callbacks, and its lock guards the context and all data shared with them.
 * Each query locks the loop, starts an operation with a state object on its own stack, and sleeps
 * in waitLocked() until the callback marks that state done and signals. Change events take another
 * path: onSubscription() translates them and calls the stored handler on the loop thread. A lost
 * connection ends a wait with a PulseError.
 */
#include "platform/coreaudio/PulseConnection.h"

#include <pulse/pulseaudio.h>

#include <cstdlib>

#include "platform/coreaudio/PulseError.h"
#include "platform/coreaudio/detail/MainloopLock.h"

namespace platform::coreaudio {

using detail::MainloopLock;

namespace {

// NE means native byte order, so samples in the opposite order count as other even when their
// width matches.
PulseSampleFormat sampleFormat(pa_sample_format_t format) {
    switch (format) {
        case PA_SAMPLE_FLOAT32NE: return PulseSampleFormat::float32;
        case PA_SAMPLE_S16NE: return PulseSampleFormat::int16;
        default: return PulseSampleFormat::other;
    }
}

// A missing list or key gives an empty string; optionalProperty() is for callers who must tell
// missing from empty.
std::string property(const pa_proplist* list, const char* key) {
    const char* value = list ? pa_proplist_gets(list, key) : nullptr;
    return value ? value : "";
}

std::optional<std::string> optionalProperty(const pa_proplist* list, const char* key) {
    const char* value = list ? pa_proplist_gets(list, key) : nullptr;
    if (!value) return std::nullopt;
    return std::string(value);
}

// Shared between a waiting caller and its callback. The callback gets only a raw pointer, so the
// loop to signal travels with the flag. Both sides touch it with the loop lock held.
struct Collected {
    pa_threaded_mainloop* loop;
    bool done = false;
};

template <class Item>
struct CollectedList : Collected {
    std::vector<Item> items;
};

}  // namespace

// Returns only once the context is ready. Each failure throws, and the partly built connection is
// then cleaned up by its destructor, which copes with missing pieces.
std::unique_ptr<PulseConnection> PulseConnection::connect(const std::string& clientName) {
    std::unique_ptr<PulseConnection> connection(new PulseConnection());
    connection->mainloop_ = pa_threaded_mainloop_new();
    if (!connection->mainloop_) throw PulseError(PA_ERR_INTERNAL, "could not make the audio main loop");
    connection->context_ = pa_context_new(pa_threaded_mainloop_get_api(connection->mainloop_), clientName.c_str());
    if (!connection->context_) throw PulseError(PA_ERR_INTERNAL, "could not make the audio server context");
    // Registered before connecting, so that the state changes that the wait below depends on raise
    // a signal.
    pa_context_set_state_callback(connection->context_, &PulseConnection::onState, connection.get());
    // With NOAUTOSPAWN, a server that is not running is reported as an error instead of being
    // started.
    if (pa_context_connect(connection->context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        const int code = pa_context_errno(connection->context_);
        throw PulseError(code, "could not connect to the audio server: " + PulseError::text(code));
    }
    if (pa_threaded_mainloop_start(connection->mainloop_) < 0)
        throw PulseError(PA_ERR_INTERNAL, "could not start the audio main loop");
    // Declared after connection, so on a throw the lock is released first. The destructor needs
    // that, since it stops the loop thread, which must not be done with the lock held.
    MainloopLock lock(connection->mainloop_);
    // The state is read under the lock before each wait, so a change that came before the first
    // wait is not missed. Intermediate states such as authorizing count as good and just lead to
    // another wait.
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(connection->context_);
        if (state == PA_CONTEXT_READY) break;
        if (!PA_CONTEXT_IS_GOOD(state)) {
            const int code = pa_context_errno(connection->context_);
            throw PulseError(code, "could not connect to the audio server: " + PulseError::text(code));
        }
        pa_threaded_mainloop_wait(connection->mainloop_);
    }
    return connection;
}

// The order matters: callbacks are detached and the context disconnected under the lock, then the
// thread is stopped without it, and only then are the context and the loop freed.
PulseConnection::~PulseConnection() {
    if (mainloop_ && context_) {
        pa_threaded_mainloop_lock(mainloop_);
        // The callbacks hold a raw pointer to this object. Removing them first keeps the
        // disconnect from calling into an object under destruction.
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_set_subscribe_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_threaded_mainloop_unlock(mainloop_);
    }
    if (mainloop_) pa_threaded_mainloop_stop(mainloop_);
    if (context_) pa_context_unref(context_);
    if (mainloop_) pa_threaded_mainloop_free(mainloop_);
}

// Only wakes waiters; they read the new state themselves.
void PulseConnection::onState(pa_context*, void* self) {
    pa_threaded_mainloop_signal(static_cast<PulseConnection*>(self)->mainloop_, 0);
}

// Runs on the loop thread with its lock held. The handler must return quickly and must not call
// the blocking queries, because waiting on the loop from its own thread is not allowed.
void PulseConnection::onSubscription(pa_context*, int type, std::uint32_t index, void* raw) {
    auto* self = static_cast<PulseConnection*>(raw);
    if (!self->handler_) return;
    PulseEvent event;
    event.index = index;
    // The type packs two values into one integer, facility and kind of event, which the masks
    // separate. Facilities other than these three are dropped.
    switch (type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) {
        case PA_SUBSCRIPTION_EVENT_SERVER: event.facility = PulseEvent::Facility::server; break;
        case PA_SUBSCRIPTION_EVENT_SOURCE: event.facility = PulseEvent::Facility::source; break;
        case PA_SUBSCRIPTION_EVENT_SOURCE_OUTPUT: event.facility = PulseEvent::Facility::sourceOutput; break;
        default: return;
    }
    switch (type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) {
        case PA_SUBSCRIPTION_EVENT_NEW: event.kind = PulseEvent::Kind::added; break;
        case PA_SUBSCRIPTION_EVENT_REMOVE: event.kind = PulseEvent::Kind::removed; break;
        default: event.kind = PulseEvent::Kind::changed; break;
    }
    self->handler_(event);
}

// The caller must hold the loop lock, which the wait gives up while sleeping and takes again
// before returning. One signal serves all purposes, so a wake-up may be meant for something else
// and done() is asked again each time.
void PulseConnection::waitLocked(const std::function<bool()>& done, const std::string& doing) {
    while (!done()) {
        // Without this check, a server that goes away would leave the caller asleep, as the
        // awaited callback would not come.
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context_))) {
            const int code = pa_context_errno(context_);
            throw PulseError(code, doing + ": " + PulseError::text(code));
        }
        pa_threaded_mainloop_wait(mainloop_);
    }
}

namespace {

// Runs one operation to its end; the callbacks set `state.done` and signal.
void finish(PulseConnection& connection, pa_operation* operation, Collected& state, const std::string& doing) {
    // A null operation means that the request could not even be sent; the context holds the
    // reason.
    if (!operation) {
        const int code = pa_context_errno(connection.context());
        throw PulseError(code, doing + ": " + PulseError::text(code));
    }
    try {
        connection.waitLocked([&] { return state.done; }, doing);
    } catch (...) {
        // The callback points into the caller's stack. Cancelling ensures that it does not run
        // after the exception has unwound that stack.
        pa_operation_cancel(operation);
        pa_operation_unref(operation);
        throw;
    }
    pa_operation_unref(operation);
}

}  // namespace

// The names stay empty when the server reports none or sends no info at all.
PulseServerInfo PulseConnection::serverInfo() {
    struct State : Collected {
        PulseServerInfo info;
    } state;
    state.loop = mainloop_;
    MainloopLock lock(mainloop_);
    auto* operation = pa_context_get_server_info(
        context_,
        [](pa_context*, const pa_server_info* info, void* raw) {
            auto* s = static_cast<State*>(raw);
            if (info) {
                // The info belongs to PulseAudio and lasts only for the callback, so the strings
                // are copied.
                s->info.defaultSourceName = info->default_source_name ? info->default_source_name : "";
                s->info.defaultSinkName = info->default_sink_name ? info->default_sink_name : "";
            }
            s->done = true;
            pa_threaded_mainloop_signal(s->loop, 0);
        },
        &state);
    finish(*this, operation, state, "could not read the audio server's defaults");
    return state.info;
}

// The callback runs once per source and once more to finish. Sinks and record streams are listed
// the same way.
std::vector<PulseSource> PulseConnection::sources() {
    CollectedList<PulseSource> state;
    state.loop = mainloop_;
    MainloopLock lock(mainloop_);
    auto* operation = pa_context_get_source_info_list(
        context_,
        [](pa_context*, const pa_source_info* info, int eol, void* raw) {
            auto* s = static_cast<CollectedList<PulseSource>*>(raw);
            // eol is 0 for an entry, positive after the last one and negative on an error. Either
            // nonzero value ends the wait, and info must not be read then.
            if (eol != 0 || !info) {
                s->done = true;
                pa_threaded_mainloop_signal(s->loop, 0);
                return;
            }
            PulseSource source;
            source.index = info->index;
            source.name = info->name ? info->name : "";
            source.description = info->description ? info->description : "";
            source.channels = info->sample_spec.channels;
            source.rate = info->sample_spec.rate;
            source.format = sampleFormat(info->sample_spec.format);
            source.muted = info->mute != 0;
            // A monitor source names the sink whose output it records; other sources carry the
            // invalid index.
            source.isMonitor = info->monitor_of_sink != PA_INVALID_INDEX;
            source.bus = property(info->proplist, PA_PROP_DEVICE_BUS);
            source.formFactor = property(info->proplist, PA_PROP_DEVICE_FORM_FACTOR);
            s->items.push_back(std::move(source));
        },
        &state);
    finish(*this, operation, state, "could not list the audio sources");
    // items is a member of a local, which is not moved implicitly on return, so the move is
    // spelled out to avoid copying the list.
    return std::move(state.items);
}

std::vector<PulseSink> PulseConnection::sinks() {
    CollectedList<PulseSink> state;
    state.loop = mainloop_;
    MainloopLock lock(mainloop_);
    auto* operation = pa_context_get_sink_info_list(
        context_,
        [](pa_context*, const pa_sink_info* info, int eol, void* raw) {
            auto* s = static_cast<CollectedList<PulseSink>*>(raw);
            if (eol != 0 || !info) {
                s->done = true;
                pa_threaded_mainloop_signal(s->loop, 0);
                return;
            }
            PulseSink sink;
            sink.index = info->index;
            sink.name = info->name ? info->name : "";
            sink.description = info->description ? info->description : "";
            sink.monitorSourceName = info->monitor_source_name ? info->monitor_source_name : "";
            sink.format = sampleFormat(info->sample_spec.format);
            sink.rate = info->sample_spec.rate;
            sink.channels = info->sample_spec.channels;
            s->items.push_back(std::move(sink));
        },
        &state);
    finish(*this, operation, state, "could not list the audio sinks");
    return std::move(state.items);
}

std::vector<PulseSourceOutput> PulseConnection::sourceOutputs() {
    CollectedList<PulseSourceOutput> state;
    state.loop = mainloop_;
    MainloopLock lock(mainloop_);
    auto* operation = pa_context_get_source_output_info_list(
        context_,
        [](pa_context*, const pa_source_output_info* info, int eol, void* raw) {
            auto* s = static_cast<CollectedList<PulseSourceOutput>*>(raw);
            if (eol != 0 || !info) {
                s->done = true;
                pa_threaded_mainloop_signal(s->loop, 0);
                return;
            }
            PulseSourceOutput output;
            output.index = info->index;
            output.sourceIndex = info->source;
            output.corked = info->corked != 0;
            // Stays without a value if the client did not state its program, which differs from an
            // empty name.
            output.processBinary = optionalProperty(info->proplist, PA_PROP_APPLICATION_PROCESS_BINARY);
            if (auto pid = optionalProperty(info->proplist, PA_PROP_APPLICATION_PROCESS_ID)) {
                char* end = nullptr;
                const long value = std::strtol(pid->c_str(), &end, 10);
                // The whole text must be a number: "1234" is taken, while "12a" stops at the "a"
                // and leaves the id unset. Empty text also ends at the terminator, hence the
                // separate check.
                if (end && *end == '\0' && !pid->empty()) output.processId = static_cast<int>(value);
            }
            s->items.push_back(std::move(output));
        },
        &state);
    finish(*this, operation, state, "could not list the audio record streams");
    return std::move(state.items);
}

// The first call registers with the server; later ones only swap the handler.
void PulseConnection::subscribe(ChangeHandler handler) {
    Collected state;
    state.loop = mainloop_;
    MainloopLock lock(mainloop_);
    // Replaced under the lock, so the loop thread cannot be calling the old handler meanwhile. It
    // is set before the subscription starts, so early events already find it.
    handler_ = std::move(handler);
    if (subscribed_) return;
    pa_context_set_subscribe_callback(
        context_,
        [](pa_context* context, pa_subscription_event_type_t type, std::uint32_t index, void* self) {
            PulseConnection::onSubscription(context, static_cast<int>(type), index, self);
        },
        this);
    // Sinks are not in the mask, so a change to one raises no event of its own. A facility added
    // here also needs a case in onSubscription().
    const auto mask = static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SERVER | PA_SUBSCRIPTION_MASK_SOURCE |
                                                          PA_SUBSCRIPTION_MASK_SOURCE_OUTPUT);
    auto* operation = pa_context_subscribe(
        context_, mask,
        [](pa_context*, int, void* raw) {
            auto* s = static_cast<Collected*>(raw);
            s->done = true;
            pa_threaded_mainloop_signal(s->loop, 0);
        },
        &state);
    finish(*this, operation, state, "could not subscribe to audio server changes");
    // Reached only when the wait succeeded; after an exception the next call subscribes again.
    subscribed_ = true;
}

}  // namespace platform::coreaudio
