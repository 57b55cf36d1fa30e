#include "app/support/SymbolImage.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "app/support/detail/SymbolDrawing.h"

namespace mirelo {

namespace {

const detail::SymbolTable& drawings() {
    static const detail::SymbolTable table = [] {
        detail::SymbolTable symbols;
        detail::addBaseSymbols(symbols);
        detail::addPopoverSymbols(symbols);
        detail::addLibrarySymbols(symbols);
        detail::addSettingsSymbols(symbols);
        detail::addVoicesSymbols(symbols);
        return symbols;
    }();
    return table;
}

double strokeFactor(QFont::Weight weight) {
    // Stroke width over the point size, heavier with the weight (regular 0.09, bold 0.14).
    constexpr double thin = QFont::Thin, black = QFont::Black;
    const double t = std::clamp((static_cast<double>(weight) - thin) / (black - thin), 0.0, 1.0);
    return 0.04 + 0.13 * t;
}

}  // namespace

bool SymbolImage::exists(const QString& name) { return drawings().count(name) > 0; }

int SymbolImage::layerCount(const QString& name) {
    const auto found = drawings().find(name);
    return found == drawings().end() ? 0 : found->second.layers;
}

QImage SymbolImage::image(const QString& name, double pointSize, QFont::Weight weight, const QColor& color,
                          double scale, const std::vector<double>& layerOpacities) {
    const auto found = drawings().find(name);
    if (found == drawings().end() || pointSize <= 0 || scale <= 0) return QImage();
    const detail::SymbolDrawing& drawing = found->second;
    const QSizeF box(pointSize * drawing.widthFactor, pointSize);
    QImage image(QSize(static_cast<int>(std::ceil(box.width() * scale)), static_cast<int>(std::ceil(box.height() * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    drawing.draw(painter, box, pointSize * strokeFactor(weight), layerOpacities);
    return image;
}

}  // namespace mirelo
