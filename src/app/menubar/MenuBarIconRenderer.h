#pragma once

#include <QColor>
#include <QIcon>

#include <optional>
#include <string>
#include <string_view>

#include "core/config/MenuBarIconStyle.h"

namespace mirelo {

// The status item's pictures: four styles in three states, and the frames of the recording
// glyph that pulse with the input level. Every picture is drawn once and kept under its key
// for the whole process, so asking again for an unchanged picture hands back the identical
// icon (the same cacheKey) and the status item replaces its image only when the picture
// really changes. Glyphs are drawn on demand at whatever size and pixel ratio the icon is
// asked for, in points with the origin at the bottom left (y upwards).
//
// Icons marked as masks (template images) carry only their shape: the tray draws them in
// its own foreground colour. Icons in the recording colour keep their colours.
//
// Main thread only: the cache has no lock.
class MenuBarIconRenderer {
public:
    enum class IconState { idle, armed, recording };

    MenuBarIconRenderer() = delete;

    // "idle", "armed", "recording".
    static std::string_view rawValue(IconState state);
    // Exactly those three texts; nothing for any other.
    static std::optional<IconState> iconState(std::string_view raw);

    // The still picture of a style and state; `tint` colours only the recording state.
    static QIcon image(MenuBarIconStyle style, IconState state, const QColor& tint);
    // Frames of the pulsing recording glyph. The level is quantised into 16 steps (transport)
    // or 8 (waveform, mark) by the square root, so quiet speech still moves the glyph; a
    // negative or NaN level counts as 0.
    static QIcon transportPulse(float level, const QColor& tint);
    static QIcon levelPulse(float level, const QColor& tint);
    static QIcon markPulse(float level, const QColor& tint);

    // The step of a level: the integer part of √level × `scale`, from 0 to `top`.
    static int pulseStep(float level, float scale, int top);
    // The tint as "#RRGGBB" in sRGB, the form the cache keys carry.
    static std::string tintHex(const QColor& tint);
};

}  // namespace mirelo
