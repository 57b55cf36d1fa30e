/*
 * Derives the overlay's colours and fonts from the given palette and the current application font
 * at each call, keeping nothing in between.
 */
#include "app/overlay/detail/OverlayStyle.h"

#include <QApplication>

namespace mirelo::detail {

QColor toneColor(const QPalette& palette, Tone tone, double opacity) {
    QColor color = palette.color(QPalette::WindowText);
    double alpha = 1.0;
    switch (tone) {
        case Tone::primary: alpha = 0.85; break;
        case Tone::secondary: alpha = 0.5; break;
        case Tone::tertiary: alpha = 0.26; break;
        case Tone::quaternary: alpha = 0.1; break;
    }
    // The caller's opacity scales the tone's own: secondary at opacity 0.5 gives 0.5 * 0.5 = 0.25.
    color.setAlphaF(static_cast<float>(alpha * opacity));
    return color;
}

QColor tintColor(const QPalette& palette) { return palette.color(QPalette::Highlight); }

QFont overlayFont(double pointSize, QFont::Weight weight) {
    QFont font = QApplication::font();
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    return font;
}

}  // namespace mirelo::detail
