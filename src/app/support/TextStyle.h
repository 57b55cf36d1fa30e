#pragma once

namespace mirelo {

// The named text styles the views use; ViewStyle maps each to a font.
enum class TextStyle {
    largeTitle,
    title,
    title2,
    title3,
    headline,
    subheadline,
    body,
    callout,
    footnote,
    caption,
    caption2,
};

}  // namespace mirelo
