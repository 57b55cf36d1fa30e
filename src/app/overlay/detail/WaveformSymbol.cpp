/*
 * A repeating timer advances litLayer_ and asks for a repaint, and painting fetches the symbol
 * with one opacity per layer and centres it in the widget.
 */
#include "app/overlay/detail/WaveformSymbol.h"

#include <QPainter>

#include <vector>

#include "app/support/SymbolImage.h"

namespace mirelo::detail {

namespace {
const QString symbolName = QStringLiteral("waveform");
constexpr double dimmedOpacity = 0.35;
}  // namespace

WaveformSymbol::WaveformSymbol(double pointSize, const QColor& color, std::chrono::milliseconds step, QWidget* parent)
    : QWidget(parent), pointSize_(pointSize), color_(color) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    timer_.setInterval(step);
    connect(&timer_, &QTimer::timeout, this, [this] {
        const int layers = SymbolImage::layerCount(symbolName);
        // Wraps round, so three layers light as 0, 1, 2, 0. Without layers the modulo would divide
        // by zero, so the index stays 0.
        litLayer_ = layers > 0 ? (litLayer_ + 1) % layers : 0;
        update();
    });
    timer_.start();
}

QSize WaveformSymbol::sizeHint() const {
    const QImage image = SymbolImage::image(symbolName, pointSize_, QFont::DemiBold, color_);
    return image.isNull() ? QSize() : image.size();
}

void WaveformSymbol::paintEvent(QPaintEvent*) {
    std::vector<double> opacities(static_cast<size_t>(SymbolImage::layerCount(symbolName)), dimmedOpacity);
    // Without layers the list is empty while litLayer_ is 0, so the index is checked first.
    if (litLayer_ < static_cast<int>(opacities.size())) opacities[static_cast<size_t>(litLayer_)] = 1.0;
    const QImage image =
        SymbolImage::image(symbolName, pointSize_, QFont::DemiBold, color_, devicePixelRatioF(), opacities);
    QPainter painter(this);
    // Widget sizes are in logical units, so centring needs the image's size in the same units, not
    // in pixels.
    const QSizeF size = image.deviceIndependentSize();
    painter.drawImage(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), image);
}

}  // namespace mirelo::detail
