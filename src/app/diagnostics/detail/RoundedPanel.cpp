/*
 * Layers three things in one rounded shape: the fill painted by the panel, the content laid out
 * over it, and a border widget on top. Each resize renews the clip mask and refits the border,
 * because both depend on the current size.
 */
#include "app/diagnostics/detail/RoundedPanel.h"

#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "app/diagnostics/detail/ChromePaint.h"

namespace mirelo::detail {

// The stroke, in a transparent child kept above the content.
class RoundedPanel::Border : public QWidget {
public:
    Border(double cornerRadius, QColor color, QWidget* parent) : QWidget(parent), cornerRadius_(cornerRadius), color_(color) {
        // The border covers the whole panel, so without this it would take the clicks meant for
        // the content.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        ChromePaint::innerBorder(painter, QRectF(rect()), cornerRadius_, color_);
    }

private:
    double cornerRadius_;
    QColor color_;
};

RoundedPanel::RoundedPanel(QWidget* content, double cornerRadius, QColor fill, QColor border, QWidget* parent)
    : QWidget(parent), cornerRadius_(cornerRadius), fill_(fill), border_(new Border(cornerRadius, border, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content);
}

void RoundedPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ChromePaint::rounded(QRectF(rect()), cornerRadius_), fill_);
}

void RoundedPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The mask clips the children as well, which keeps square content from showing at the corners.
    // It is built from whole-pixel points.
    setMask(QRegion(ChromePaint::rounded(QRectF(rect()), cornerRadius_).toFillPolygon().toPolygon()));
    // The border is not in the layout, so its size is set by hand.
    border_->setGeometry(rect());
    // The border was created before the content was added, so it has to be raised to lie above it.
    border_->raise();
}

}  // namespace mirelo::detail
