/*
 * Builds a window look-alike from nested widgets: a title bar and the content share a column, a
 * rounded panel clips and borders that column, and the outer widget adds the margin in which it
 * paints the shadow. The layouts settle the sizes first, and the shadow then follows the panel's
 * geometry at paint time.
 */
#include "app/diagnostics/detail/FauxWindow.h"

#include <QFont>
#include <QPainter>
#include <QVBoxLayout>

#include "app/diagnostics/detail/ChromePaint.h"
#include "app/diagnostics/detail/RoundedPanel.h"
#include "app/support/ColorRole.h"
#include "app/support/TextStyle.h"
#include "app/support/ViewStyle.h"

namespace mirelo::detail {

// The strip above the content, fixed in height and as wide as the column makes it. It paints no
// background, so the panel's fill shows through.
class FauxWindow::TitleBar : public QWidget {
public:
    TitleBar(QString title, QWidget* parent) : QWidget(parent), title_(std::move(title)) {
        setFixedHeight(static_cast<int>(titleBarHeight));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        constexpr double diameter = 12;
        constexpr double gap = 8;
        // Centres the lights vertically: in a bar of 40 the 12-wide circles start at 14.
        const double top = (height() - diameter) / 2;
        for (std::size_t i = 0; i < lights().size(); ++i) {
            painter.setBrush(lights()[i]);
            // Each light starts 20 after the one before, at 16, 36 and 56.
            painter.drawEllipse(QRectF(16 + static_cast<double>(i) * (diameter + gap), top, diameter, diameter));
        }
        QFont font = ViewStyle::font(TextStyle::body);
        // Sets the size in pixels, replacing the one that came with the body style.
        font.setPixelSize(13);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(ViewStyle::color(ColorRole::secondary, palette()));
        // Centred in the whole bar, not in the space to the right of the lights.
        painter.drawText(rect(), Qt::AlignCenter, title_);
    }

private:
    QString title_;
};

const std::array<QColor, 3>& FauxWindow::lights() {
    static const std::array<QColor, 3> colours{ChromePaint::rgb(1.0, 0.37, 0.34), ChromePaint::rgb(1.0, 0.74, 0.18),
                                               ChromePaint::rgb(0.16, 0.79, 0.25)};
    return colours;
}

FauxWindow::FauxWindow(const QString& title, QWidget* content, QWidget* parent) : QWidget(parent) {
    // Created without a parent; the panel's layout adopts it below, as the column adopts the
    // content.
    auto* inside = new QWidget;
    auto* column = new QVBoxLayout(inside);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new TitleBar(title, inside));
    column->addWidget(content);
    panel_ = new RoundedPanel(inside, cornerRadius, ChromePaint::rgb(0.13, 0.13, 0.14), ChromePaint::rgb(1, 1, 1, 0.08));
    auto* layout = new QVBoxLayout(this);
    const int room = static_cast<int>(padding);
    layout->setContentsMargins(room, room, room, room);
    layout->addWidget(panel_);
}

void FauxWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The outermost ring grows 12 per side and moves down 12, so it reaches 24 below the panel and
    // fits in the padding of 40.
    ChromePaint::shadow(painter, QRectF(panel_->geometry()), cornerRadius, 0.45, 24, 12);
}

}  // namespace mirelo::detail
