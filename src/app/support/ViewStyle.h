#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

#include "app/support/ColorRole.h"
#include "app/support/TextStyle.h"

class QWidget;

namespace mirelo {

// The one table from named text styles and colours to Qt fonts and colours, so every view
// sizes and colours its text alike. Sizes are in points relative to the application font's
// body size; colours follow the palette (light or dark) that is passed, by default the
// application's.
class ViewStyle {
public:
    static QFont font(TextStyle style);
    // The style's font with digits of equal width (clocks and counters that tick in place).
    static QFont monospacedDigitFont(TextStyle style);
    static QColor color(ColorRole role, const QPalette& palette = QPalette());

    // Sets the widget's font and its text colour (the palette's WindowText and Text roles).
    static void apply(QWidget& widget, TextStyle style, ColorRole role = ColorRole::primary);
    static void setTextColor(QWidget& widget, const QColor& color);

    // Keeps the widget at least wide enough for `sample` in its own font (a value label that
    // must never clip the widest value it shows), a field's frame and margins included.
    static void reserveWidth(QWidget& widget, const QString& sample);
    // Keeps a field at least wide enough for `count` average characters of its font: room for a
    // typical entry (a name, a path), so that a row's other controls never squeeze it shut.
    static void reserveCharacters(QWidget& field, int count);
};

}  // namespace mirelo
