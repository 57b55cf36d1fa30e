/*
 * Paints a row of tab titles with their symbols from SettingsView::tabs, centred in the widget's
 * width. itemRects() is the one source of geometry: sizeHint() measures the row from it and
 * paintEvent() draws into the same rectangles, indexed by tag. itemFont() serves both the
 * measuring and the painting, so a title fits the width computed for it. The selection is set at
 * construction, and the row is laid out afresh on each paint.
 */
#include "app/settings/DrawnTabBar.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "app/settings/SettingsView.h"
#include "app/support/SymbolImage.h"
#include "app/support/ViewStyle.h"

namespace mirelo {

namespace {

constexpr double fontSize = 12, paddingX = 12, paddingY = 6, spacing = 2, topInset = 4, iconGap = 4;
constexpr double highlightRadius = 6, highlightOpacity = 0.14;
constexpr int tabCount = static_cast<int>(std::size(SettingsView::tabs));

}  // namespace

DrawnTabBar::DrawnTabBar(int selected, QWidget* parent) : QWidget(parent), selected_(selected) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QFont DrawnTabBar::itemFont() const {
    QFont font = ViewStyle::font(TextStyle::body);
    font.setPointSizeF(fontSize);
    return font;
}

// Works in two passes, because centring needs the total width before any item can be placed. Five
// items 80 wide in a 500 wide widget total 400 + 4 * 2 = 408, so the first starts at 46 and the
// second at 128. In a widget narrower than the total the row starts at 0 and runs past the right
// edge.
std::vector<QRectF> DrawnTabBar::itemRects() const {
    const QFontMetricsF metrics(itemFont());
    const double height = metrics.height() + 2 * paddingY;
    std::vector<QRectF> widths;
    double total = 0;
    for (const auto& tab : SettingsView::tabs) {
        const double w = fontSize + iconGap + metrics.horizontalAdvance(QString::fromUtf8(tab.title)) + 2 * paddingX;
        widths.emplace_back(0, topInset, w, height);
        total += w;
    }
    total += spacing * (tabCount - 1);
    double x = std::max(0.0, (width() - total) / 2);
    for (auto& rect : widths) {
        rect.moveLeft(x);
        x += rect.width() + spacing;
    }
    return widths;
}

// The centring offset cancels out of right minus left, so the hint does not depend on the current
// width. Rounding up keeps fractional font metrics from being cut.
QSize DrawnTabBar::sizeHint() const {
    const auto rects = itemRects();
    const double w = rects.back().right() - rects.front().left();
    return QSize(static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(rects.front().bottom())));
}

void DrawnTabBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(itemFont());
    const auto rects = itemRects();
    for (int tag = 0; tag < tabCount; ++tag) {
        const QRectF& rect = rects[tag];
        const bool isSelected = tag == selected_;
        const QColor text = ViewStyle::color(isSelected ? ColorRole::primary : ColorRole::secondary, palette());
        if (isSelected) {
            QColor fill = ViewStyle::color(ColorRole::primary, palette());
            fill.setAlphaF(highlightOpacity);
            QPainterPath highlight;
            highlight.addRoundedRect(rect, highlightRadius, highlightRadius);
            painter.fillPath(highlight, fill);
        }
        const QImage icon = SymbolImage::image(QString::fromUtf8(SettingsView::tabs[tag].symbol), fontSize,
                                               QFont::Normal, text, devicePixelRatioF());
        // Back from device pixels: an image 28 pixels wide at a ratio of 2 is drawn 14 wide.
        const double iconWidth = icon.isNull() ? fontSize : icon.width() / devicePixelRatioF();
        const QPointF iconAt(rect.left() + paddingX, rect.center().y() - fontSize / 2);
        if (!icon.isNull()) painter.drawImage(QRectF(iconAt, QSizeF(iconWidth, fontSize)), icon);
        painter.setPen(text);
        // The title starts after a fixed icon slot, 12 + 12 + 4 = 28 from the left, whatever the
        // symbol's own width.
        const QRectF label(rect.left() + paddingX + fontSize + iconGap, rect.top(), rect.width(), rect.height());
        painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(SettingsView::tabs[tag].title));
    }
}

}  // namespace mirelo
