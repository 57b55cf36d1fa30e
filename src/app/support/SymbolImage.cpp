#include "app/support/SymbolImage.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace mirelo {

namespace {

// Bar heights of "waveform", as parts of the box height.
constexpr double waveformBars[] = {0.35, 0.7, 1.0, 0.55, 0.8, 0.4};
constexpr int waveformLayers = static_cast<int>(std::size(waveformBars));

struct Drawing {
    double widthFactor;  // box width over the point size
    int layers;
    // Draws into a box of `size` (points) with a pen of `stroke` points.
    std::function<void(QPainter&, QSizeF size, double stroke, const std::vector<double>& opacities)> draw;
};

double opacityOf(const std::vector<double>& opacities, int layer) {
    return layer < static_cast<int>(opacities.size()) ? std::clamp(opacities[static_cast<size_t>(layer)], 0.0, 1.0)
                                                       : 1.0;
}

void strokePath(QPainter& painter, const QPainterPath& path, double stroke) {
    QPen pen(painter.brush().color(), stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.strokePath(path, pen);
}

// Straight strokes, each from (x1, y1) to (x2, y2) in parts of the box.
struct Segment {
    double x1, y1, x2, y2;
};

auto segments(std::vector<Segment> lines) {
    return [lines = std::move(lines)](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
        QPainterPath path;
        for (const Segment& line : lines) {
            path.moveTo(s.width() * line.x1, s.height() * line.y1);
            path.lineTo(s.width() * line.x2, s.height() * line.y2);
        }
        strokePath(p, path, stroke);
    };
}

// An open angle pointing left (direction -1) or right (+1).
auto chevron(int direction) {
    return [direction](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
        const double back = direction < 0 ? 0.62 : 0.38, tip = direction < 0 ? 0.3 : 0.7;
        QPainterPath path;
        path.moveTo(s.width() * back, s.height() * 0.16);
        path.lineTo(s.width() * tip, s.height() * 0.5);
        path.lineTo(s.width() * back, s.height() * 0.84);
        strokePath(p, path, stroke);
    };
}

// A microphone: the capsule (outlined, or filled), the cradle under it, the stem and the foot.
auto microphone(bool filled) {
    return [filled](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
        const double w = s.width(), h = s.height();
        const QRectF capsule(w * 0.34, h * 0.06, w * 0.32, h * 0.54);
        QPainterPath body;
        body.addRoundedRect(capsule, capsule.width() / 2, capsule.width() / 2);
        if (filled)
            p.drawPath(body);
        else
            strokePath(p, body, stroke);
        QPainterPath cradle;
        cradle.moveTo(w * 0.22, h * 0.42);
        cradle.arcTo(QRectF(w * 0.22, h * 0.2, w * 0.56, h * 0.52), 180, 180);
        cradle.moveTo(w * 0.5, h * 0.72);
        cradle.lineTo(w * 0.5, h * 0.9);
        cradle.moveTo(w * 0.34, h * 0.92);
        cradle.lineTo(w * 0.66, h * 0.92);
        strokePath(p, cradle, stroke);
    };
}

const std::map<QString, Drawing>& drawings() {
    static const std::map<QString, Drawing> table = {
        {QStringLiteral("waveform"),
         {1.35, waveformLayers,
          [](QPainter& p, QSizeF size, double stroke, const std::vector<double>& opacities) {
              const double gap = size.width() / waveformLayers;
              const double barWidth = std::max(stroke * 1.4, gap * 0.45);
              for (int i = 0; i < waveformLayers; ++i) {
                  const double height = size.height() * 0.9 * waveformBars[i];
                  const double x = gap * (i + 0.5) - barWidth / 2;
                  const double y = (size.height() - height) / 2;
                  p.setOpacity(opacityOf(opacities, i));
                  p.drawRoundedRect(QRectF(x, y, barWidth, height), barWidth / 2, barWidth / 2);
              }
              p.setOpacity(1);
          }}},
        {QStringLiteral("mic"), {1.0, 1, microphone(false)}},
        {QStringLiteral("mic.fill"), {1.0, 1, microphone(true)}},
        {QStringLiteral("xmark"), {1.0, 1, segments({{0.22, 0.22, 0.78, 0.78}, {0.78, 0.22, 0.22, 0.78}})}},
        {QStringLiteral("chevron.left"), {1.0, 1, chevron(-1)}},
        {QStringLiteral("chevron.right"), {1.0, 1, chevron(1)}},
        {QStringLiteral("number"),
         {1.0, 1,
          segments({{0.42, 0.14, 0.32, 0.86}, {0.7, 0.14, 0.6, 0.86}, {0.18, 0.36, 0.86, 0.36},
                    {0.14, 0.64, 0.82, 0.64}})}},
        {QStringLiteral("questionmark"),
         {1.0, 1,
          [](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
              const double w = s.width(), h = s.height();
              QPainterPath path;
              path.moveTo(w * 0.3, h * 0.34);
              path.arcTo(QRectF(w * 0.3, h * 0.1, w * 0.4, h * 0.36), 180, -270);
              path.quadTo(w * 0.5, h * 0.5, w * 0.5, h * 0.62);
              strokePath(p, path, stroke);
              const double dot = stroke * 1.3;
              p.drawEllipse(QPointF(w * 0.5, h * 0.84), dot / 2, dot / 2);
          }}},
        {QStringLiteral("flag.checkered"),
         {1.0, 1,
          [](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
              const double w = s.width(), h = s.height();
              QPainterPath pole;
              pole.moveTo(w * 0.22, h * 0.1);
              pole.lineTo(w * 0.22, h * 0.92);
              strokePath(p, pole, stroke);
              const QRectF flag(w * 0.22, h * 0.12, w * 0.64, h * 0.46);
              QPainterPath outline;
              outline.addRect(flag);
              strokePath(p, outline, stroke * 0.7);
              const double cw = flag.width() / 4, ch = flag.height() / 2;
              for (int row = 0; row < 2; ++row)
                  for (int col = 0; col < 4; ++col)
                      if ((row + col) % 2 == 0)
                          p.drawRect(QRectF(flag.x() + col * cw, flag.y() + row * ch, cw, ch));
          }}},
    };
    return table;
}

double strokeFactor(QFont::Weight weight) {
    // Stroke width over the point size, heavier with the weight (regular 0.09, bold 0.14).
    constexpr double thin = QFont::Thin, black = QFont::Black;
    const double t = std::clamp((static_cast<double>(weight) - thin) / (black - thin), 0.0, 1.0);
    return 0.04 + 0.13 * t;
}

}  // namespace

bool SymbolImage::exists(const QString& name) { return drawings().count(name) > 0; }

int SymbolImage::layerCount(const QString& name) {
    const auto found = drawings().find(name);
    return found == drawings().end() ? 0 : found->second.layers;
}

QImage SymbolImage::image(const QString& name, double pointSize, QFont::Weight weight, const QColor& color,
                          double scale, const std::vector<double>& layerOpacities) {
    const auto found = drawings().find(name);
    if (found == drawings().end() || pointSize <= 0 || scale <= 0) return QImage();
    const Drawing& drawing = found->second;
    const QSizeF box(pointSize * drawing.widthFactor, pointSize);
    QImage image(QSize(static_cast<int>(std::ceil(box.width() * scale)), static_cast<int>(std::ceil(box.height() * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    drawing.draw(painter, box, pointSize * strokeFactor(weight), layerOpacities);
    return image;
}

}  // namespace mirelo
