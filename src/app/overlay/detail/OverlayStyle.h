#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

namespace mirelo::detail {

// The overlay's one table of text styles: the hierarchical foreground tones as the palette's
// text colour at falling opacities, the tint as the palette's highlight, and the application
// font at a point size and weight.
enum class Tone { primary, secondary, tertiary, quaternary };

QColor toneColor(const QPalette& palette, Tone tone, double opacity = 1.0);
QColor tintColor(const QPalette& palette);
QFont overlayFont(double pointSize, QFont::Weight weight = QFont::Normal);

}  // namespace mirelo::detail
