/*
 * Breaks text into lines with QTextLayout, once to measure and once to paint. linesFor supplies
 * the line count behind heightForWidth and sizeHint, and paintEvent repeats the breaking with the
 * same font, wrap mode and limit; the two must change together, or the painted lines stop matching
 * the reserved height.
 */
#include "app/menubar/popover/detail/LineLimitedLabel.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace mirelo::popover {

// A negative limit becomes 1, while 0 stays unlimited.
LineLimitedLabel::LineLimitedLabel(int maxLines, QWidget* parent)
    : QWidget(parent), maxLines_(maxLines == unlimited ? unlimited : std::max(maxLines, 1)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(maxLines_ != 1);
    setSizePolicy(policy);
}

void LineLimitedLabel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    // The size hints depend on the text, so the layout has to ask for them again; a repaint alone
    // would keep the old height.
    updateGeometry();
    update();
}

int LineLimitedLabel::linesFor(int width) const {
    if (maxLines_ == 1 || width <= 0) return 1;
    QTextLayout layout(text_, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    while (roomFor(lines)) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    // Never below one, so a label without text still keeps the height of a line.
    return std::max(lines, 1);
}

int LineLimitedLabel::heightForWidth(int width) const { return linesFor(width) * fontMetrics().lineSpacing(); }

QSize LineLimitedLabel::sizeHint() const {
    const int width = fontMetrics().horizontalAdvance(text_);
    // A wrapping label 700 pixels long asks for a width of 280 and the height its lines need
    // there; one 100 pixels long asks for just 100.
    return QSize(maxLines_ == 1 ? width : std::min(width, 280), heightForWidth(280));
}

QSize LineLimitedLabel::minimumSizeHint() const { return QSize(0, fontMetrics().lineSpacing()); }

void LineLimitedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics = fontMetrics();
    const int width = this->width();
    QTextLayout layout(text_, font());
    QTextOption option;
    option.setWrapMode(maxLines_ == 1 ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int y = 0;
    for (int n = 0; roomFor(n); ++n) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        const bool last = !roomFor(n + 1);
        const int start = line.textStart();
        // With a limit of 2 and 90 characters, a second line covering 40 to 79 ends before the
        // text does, so everything from 40 on is drawn elided. A single unwrapped line holds the
        // whole text whatever its width, so the length test cannot detect overflow and elidedText
        // decides by pixels instead.
        if (last && (maxLines_ == 1 || start + line.textLength() < text_.size())) {
            // The rest of the text on the last line, cut with an ellipsis.
            const QString rest = text_.mid(start);
            painter.drawText(QPoint(0, y + metrics.ascent()), metrics.elidedText(rest, Qt::ElideRight, width));
        } else {
            painter.drawText(QPoint(0, y + metrics.ascent()), text_.mid(start, line.textLength()));
        }
        y += metrics.lineSpacing();
    }
    layout.endLayout();
}

}  // namespace mirelo::popover
