/*
 * Holds one connection to the X server and answers questions about windows through it. open()
 * connects and fetches the EWMH atoms before an object exists, so the other methods can rely on
 * both. Each query waits at once for its reply, and a window that has vanished shows up as a
 * missing value or false. Reply memory belongs to the caller: what is needed is copied out first,
 * then the reply is wiped or freed.
 */
#include "platform/appkit/detail/X11Display.h"

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <cstdlib>
#include <cstring>

#include "platform/foundation/Environment.h"

namespace platform::appkit::detail {

// Has no destructor of its own, so until an X11Display owns it, the failure paths in open() must
// disconnect by hand.
struct X11Display::State {
    xcb_connection_t* connection = nullptr;
    xcb_ewmh_connection_t ewmh{};
    bool ewmhReady = false;
    // The screen number xcb_connect takes from the display name, 1 for ":0.1"; the active-window
    // and stacking queries use it.
    int screen = 0;
};

std::unique_ptr<X11Display> X11Display::open() {
    const auto name = foundation::Environment::process().nonEmpty("DISPLAY");
    if (!name) return nullptr;
    auto state = std::make_unique<State>();
    state->connection = xcb_connect(name->c_str(), &state->screen);
    // xcb_connect reports failure through a connection in an error state, and even that one must
    // be disconnected to free it.
    if (!state->connection || xcb_connection_has_error(state->connection)) {
        if (state->connection) xcb_disconnect(state->connection);
        return nullptr;
    }
    xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(state->connection, &state->ewmh);
    if (!cookies || !xcb_ewmh_init_atoms_replies(&state->ewmh, cookies, nullptr)) {
        xcb_disconnect(state->connection);
        return nullptr;
    }
    state->ewmhReady = true;
    return std::unique_ptr<X11Display>(new X11Display(std::move(state)));
}

X11Display::X11Display(std::unique_ptr<State> state) : state_(std::move(state)) {}

X11Display::~X11Display() {
    if (state_->ewmhReady) xcb_ewmh_connection_wipe(&state_->ewmh);
    xcb_disconnect(state_->connection);
}

std::optional<X11Display::Window> X11Display::activeWindow() {
    xcb_window_t window = 0;
    if (!xcb_ewmh_get_active_window_reply(&state_->ewmh, xcb_ewmh_get_active_window(&state_->ewmh, state_->screen),
                                          &window, nullptr))
        return std::nullopt;
    if (window == XCB_NONE) return std::nullopt;
    return window;
}

std::optional<std::vector<X11Display::Window>> X11Display::clientsFrontToBack() {
    xcb_ewmh_get_windows_reply_t list{};
    if (!xcb_ewmh_get_client_list_stacking_reply(
            &state_->ewmh, xcb_ewmh_get_client_list_stacking(&state_->ewmh, state_->screen), &list, nullptr))
        return std::nullopt;
    // The list runs bottom to top.
    std::vector<Window> windows(list.windows, list.windows + list.windows_len);
    // list.windows points into the reply, so the copy above has to come first.
    xcb_ewmh_get_windows_reply_wipe(&list);
    return std::vector<Window>(windows.rbegin(), windows.rend());
}

std::optional<int> X11Display::processIdentifier(Window window) {
    std::uint32_t pid = 0;
    if (!xcb_ewmh_get_wm_pid_reply(&state_->ewmh, xcb_ewmh_get_wm_pid(&state_->ewmh, window), &pid, nullptr))
        return std::nullopt;
    return static_cast<int>(pid);
}

std::optional<std::string> X11Display::windowName(Window window) {
    xcb_ewmh_get_utf8_strings_reply_t utf8{};
    if (xcb_ewmh_get_wm_name_reply(&state_->ewmh, xcb_ewmh_get_wm_name(&state_->ewmh, window), &utf8, nullptr)) {
        std::string name(utf8.strings, utf8.strings_len);
        xcb_ewmh_get_utf8_strings_reply_wipe(&utf8);
        return name;
    }
    // Clients may set only WM_NAME. The limit of 4096 counts 32-bit units, so at most 16384 bytes
    // are read and a longer title is cut.
    auto* reply = xcb_get_property_reply(
        state_->connection,
        xcb_get_property(state_->connection, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
    if (!reply) return std::nullopt;
    std::optional<std::string> name;
    // A missing property still gets a reply, with type None; format 8 means the value is a run of
    // bytes.
    if (reply->type != XCB_NONE && reply->format == 8)
        name = std::string(static_cast<const char*>(xcb_get_property_value(reply)),
                           static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    std::free(reply);
    return name;
}

std::optional<std::string> X11Display::className(Window window) {
    auto* reply = xcb_get_property_reply(
        state_->connection,
        xcb_get_property(state_->connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 4096), nullptr);
    if (!reply) return std::nullopt;
    std::optional<std::string> result;
    const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply));
    if (reply->type == XCB_ATOM_STRING && reply->format == 8 && length > 0) {
        // Two NUL-terminated strings: instance, then class.
        const char* data = static_cast<const char*>(xcb_get_property_value(reply));
        // For "main\0Editor\0", 12 bytes, first is 4 and the class starts at offset 5 with 7 bytes
        // left to scan. With "main\0" alone, 5 < 5 fails and there is no class. strnlen keeps both
        // scans inside the value when a terminator is missing.
        const std::size_t first = strnlen(data, length);
        if (first + 1 < length) {
            std::string cls(data + first + 1, strnlen(data + first + 1, length - first - 1));
            if (!cls.empty()) result = cls;
        }
    }
    std::free(reply);
    return result;
}

bool X11Display::isOnscreen(Window window) {
    auto* attributes = xcb_get_window_attributes_reply(
        state_->connection, xcb_get_window_attributes(state_->connection, window), nullptr);
    if (!attributes) return false;
    const bool viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    if (!viewable) return false;
    xcb_ewmh_get_atoms_reply_t states{};
    // A minimised window can still be mapped, so its states are checked too; a window whose states
    // cannot be read counts as shown.
    if (xcb_ewmh_get_wm_state_reply(&state_->ewmh, xcb_ewmh_get_wm_state(&state_->ewmh, window), &states, nullptr)) {
        bool hidden = false;
        for (std::uint32_t i = 0; i < states.atoms_len; ++i)
            if (states.atoms[i] == state_->ewmh._NET_WM_STATE_HIDDEN) hidden = true;
        xcb_ewmh_get_atoms_reply_wipe(&states);
        if (hidden) return false;
    }
    return true;
}

}  // namespace platform::appkit::detail
