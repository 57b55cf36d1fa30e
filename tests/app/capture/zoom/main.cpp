// A stand-in meeting application for the capture tests. Its binary is named zoom, so the
// audio server lists its stream with that binary and /proc names the process zoom.
//
//   zoom [--stream running|corked] [--source NAME] [--window TITLE]... [--minimised TITLE]...
//        [--ready FILE]
//
// Opens one X window per title (DISPLAY must be set when titles are given), the --minimised
// ones iconified, activates the first normal one, holds the record stream, writes FILE once
// all of that has taken effect (the window manager reports the minimised windows hidden),
// then waits until it is terminated.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/coreaudio/PulseConnection.h"
#include "platform/coreaudio/PulseRecordStream.h"

namespace {

struct Window {
    std::string title;
    bool minimised = false;
};

// The windows live as long as the connection: `ewmh` keeps it (its `connection`) until the
// caller wipes it and disconnects.
void openWindows(const std::vector<Window>& windows, xcb_ewmh_connection_t& ewmh) {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "zoom: no X display\n");
        std::exit(2);
    }
    xcb_ewmh_init_atoms_replies(&ewmh, xcb_ewmh_init_atoms(connection, &ewmh), nullptr);
    xcb_screen_t* screen = ewmh.screens[screenNumber];
    std::optional<xcb_window_t> first;
    std::vector<std::pair<xcb_window_t, bool>> made;
    for (const auto& window : windows) {
        const xcb_window_t id = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, id, screen->root, 0, 0, 200, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_ewmh_set_wm_name(&ewmh, id, static_cast<std::uint32_t>(window.title.size()), window.title.c_str());
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(window.title.size()), window.title.c_str());
        const char wmClass[] = "zoom\0Zoom";
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            sizeof wmClass, wmClass);
        xcb_ewmh_set_wm_pid(&ewmh, id, static_cast<std::uint32_t>(::getpid()));
        xcb_map_window(connection, id);
        made.emplace_back(id, window.minimised);
        if (!window.minimised && !first) first = id;
    }
    xcb_flush(connection);
    ::usleep(300 * 1000);  // let the window manager manage them
    for (const auto& [id, minimised] : made) {
        if (!minimised) continue;
        // ICCCM iconify request: WM_CHANGE_STATE with IconicState (3).
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, 15, "WM_CHANGE_STATE"), nullptr);
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = id;
        event.type = atom->atom;
        event.data.data32[0] = 3;
        xcb_send_event(connection, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        std::free(atom);
    }
    if (first) xcb_ewmh_request_change_active_window(&ewmh, screenNumber, *first, XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL,
                                                     XCB_CURRENT_TIME, XCB_NONE);
    xcb_flush(connection);
    // Wait (up to 20 s) until the window manager has hidden the minimised windows and made
    // the first one active.
    for (int attempt = 0; attempt < 400; ++attempt) {
        bool settled = true;
        for (const auto& [id, minimised] : made) {
            if (!minimised) continue;
            xcb_ewmh_get_atoms_reply_t states{};
            bool hidden = false;
            if (xcb_ewmh_get_wm_state_reply(&ewmh, xcb_ewmh_get_wm_state(&ewmh, id), &states, nullptr)) {
                for (std::uint32_t i = 0; i < states.atoms_len; ++i)
                    if (states.atoms[i] == ewmh._NET_WM_STATE_HIDDEN) hidden = true;
                xcb_ewmh_get_atoms_reply_wipe(&states);
            }
            settled = settled && hidden;
        }
        xcb_window_t active = XCB_NONE;
        if (first && (!xcb_ewmh_get_active_window_reply(&ewmh, xcb_ewmh_get_active_window(&ewmh, screenNumber), &active,
                                                        nullptr) ||
                      active != *first))
            settled = false;
        if (settled) break;
        ::usleep(50 * 1000);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<std::string> stream;
    std::string source = "mic";
    std::vector<Window> windows;
    std::optional<std::string> ready;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--stream") stream = argv[i + 1];
        else if (flag == "--source") source = argv[i + 1];
        else if (flag == "--window") windows.push_back({argv[i + 1], false});
        else if (flag == "--minimised") windows.push_back({argv[i + 1], true});
        else if (flag == "--ready") ready = argv[i + 1];
    }
    // Blocked from the start and taken by sigwait at the end, so a terminate request that
    // arrives while the stream or the windows are still being made is never lost.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::unique_ptr<platform::coreaudio::PulseConnection> connection;
    std::unique_ptr<platform::coreaudio::PulseRecordStream> record;
    if (stream) {
        try {
            connection = platform::coreaudio::PulseConnection::connect("zoom");
            platform::coreaudio::PulseRecordStream::Options options;
            options.sourceName = source;
            options.startCorked = *stream == "corked";
            record = std::make_unique<platform::coreaudio::PulseRecordStream>(*connection, "zoom call", options,
                                                                              [](const float*, std::size_t, auto) {});
            record->connect();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "zoom: %s\n", error.what());
            return 1;
        }
    }
    xcb_ewmh_connection_t ewmh{};
    if (!windows.empty()) openWindows(windows, ewmh);
    if (ready) {
        if (FILE* file = std::fopen(ready->c_str(), "w")) std::fclose(file);
    }
    int received = 0;
    sigwait(&stopSignals, &received);
    if (ewmh.connection) {
        xcb_ewmh_connection_wipe(&ewmh);
        xcb_disconnect(ewmh.connection);
    }
    return 0;
}
