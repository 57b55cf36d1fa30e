/*
 * Paints a two-colour gradient over the whole widget and lets a layout centre the content on top
 * of it.
 */
#include "app/diagnostics/detail/Backdrop.h"

#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include "app/diagnostics/detail/ChromePaint.h"

namespace mirelo::detail {

Backdrop::Backdrop(int width, std::optional<int> height, bool light, QWidget* content, QWidget* parent)
    : QWidget(parent), light_(light) {
    auto* layout = new QVBoxLayout(this);
    // With a width of 400 these margins leave 320 for the content.
    layout->setContentsMargins(40, 34, 40, 34);
    layout->addWidget(content, 0, Qt::AlignCenter);
    setFixedWidth(width);
    // Without a height the layout's size hint decides how tall the widget becomes.
    if (height) setFixedHeight(*height);
}

void Backdrop::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The end point follows the current size, so the gradient runs corner to corner at any shape.
    QLinearGradient gradient(QPointF(0, 0), QPointF(width(), height()));
    gradient.setColorAt(0, light_ ? ChromePaint::rgb(0.86, 0.88, 0.92) : ChromePaint::rgb(0.20, 0.22, 0.29));
    gradient.setColorAt(1, light_ ? ChromePaint::rgb(0.72, 0.75, 0.82) : ChromePaint::rgb(0.11, 0.12, 0.16));
    painter.fillRect(rect(), gradient);
}

}  // namespace mirelo::detail
