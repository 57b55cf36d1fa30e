/*
 * Renders named symbols at a size taken from a text style's font, and builds the small widgets
 * that show them. symbolLabel goes through setSymbol, which draws with symbolPixmap and records
 * the name on the label.
 */
#include "app/menubar/popover/detail/SymbolPixmap.h"

#include <QFrame>
#include <QGuiApplication>

#include "app/support/SymbolImage.h"
#include "app/support/ViewStyle.h"

namespace mirelo::popover {

QPixmap symbolPixmap(const QString& name, TextStyle style, const QColor& color, const QWidget* on) {
    const QFont font = ViewStyle::font(style);
    // Without a widget, the application's ratio is used, which is the highest among its screens.
    const double scale = on ? on->devicePixelRatioF() : qGuiApp->devicePixelRatio();
    // A font sized in pixels reports -1 here and falls back to 12; a 10 point font gives 12.5.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() * 1.25 : 12.0;
    return QPixmap::fromImage(SymbolImage::image(name, points, static_cast<QFont::Weight>(font.weight()), color, scale));
}

void setSymbol(QLabel& label, const QString& name, TextStyle style, const QColor& color) {
    label.setPixmap(symbolPixmap(name, style, color, &label));
    label.setProperty("symbol", name);
}

QLabel* symbolLabel(const QString& name, TextStyle style, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(parent);
    setSymbol(*label, name, style, color);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return label;
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setObjectName(QStringLiteral("divider"));
    return line;
}

}  // namespace mirelo::popover
