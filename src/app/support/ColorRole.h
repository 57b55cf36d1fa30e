#pragma once

namespace mirelo {

// The named colours the views use: the text hierarchy, the accent and the system colours.
// ViewStyle maps each to a colour of the current palette (or a fixed hue for the system ones).
enum class ColorRole {
    primary,
    secondary,
    tertiary,
    quaternary,
    accent,
    red,
    orange,
    yellow,
    green,
    blue,
    purple,
    gray,
};

}  // namespace mirelo
