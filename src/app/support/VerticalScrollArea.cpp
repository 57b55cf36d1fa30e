#include "app/support/VerticalScrollArea.h"

#include <QEvent>
#include <QScrollBar>

#include <algorithm>

namespace mirelo {

VerticalScrollArea::VerticalScrollArea(QWidget* parent) : QScrollArea(parent) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

int VerticalScrollArea::contentWidth() const {
    const QWidget* content = widget();
    if (!content) return 0;
    const int least = std::max(content->minimumSizeHint().width(), content->minimumWidth());
    // Room for the bar is kept whether it shows or not, so a bar appearing never cuts the side.
    return least + verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
}

QSize VerticalScrollArea::minimumSizeHint() const {
    const QSize base = QScrollArea::minimumSizeHint();
    return {std::max(base.width(), contentWidth()), base.height()};
}

QSize VerticalScrollArea::sizeHint() const {
    const QSize base = QScrollArea::sizeHint();
    return {std::max(base.width(), contentWidth()), base.height()};
}

bool VerticalScrollArea::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

}  // namespace mirelo
