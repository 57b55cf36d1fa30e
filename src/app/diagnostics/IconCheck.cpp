/*
 * Draws a contact sheet of the status icon's styles and saves it as a PNG. perform() encodes the
 * picture from sheet() in memory and turns to the output file only once that has worked. sheet()
 * walks styles as rows and labels as columns, placing text and icons through SheetPainter, which
 * converts bottom-left coordinates to Qt's top-left ones. Large copies pass through inked(), where
 * InkedEngine recolours a mask at the size being painted instead of scaling up one white bitmap.
 */
#include "app/diagnostics/IconCheck.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>

#include <exception>
#include <vector>

#include "app/diagnostics/detail/CheckText.h"
#include "app/menubar/MenuBarIconRenderer.h"
#include "core/config/HexColor.h"
#include "core/config/MenuBarIconStyle.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/LocalizedDescription.h"

namespace mirelo {

namespace {

using IconState = MenuBarIconRenderer::IconState;

// Order here is row order from the top, and the count sets the sheet's height: 4 × 124 + 54 = 550
// points.
constexpr std::array<MenuBarIconStyle, 4> styles{MenuBarIconStyle::transport, MenuBarIconStyle::mark,
                                                 MenuBarIconStyle::waveform, MenuBarIconStyle::microphone};
// The left margin holds the row names, and a step of 116 leaves 26 points between large icons.
// Eight columns end at 118 + 7 × 116 + 90 = 1020, inside the width of 1066; a ninth would start at
// 1046 and be cut off.
constexpr double columnLeft = 118;
constexpr double columnStep = 116;
constexpr double largeSide = 90;
constexpr double smallSide = 18;

// A mask drawn white where it is opaque, painted at whatever size is asked.
class InkedEngine final : public QIconEngine {
public:
    explicit InkedEngine(QIcon mask) : mask_(std::move(mask)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        // The ratio goes into the image so that it gets one pixel per device pixel: a 90-point
        // square on this sheet is inked at 180 × 180.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawImage(rect, inked(rect.size(), ratio, mode, state));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return QPixmap::fromImage(inked(size, 1.0, mode, state));
    }
    // Inks at the enlarged size and tags the result afterwards, so 18 × 18 at scale 2 becomes 36 ×
    // 36 pixels that still measure 18 points.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        QPixmap result = QPixmap::fromImage(inked(size * scale, 1.0, mode, state));
        result.setDevicePixelRatio(scale);
        return result;
    }
    QIconEngine* clone() const override { return new InkedEngine(mask_); }
    QString key() const override { return QStringLiteral("inked"); }

private:
    QImage inked(const QSize& size, qreal ratio, QIcon::Mode mode, QIcon::State state) const {
        const QSize pixels = size * ratio;
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        // DestinationIn keeps the white already there and multiplies it by the mask's alpha, so
        // the mask's own colour is lost and its soft edges stay soft.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawPixmap(QRect(QPoint(0, 0), pixels), mask_.pixmap(pixels, mode, state));
        painter.end();
        // Set only after painting: with the ratio in place earlier, the painter would count in
        // points and the pixel-sized rectangle above would overshoot the image.
        image.setDevicePixelRatio(ratio);
        return image;
    }

    QIcon mask_;
};

// Drawing in points with the origin at the sheet's bottom left, y upwards.
class SheetPainter {
public:
    SheetPainter(QImage& image, double height) : painter_(&image), height_(height) {
        painter_.setRenderHint(QPainter::Antialiasing);
        painter_.setRenderHint(QPainter::TextAntialiasing);
        painter_.setRenderHint(QPainter::SmoothPixmapTransform);
    }

    QPainter& painter() { return painter_; }

    // Text whose lower-left corner is at (x, y).
    void text(const std::string& text, double x, double y, double size, const QColor& color) {
        QFont font = QGuiApplication::font();
        // The fraction of a size is dropped, and pixels here are points because the image carries
        // the scale as its device pixel ratio.
        font.setPixelSize(static_cast<int>(size));
        font.setWeight(QFont::Medium);
        painter_.setFont(font);
        painter_.setPen(color);
        const QFontMetricsF metrics(font, painter_.device());
        // drawText() takes a baseline, so the descent is subtracted to put the bottom of the
        // letters, not the baseline, at y.
        painter_.drawText(QPointF(x, height_ - y - metrics.descent()), QString::fromStdString(text));
    }

