#include "app/support/detail/SymbolDrawing.h"

#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace mirelo::detail {

namespace {

// Paints `path` clear (a cut through what is drawn already) with a pen of `width`.
void clearStroke(QPainter& p, const QPainterPath& path, double width) {
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.strokePath(path, QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.restore();
}

QPainterPath warningTriangle(QSizeF s) {
    QPainterPath path;
    path.moveTo(s.width() * 0.5, s.height() * 0.1);
    path.lineTo(s.width() * 0.93, s.height() * 0.88);
    path.lineTo(s.width() * 0.07, s.height() * 0.88);
    path.closeSubpath();
    return path;
}

// The mark inside the warning triangle: a bar and a dot.
QPainterPath exclamation(QSizeF s) {
    QPainterPath path;
    path.moveTo(s.width() * 0.5, s.height() * 0.38);
    path.lineTo(s.width() * 0.5, s.height() * 0.6);
    path.moveTo(s.width() * 0.5, s.height() * 0.75);
    path.lineTo(s.width() * 0.5, s.height() * 0.751);
    return path;
}

// A gear of `teeth` teeth around (cx, cy) with outer radius r (box parts of the height).
void gear(QPainter& p, QSizeF s, double stroke, double cx, double cy, double r, int teeth) {
    const double h = s.height();
    const QPointF centre(s.width() * cx, h * cy);
    QPainterPath rim;
    rim.addEllipse(centre, h * r * 0.68, h * r * 0.68);
    QPainterPath spokes;
    for (int i = 0; i < teeth; ++i) {
        const double angle = 2 * std::numbers::pi * i / teeth;
        spokes.moveTo(centre + QPointF(std::cos(angle), std::sin(angle)) * h * r * 0.68);
        spokes.lineTo(centre + QPointF(std::cos(angle), std::sin(angle)) * h * r);
    }
    strokeSymbolPath(p, rim, stroke);
    strokeSymbolPath(p, spokes, stroke * 1.6);
    p.drawEllipse(centre, h * r * 0.22, h * r * 0.22);
}

}  // namespace

// The symbols of the Recordings window and the note viewer.
void addLibrarySymbols(SymbolTable& table) {
    // The library's rows, toolbar and detail panes.
    const auto microphone = table.at(QStringLiteral("mic")).draw;
    table.insert({
        {QStringLiteral("record.circle"),
         {1.0, 1,
          [](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
              const QPointF centre(s.width() / 2, s.height() / 2);
              QPainterPath ring;
              ring.addEllipse(centre, s.width() * 0.42, s.height() * 0.42);
              strokeSymbolPath(p, ring, stroke);
              p.drawEllipse(centre, s.width() * 0.22, s.height() * 0.22);
          }}},
        {QStringLiteral("gearshape.2"),
         {1.0, 1,
          [](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
              gear(p, s, stroke, 0.38, 0.6, 0.34, 8);
              gear(p, s, stroke * 0.8, 0.78, 0.24, 0.2, 6);
          }}},
        {QStringLiteral("exclamationmark.triangle"),
         {1.0, 1,
          [](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
              strokeSymbolPath(p, warningTriangle(s), stroke);
              strokeSymbolPath(p, exclamation(s), stroke * 1.2);
          }}},
        {QStringLiteral("exclamationmark.triangle.fill"),
         {1.0, 1,
          [](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
              const QPainterPath triangle = warningTriangle(s);
              p.drawPath(triangle);
              strokeSymbolPath(p, triangle, stroke);
              clearStroke(p, exclamation(s), stroke * 1.3);
          }}},
        {QStringLiteral("mic.slash"),
         {1.0, 1,
          [microphone](QPainter& p, QSizeF s, double stroke, const std::vector<double>& opacities) {
              microphone(p, s, stroke, opacities);
              QPainterPath slash;
              slash.moveTo(s.width() * 0.14, s.height() * 0.1);
              slash.lineTo(s.width() * 0.86, s.height() * 0.9);
              clearStroke(p, slash, stroke * 3);
              strokeSymbolPath(p, slash, stroke);
          }}},
        {QStringLiteral("doc.text"),
         {1.0, 1,
          [](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
              const double w = s.width(), h = s.height();
              QPainterPath page;
              page.moveTo(w * 0.2, h * 0.06);
              page.lineTo(w * 0.58, h * 0.06);
              page.lineTo(w * 0.8, h * 0.28);
              page.lineTo(w * 0.8, h * 0.94);
              page.lineTo(w * 0.2, h * 0.94);
              page.closeSubpath();
              page.moveTo(w * 0.58, h * 0.06);
              page.lineTo(w * 0.58, h * 0.28);
              page.lineTo(w * 0.8, h * 0.28);
              strokeSymbolPath(p, page, stroke);
              QPainterPath lines;
              for (const double y : {0.46, 0.62, 0.78}) {
                  lines.moveTo(w * 0.32, h * y);
                  lines.lineTo(w * (y > 0.7 ? 0.54 : 0.68), h * y);
              }
              strokeSymbolPath(p, lines, stroke * 0.8);
          }}},
        {QStringLiteral("person.wave.2"),
         {1.2, 1,
          [](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
              const double w = s.width(), h = s.height();
              p.drawEllipse(QPointF(w * 0.34, h * 0.3), h * 0.16, h * 0.16);
              QPainterPath shoulders;
              shoulders.moveTo(w * 0.06, h * 0.92);
              shoulders.cubicTo(w * 0.06, h * 0.52, w * 0.62, h * 0.52, w * 0.62, h * 0.92);
              shoulders.closeSubpath();
              p.drawPath(shoulders);
              QPainterPath waves;
              for (const double r : {0.2, 0.36}) {
                  const QRectF arc(w * 0.66 - h * r, h * 0.34 - h * r, h * r * 2, h * r * 2);
                  waves.arcMoveTo(arc, 50);
                  waves.arcTo(arc, 50, -100);
              }
              strokeSymbolPath(p, waves, stroke);
          }}},
        {QStringLiteral("arrow.triangle.merge"),
         segmentSymbol({{0.24, 0.92, 0.24, 0.66},
                        {0.24, 0.66, 0.5, 0.4},
                        {0.76, 0.92, 0.76, 0.66},
                        {0.76, 0.66, 0.5, 0.4},
                        {0.5, 0.4, 0.5, 0.08},
                        {0.34, 0.24, 0.5, 0.08},
                        {0.66, 0.24, 0.5, 0.08}})},
        {QStringLiteral("arrow.up.forward.app"),
         {1.0, 1,
          [](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
              const double w = s.width(), h = s.height();
              QPainterPath frame;
              frame.moveTo(w * 0.46, h * 0.12);
              frame.lineTo(w * 0.2, h * 0.12);
              frame.quadTo(w * 0.1, h * 0.12, w * 0.1, h * 0.22);
              frame.lineTo(w * 0.1, h * 0.8);
              frame.quadTo(w * 0.1, h * 0.9, w * 0.2, h * 0.9);
              frame.lineTo(w * 0.78, h * 0.9);
              frame.quadTo(w * 0.88, h * 0.9, w * 0.88, h * 0.8);
              frame.lineTo(w * 0.88, h * 0.54);
              QPainterPath arrow;
              arrow.moveTo(w * 0.42, h * 0.58);
              arrow.lineTo(w * 0.9, h * 0.1);
              arrow.moveTo(w * 0.6, h * 0.1);
              arrow.lineTo(w * 0.9, h * 0.1);
              arrow.lineTo(w * 0.9, h * 0.4);
              strokeSymbolPath(p, frame, stroke);
              strokeSymbolPath(p, arrow, stroke);
          }}},
    });
}

}  // namespace mirelo::detail
