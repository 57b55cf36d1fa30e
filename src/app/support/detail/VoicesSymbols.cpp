/*
 * Adds the voice panes' symbols to the shared table, either as line segments, as a stroked path or
 * as a filled disc with a hole. The disc's hole is cut from the geometry before painting, so the
 * painter's composition mode is left alone.
 */
#include "app/support/detail/SymbolDrawing.h"

#include <QPainterPath>

namespace mirelo::detail {

namespace {

// A filled disc with a shape cut out of it (the play and stop buttons of voice clips).
auto circleWith(bool stopShape) {
    return [stopShape](QPainter& p, QSizeF s, double, const std::vector<double>&) {
        const double w = s.width(), h = s.height();
        QPainterPath disc;
        disc.addEllipse(QRectF(w * 0.04, h * 0.04, w * 0.92, h * 0.92));
        QPainterPath mark;
        if (stopShape) {
            mark.addRoundedRect(QRectF(w * 0.34, h * 0.34, w * 0.32, h * 0.32), w * 0.04, w * 0.04);
        } else {
            // The triangle spans 0.4 to 0.72 of the width, which puts its centre of mass at about
            // 0.507, so it looks centred in the disc.
            mark.moveTo(w * 0.4, h * 0.3);
            mark.lineTo(w * 0.72, h * 0.5);
            mark.lineTo(w * 0.4, h * 0.7);
            mark.closeSubpath();
        }
        // Subtracting leaves the mark unpainted, so whatever is already behind the symbol shows
        // through it.
        p.drawPath(disc.subtracted(mark));
    };
}

}  // namespace

// The symbols of the Voices and Sorting panes.
void addVoicesSymbols(SymbolTable& table) {
    table.insert({
        {QStringLiteral("play.circle.fill"), {1.0, 1, circleWith(false)}},
        {QStringLiteral("stop.circle.fill"), {1.0, 1, circleWith(true)}},
        {QStringLiteral("checkmark"), segmentSymbol({{0.18, 0.54, 0.4, 0.76}, {0.4, 0.76, 0.84, 0.26}})},
        {QStringLiteral("chevron.up.chevron.down"),
         segmentSymbol({{0.32, 0.38, 0.5, 0.2}, {0.5, 0.2, 0.68, 0.38}, {0.32, 0.62, 0.5, 0.8}, {0.5, 0.8, 0.68, 0.62}})},
        {QStringLiteral("trash"),
         {1.0, 1,
          [](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
              const double w = s.width(), h = s.height();
              QPainterPath path;
              path.moveTo(w * 0.16, h * 0.24);
              path.lineTo(w * 0.84, h * 0.24);
              path.moveTo(w * 0.38, h * 0.24);
              path.lineTo(w * 0.42, h * 0.12);
              path.lineTo(w * 0.58, h * 0.12);
              path.lineTo(w * 0.62, h * 0.24);
              // The can tapers from 0.52 of the width at the lid to 0.4 at the bottom, and the
              // inner lines lean the same way. It is left open at the top, where the lid line
              // closes it.
              path.moveTo(w * 0.24, h * 0.24);
              path.lineTo(w * 0.3, h * 0.9);
              path.lineTo(w * 0.7, h * 0.9);
              path.lineTo(w * 0.76, h * 0.24);
              path.moveTo(w * 0.42, h * 0.38);
              path.lineTo(w * 0.43, h * 0.76);
              path.moveTo(w * 0.58, h * 0.38);
              path.lineTo(w * 0.57, h * 0.76);
              strokeSymbolPath(p, path, stroke);
          }}},
    });
}

}  // namespace mirelo::detail