    // The icon filling the square whose lower-left corner is at (x, y).
    void icon(const QIcon& icon, double x, double y, double side) {
        // Flips the axis to find the top edge. For the first row's large icon, y is 396, so the
        // top is 550 - 396 - 90 = 64, ten points below the header.
        const QRectF square(x, height_ - y - side, side, side);
        icon.paint(&painter_, square.toRect());
    }

private:
    QPainter painter_;
    double height_;
};

QColor white(double alpha) { return QColor::fromRgbF(1, 1, 1, static_cast<float>(alpha)); }

QColor tint() {
    const HexColor::Components red = *HexColor::components(HexColor::recordingRed);
    return QColor::fromRgbF(static_cast<float>(red.r), static_cast<float>(red.g), static_cast<float>(red.b), 1.0f);
}

QIcon pulse(MenuBarIconStyle style, float level, const QColor& tint) {
    switch (style) {
        case MenuBarIconStyle::transport:
            return MenuBarIconRenderer::transportPulse(level, tint);
        case MenuBarIconStyle::mark:
            return MenuBarIconRenderer::markPulse(level, tint);
        case MenuBarIconStyle::waveform:
            return MenuBarIconRenderer::levelPulse(level, tint);
        // This style has no level-dependent picture here, so all six of its recording columns ask
        // for the same still one.
        case MenuBarIconStyle::microphone:
            break;
    }
    return MenuBarIconRenderer::image(style, IconState::recording, tint);
}

}  // namespace

std::string IconCheck::levelLabel(float level) {
    // Kept in a float on purpose: 0.08f × 100 rounds to 8 in single precision, while in double it
    // stays just under 8 and would truncate to 7%.
    const float percent = level * 100.0f;
    return std::to_string(static_cast<int>(percent)) + "%";
}

QIcon IconCheck::inked(const QIcon& icon) {
    if (!icon.isMask()) return icon;
    // QIcon takes ownership of the engine. The result is no longer a mask, so inking it again
    // returns it as it is.
    QIcon result(new InkedEngine(icon));
    result.setIsMask(false);
    return result;
}

QImage IconCheck::sheet() {
    const double height = rowHeight * static_cast<double>(styles.size()) + headerHeight;
    QImage image(QSize(static_cast<int>(width * scale), static_cast<int>(height * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    SheetPainter sheet(image, height);
    sheet.painter().fillRect(QRectF(0, 0, width, height), QColor::fromRgbF(0.13f, 0.13f, 0.13f, 1.0f));

    const std::vector<std::pair<std::string, IconState>> stills{{"Stopped", IconState::idle}, {"Armed", IconState::armed}};
    std::vector<std::string> labels;
    for (const auto& [label, state] : stills) labels.push_back(label);
    labels.push_back("Recording");
    // Starts at 1 because the level 0 column already has the label "Recording". That makes 2 + 1 +
    // 5 = 8 labels.
    for (std::size_t i = 1; i < levels.size(); ++i) labels.push_back(levelLabel(levels[i]));
    for (std::size_t c = 0; c < labels.size(); ++c) {
        sheet.text(labels[c], columnLeft + columnStep * static_cast<double>(c), height - 34, 11,
                   white(c <= stills.size() ? 0.8 : 0.55));
    }

    const QColor red = tint();
    for (std::size_t r = 0; r < styles.size(); ++r) {
        const MenuBarIconStyle style = styles[r];
        // Rows are counted downwards while y grows upwards: row 0 has its bottom at 372 and row 3
        // at 0.
        const double bottom = height - headerHeight - rowHeight * static_cast<double>(r + 1);
        sheet.text(std::string(rawValue(style)), 14, bottom + 62, 12, white(0.85));
        for (std::size_t c = 0; c < labels.size(); ++c) {
            // Columns 0 and 1 are stills; from column 2 on, the index less 2 picks the level,
            // reaching 5 at most, the last entry of levels.
            const QIcon image = c < stills.size() ? MenuBarIconRenderer::image(style, stills[c].second, red)
                                                  : pulse(style, levels[c - stills.size()], red);
            const double x = columnLeft + columnStep * static_cast<double>(c);
            sheet.icon(inked(image), x, bottom + 24, largeSide);
            // An inset of 36 centres the 18-point icon under the 90-point one. It is drawn as the
            // renderer made it, without inking.
            sheet.icon(image, x + 36, bottom, smallSide);
        }
    }
    return image;
}

int IconCheck::perform(const std::string& path) { return perform(path, Options{}); }

int IconCheck::perform(const std::string& path, Options options) {
    std::ostream& out = *options.out;
    QByteArray png;
    {
        QBuffer buffer(&png);
        const QImage image = sheet();
        // A failed save may leave some bytes behind, so clearing makes an empty array the single
        // sign of failure tested below.
        if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) png.clear();
    }
    if (png.isEmpty()) {
        out << "✗ could not encode the sheet\n" << std::flush;
        return 1;
    }
    const std::filesystem::path file = detail::CheckText::fileAt(path, *options.environment);
    try {
        platform::foundation::FileIO::write(file, std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
    } catch (...) {
        out << "✗ " << platform::foundation::localizedDescription(std::current_exception()) << '\n' << std::flush;
        return 1;
    }
    out << "✓ wrote " << file.string() << '\n' << std::flush;
    return 0;
}

}  // namespace mirelo
