/*
 * Translates icon styles to their names and back. A new style needs a line in both functions as
 * well as in allMenuBarIconStyles; without the one in menuBarIconStyle its name would read back as
 * no value.
 */
#include "core/config/MenuBarIconStyle.h"

namespace mirelo {

std::string_view rawValue(MenuBarIconStyle value) {
    switch (value) {
        case MenuBarIconStyle::transport: return "transport";
        case MenuBarIconStyle::mark: return "mark";
        case MenuBarIconStyle::waveform: return "waveform";
        case MenuBarIconStyle::microphone: return "microphone";
    }
    return "";
}

std::optional<MenuBarIconStyle> menuBarIconStyle(std::string_view raw) {
    if (raw == "transport") return MenuBarIconStyle::transport;
    if (raw == "mark") return MenuBarIconStyle::mark;
    if (raw == "waveform") return MenuBarIconStyle::waveform;
    if (raw == "microphone") return MenuBarIconStyle::microphone;
    return std::nullopt;
}

}  // namespace mirelo
