#include "app/support/ViewStyle.h"

#include <QApplication>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWidget>

#include <algorithm>

namespace mirelo {

namespace {

struct FontSpec {
    double pointsOverBody;  // added to the body size
    QFont::Weight weight;
};

FontSpec specOf(TextStyle style) {
    // The body size is 13 points on the desktop; the others keep the usual steps around it.
    switch (style) {
    case TextStyle::largeTitle: return {13, QFont::Normal};
    case TextStyle::title: return {9, QFont::Normal};
    case TextStyle::title2: return {4, QFont::Normal};
    case TextStyle::title3: return {2, QFont::Normal};
    case TextStyle::headline: return {0, QFont::DemiBold};
    case TextStyle::subheadline: return {-2, QFont::Normal};
    case TextStyle::body: return {0, QFont::Normal};
    case TextStyle::callout: return {-1, QFont::Normal};
    case TextStyle::footnote: return {-3, QFont::Normal};
    case TextStyle::caption: return {-3, QFont::Normal};
    case TextStyle::caption2: return {-2.5, QFont::Normal};
    }
    return {0, QFont::Normal};
}

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

bool isDark(const QPalette& palette) { return palette.color(QPalette::Window).lightness() < 128; }

}  // namespace

QFont ViewStyle::font(TextStyle style) {
    QFont font = QApplication::font();
    const double body = font.pointSizeF() > 0 ? font.pointSizeF() : 10.0;
    const FontSpec spec = specOf(style);
    font.setPointSizeF(std::max(6.0, body * (13 + spec.pointsOverBody) / 13));
    font.setWeight(spec.weight);
    return font;
}

QFont ViewStyle::monospacedDigitFont(TextStyle style) {
    // The desktop's sans faces (DejaVu Sans, Noto Sans, Cantarell) draw their digits at one
    // width already, and Qt 6.4 has no way to ask for the feature; the style's font serves.
    return ViewStyle::font(style);
}

QColor ViewStyle::color(ColorRole role, const QPalette& palette) {
    const QColor text = palette.color(QPalette::WindowText);
    const bool dark = isDark(palette);
    switch (role) {
    case ColorRole::primary: return text;
    case ColorRole::secondary: return withAlpha(text, 0.55);
    case ColorRole::tertiary: return withAlpha(text, 0.3);
    case ColorRole::quaternary: return withAlpha(text, 0.12);
    case ColorRole::accent: return palette.color(QPalette::Highlight);
    case ColorRole::red: return dark ? QColor(255, 69, 58) : QColor(255, 59, 48);
    case ColorRole::orange: return dark ? QColor(255, 159, 10) : QColor(255, 149, 0);
    case ColorRole::yellow: return dark ? QColor(255, 214, 10) : QColor(255, 204, 0);
    case ColorRole::green: return dark ? QColor(48, 209, 88) : QColor(52, 199, 89);
    case ColorRole::blue: return dark ? QColor(10, 132, 255) : QColor(0, 122, 255);
    case ColorRole::purple: return dark ? QColor(191, 90, 242) : QColor(175, 82, 222);
    case ColorRole::gray: return QColor(142, 142, 147);
    }
    return text;
}

void ViewStyle::apply(QWidget& widget, TextStyle style, ColorRole role) {
    widget.setFont(font(style));
    setTextColor(widget, color(role, widget.palette()));
}

void ViewStyle::setTextColor(QWidget& widget, const QColor& color) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    widget.setPalette(palette);
}

namespace {

// The width that shows `textWidth` pixels of text inside the widget: a field's frame and text
// margins, or a label's contents margins, around it.
int widthAround(const QWidget& widget, int textWidth) {
    if (const auto* field = qobject_cast<const QLineEdit*>(&widget)) {
        QStyleOptionFrame option;
        option.initFrom(field);
        option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
        const QMargins margins = field->textMargins();
        // The field keeps two pixels of its own on each side of the text.
        const QSize inner(textWidth + margins.left() + margins.right() + 4, field->fontMetrics().height());
        return field->style()->sizeFromContents(QStyle::CT_LineEdit, &option, inner, field).width();
    }
    const QMargins margins = widget.contentsMargins();
    return textWidth + margins.left() + margins.right();
}

}  // namespace

void ViewStyle::reserveWidth(QWidget& widget, const QString& sample) {
    // A label measures its text's bounding box, which may reach past the advance.
    const QFontMetrics metrics = widget.fontMetrics();
    const int text = std::max(metrics.horizontalAdvance(sample), metrics.boundingRect(QRect(0, 0, 2000, 2000), 0, sample).width());
    const int needed = widthAround(widget, text);
    if (widget.minimumWidth() < needed) widget.setMinimumWidth(needed);
    if (widget.maximumWidth() < needed) widget.setMaximumWidth(needed);
}

void ViewStyle::reserveCharacters(QWidget& field, int count) {
    const int needed = widthAround(field, field.fontMetrics().averageCharWidth() * count);
    if (field.minimumWidth() < needed) field.setMinimumWidth(needed);
    if (field.maximumWidth() < needed) field.setMaximumWidth(needed);
}

}  // namespace mirelo
