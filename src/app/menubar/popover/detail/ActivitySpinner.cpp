/*
 * Draws eight spokes around the centre and moves the brightest one on by one place per timer tick.
 * The show and hide events start and stop the timer, so a hidden spinner causes no repaints and
 * resumes from the step it had reached.
 */
#include "app/menubar/popover/detail/ActivitySpinner.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace mirelo::popover {

ActivitySpinner::ActivitySpinner(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(sizeHint());
    // Eight steps of 80 ms make one turn in 640 ms.
    turn_.setInterval(80);
    connect(&turn_, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % 8;
        update();
    });
}

void ActivitySpinner::showEvent(QShowEvent*) { turn_.start(); }
void ActivitySpinner::hideEvent(QHideEvent*) { turn_.stop(); }

void ActivitySpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0);
    // At 14 by 14 pixels the spokes run from radius 2.7 to 6; the pixel left free holds the round
    // pen cap.
    const double outer = std::min(width(), height()) / 2.0 - 1, inner = outer * 0.45;
    QColor color = palette().color(QPalette::WindowText);
    for (int i = 0; i < 8; ++i) {
        const double angle = M_PI / 4 * i;
        // The spoke at `step_` is the brightest; the ones behind it fade.
        const int behind = (step_ - i + 8) % 8;
        // Alpha falls from 1.0 to 0.3. With step_ at 2, spoke 1 gets 0.9 and spoke 3, at (2 - 3 +
        // 8) % 8 = 7, gets 0.3.
        color.setAlphaF(static_cast<float>(1.0 - behind * 0.1));
        painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(centre.x() + inner * std::cos(angle), centre.y() + inner * std::sin(angle)),
                         QPointF(centre.x() + outer * std::cos(angle), centre.y() + outer * std::sin(angle)));
    }
}

}  // namespace mirelo::popover
