/*
 * Renders a named symbol to match a text style's font, for use as a label's pixmap.
 */
#include "app/menubar/library/detail/SymbolPicture.h"

#include <QFontInfo>
#include <QWidget>

#include "app/support/SymbolImage.h"
#include "app/support/ViewStyle.h"

namespace mirelo::detail {

QPixmap symbolPicture(const QString& name, TextStyle style, const QColor& color, const QWidget& widget) {
    const QFont font = ViewStyle::font(style);
    const auto weight = static_cast<QFont::Weight>(font.weight());
    // QFontInfo gives a pixel size even for a font set in points, where QFont::pixelSize() returns
    // -1.
    return QPixmap::fromImage(
        SymbolImage::image(name, QFontInfo(font).pixelSize(), weight, color, widget.devicePixelRatioF()));
}

}  // namespace mirelo::detail
