#include "app/support/detail/SymbolDrawing.h"

#include <QPainterPath>

#include <algorithm>

namespace mirelo::detail {

namespace {

// Bar heights of "waveform", as parts of the box height.
constexpr double waveformBars[] = {0.35, 0.7, 1.0, 0.55, 0.8, 0.4};
constexpr int waveformLayers = static_cast<int>(std::size(waveformBars));

// An open angle pointing left (direction -1) or right (+1).
auto chevron(int direction) {
    return [direction](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
        const double back = direction < 0 ? 0.62 : 0.38, tip = direction < 0 ? 0.3 : 0.7;
        QPainterPath path;
        path.moveTo(s.width() * back, s.height() * 0.16);
        path.lineTo(s.width() * tip, s.height() * 0.5);
        path.lineTo(s.width() * back, s.height() * 0.84);
        strokeSymbolPath(p, path, stroke);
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
            strokeSymbolPath(p, body, stroke);
        QPainterPath cradle;
        cradle.moveTo(w * 0.22, h * 0.42);
        cradle.arcTo(QRectF(w * 0.22, h * 0.2, w * 0.56, h * 0.52), 180, 180);
        cradle.moveTo(w * 0.5, h * 0.72);
        cradle.lineTo(w * 0.5, h * 0.9);
        cradle.moveTo(w * 0.34, h * 0.92);
        cradle.lineTo(w * 0.66, h * 0.92);
        strokeSymbolPath(p, cradle, stroke);
    };
}

}  // namespace

void addBaseSymbols(SymbolTable& table) {
    table.insert({
        {QStringLiteral("waveform"),
         {1.35, waveformLayers,
          [](QPainter& p, QSizeF size, double stroke, const std::vector<double>& opacities) {
              const double gap = size.width() / waveformLayers;
              const double barWidth = std::max(stroke * 1.4, gap * 0.45);
              for (int i = 0; i < waveformLayers; ++i) {
                  const double height = size.height() * 0.9 * waveformBars[i];
                  const double x = gap * (i + 0.5) - barWidth / 2;
                  const double y = (size.height() - height) / 2;
                  p.setOpacity(symbolLayerOpacity(opacities, i));
                  p.drawRoundedRect(QRectF(x, y, barWidth, height), barWidth / 2, barWidth / 2);
              }
              p.setOpacity(1);
          }}},
        {QStringLiteral("mic"), {1.0, 1, microphone(false)}},
        {QStringLiteral("mic.fill"), {1.0, 1, microphone(true)}},
        {QStringLiteral("xmark"), segmentSymbol({{0.22, 0.22, 0.78, 0.78}, {0.78, 0.22, 0.22, 0.78}})},
        {QStringLiteral("chevron.left"), {1.0, 1, chevron(-1)}},
        {QStringLiteral("chevron.right"), {1.0, 1, chevron(1)}},
        {QStringLiteral("number"),
         segmentSymbol({{0.42, 0.14, 0.32, 0.86}, {0.7, 0.14, 0.6, 0.86}, {0.18, 0.36, 0.86, 0.36},
                        {0.14, 0.64, 0.82, 0.64}})},
        {QStringLiteral("questionmark"),
         {1.0, 1,
          [](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
              const double w = s.width(), h = s.height();
              QPainterPath path;
              path.moveTo(w * 0.3, h * 0.34);
              path.arcTo(QRectF(w * 0.3, h * 0.1, w * 0.4, h * 0.36), 180, -270);
              path.quadTo(w * 0.5, h * 0.5, w * 0.5, h * 0.62);
              strokeSymbolPath(p, path, stroke);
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
              strokeSymbolPath(p, pole, stroke);
              const QRectF flag(w * 0.22, h * 0.12, w * 0.64, h * 0.46);
              QPainterPath outline;
              outline.addRect(flag);
              strokeSymbolPath(p, outline, stroke * 0.7);
              const double cw = flag.width() / 4, ch = flag.height() / 2;
              for (int row = 0; row < 2; ++row)
                  for (int col = 0; col < 4; ++col)
                      if ((row + col) % 2 == 0)
                          p.drawRect(QRectF(flag.x() + col * cw, flag.y() + row * ch, cw, ch));
          }}},
    });
}

}  // namespace mirelo::detail
