#include "app/support/detail/SymbolDrawing.h"

#include <QPainterPath>

namespace mirelo::detail {

namespace {

// A filled disc with its glyph cut out of it (transparent), as the player's buttons draw.
auto discWithCutOut(std::function<void(QPainterPath&, double w, double h)> glyph) {
    return [glyph = std::move(glyph)](QPainter& p, QSizeF s, double, const std::vector<double>&) {
        const double w = s.width(), h = s.height();
        p.drawEllipse(QRectF(w * 0.04, h * 0.04, w * 0.92, h * 0.92));
        QPainterPath cut;
        glyph(cut, w, h);
        p.save();
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.drawPath(cut);
        p.restore();
    };
}

}  // namespace

// The symbols of the Recordings window and the note viewer.
void addLibrarySymbols(SymbolTable& table) {
    // The note viewer and its player.
    table.insert({
        {QStringLiteral("play.circle.fill"),
         {1.0, 1, discWithCutOut([](QPainterPath& cut, double w, double h) {
              cut.moveTo(w * 0.4, h * 0.3);
              cut.lineTo(w * 0.72, h * 0.5);
              cut.lineTo(w * 0.4, h * 0.7);
              cut.closeSubpath();
          })}},
        {QStringLiteral("pause.circle.fill"),
         {1.0, 1, discWithCutOut([](QPainterPath& cut, double w, double h) {
              cut.addRoundedRect(QRectF(w * 0.35, h * 0.3, w * 0.1, h * 0.4), w * 0.03, w * 0.03);
              cut.addRoundedRect(QRectF(w * 0.55, h * 0.3, w * 0.1, h * 0.4), w * 0.03, w * 0.03);
          })}},
        {QStringLiteral("folder"),
         {1.0, 1,
          [](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
              const double w = s.width(), h = s.height();
              QPainterPath path;
              path.moveTo(w * 0.08, h * 0.24);
              path.lineTo(w * 0.38, h * 0.24);
              path.lineTo(w * 0.46, h * 0.34);
              path.lineTo(w * 0.92, h * 0.34);
              path.lineTo(w * 0.92, h * 0.8);
              path.lineTo(w * 0.08, h * 0.8);
              path.closeSubpath();
              path.moveTo(w * 0.08, h * 0.44);
              path.lineTo(w * 0.92, h * 0.44);
              strokeSymbolPath(p, path, stroke);
          }}},
        {QStringLiteral("app.badge"),
         {1.0, 1,
          [](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
              const double w = s.width(), h = s.height();
              QPainterPath frame;
              frame.addRoundedRect(QRectF(w * 0.1, h * 0.16, w * 0.7, h * 0.7), w * 0.16, w * 0.16);
              strokeSymbolPath(p, frame, stroke);
              p.drawEllipse(QPointF(w * 0.78, h * 0.2), w * 0.16, h * 0.16);
          }}},
        {QStringLiteral("calendar"),
         {1.0, 1,
          [](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
              const double w = s.width(), h = s.height();
              QPainterPath path;
              path.addRoundedRect(QRectF(w * 0.1, h * 0.16, w * 0.8, h * 0.72), w * 0.1, w * 0.1);
              path.moveTo(w * 0.1, h * 0.36);
              path.lineTo(w * 0.9, h * 0.36);
              path.moveTo(w * 0.32, h * 0.08);
              path.lineTo(w * 0.32, h * 0.22);
              path.moveTo(w * 0.68, h * 0.08);
              path.lineTo(w * 0.68, h * 0.22);
              strokeSymbolPath(p, path, stroke);
              for (double x : {0.32, 0.5, 0.68})
                  for (double y : {0.52, 0.7}) p.drawEllipse(QPointF(w * x, h * y), stroke * 0.8, stroke * 0.8);
          }}},
        {QStringLiteral("clock"),
         {1.0, 1,
          [](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
              const double w = s.width(), h = s.height();
              QPainterPath path;
              path.addEllipse(QRectF(w * 0.1, h * 0.1, w * 0.8, h * 0.8));
              path.moveTo(w * 0.5, h * 0.26);
              path.lineTo(w * 0.5, h * 0.5);
              path.lineTo(w * 0.66, h * 0.6);
              strokeSymbolPath(p, path, stroke);
          }}},
        {QStringLiteral("exclamationmark.triangle"),
         {1.0, 1,
          [](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
              const double w = s.width(), h = s.height();
              QPainterPath path;
              path.moveTo(w * 0.5, h * 0.1);
              path.lineTo(w * 0.94, h * 0.88);
              path.lineTo(w * 0.06, h * 0.88);
              path.closeSubpath();
              path.moveTo(w * 0.5, h * 0.38);
              path.lineTo(w * 0.5, h * 0.62);
              strokeSymbolPath(p, path, stroke);
              p.drawEllipse(QPointF(w * 0.5, h * 0.75), stroke * 0.7, stroke * 0.7);
          }}},
        // The Recordings window's toolbar.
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
