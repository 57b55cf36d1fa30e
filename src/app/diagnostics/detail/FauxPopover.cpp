/*
 * Stacks a painted arrow on a rounded panel that holds the content, and draws the shadow behind
 * both. The layout places the two children; the paint event then reads the panel's resulting
 * geometry to know where the shadow belongs.
 */
#include "app/diagnostics/detail/FauxPopover.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/diagnostics/detail/ChromePaint.h"
#include "app/diagnostics/detail/RoundedPanel.h"

namespace mirelo::detail {

namespace {

// Shared by the arrow and the panel, so that the two look like one piece.
QColor popoverFill() { return ChromePaint::rgb(0.16, 0.16, 0.17); }

}  // namespace

// The triangle from the middle of the top edge to the bottom corners.
class FauxPopover::Arrow : public QWidget {
public:
    explicit Arrow(QWidget* parent) : QWidget(parent) { setFixedSize(arrowWidth, arrowHeight); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.moveTo(width() / 2.0, 0);
        path.lineTo(width(), height());
        path.lineTo(0, height());
        path.closeSubpath();
        painter.fillPath(path, popoverFill());
    }
};

FauxPopover::FauxPopover(QWidget* content, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    // No margin at the top, where the arrow's tip touches the widget's edge; the other sides leave
    // room for the shadow.
    layout->setContentsMargins(shadowRoom, 0, shadowRoom, shadowRoom);
    // Any spacing would open a gap between the arrow and the panel.
    layout->setSpacing(0);
    layout->addWidget(new Arrow(this), 0, Qt::AlignHCenter);
    panel_ = new RoundedPanel(content, cornerRadius, popoverFill(), ChromePaint::rgb(1, 1, 1, 0.09));
    layout->addWidget(panel_, 0, Qt::AlignHCenter);
}

void FauxPopover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Drawn by the parent, so the children cover its middle. The outermost ring grows 10 per side
    // and moves down 8, reaching 18 below the panel, within the 28 of shadowRoom.
    ChromePaint::shadow(painter, QRectF(panel_->geometry()), cornerRadius, 0.4, 20, 8);
}

}  // namespace mirelo::detail
