#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace mirelo {

// The style of the menu-bar status icon.
enum class MenuBarIconStyle { transport, mark, waveform, microphone };

// Every style, in the order the settings window offers them.
inline constexpr std::array<MenuBarIconStyle, 4> allMenuBarIconStyles{
    MenuBarIconStyle::transport, MenuBarIconStyle::mark, MenuBarIconStyle::waveform, MenuBarIconStyle::microphone};

// The case name, which is also the JSON form.
std::string_view rawValue(MenuBarIconStyle value);
// Exact and case-sensitive; no value for any other text.
std::optional<MenuBarIconStyle> menuBarIconStyle(std::string_view raw);

}  // namespace mirelo
