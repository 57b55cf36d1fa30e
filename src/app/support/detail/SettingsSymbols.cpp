/*
 * Adds the settings family to the shared symbol table. Path builders such as those for the bell,
 * star and shield return bare geometry in box fractions, and the callbacks decide whether to
 * stroke it, fill it or append further marks before stroking. This lets variants of one symbol
 * share an outline. Solid discs with a mark take a different route: they are painted first and
 * then partly erased, so they depend on what the painter is drawing onto. Strokes and fills both
 * take their colour from the painter's brush.
 */
#include "app/support/detail/SymbolDrawing.h"

#include <QPainterPath>
#include <QtMath>

#include <cmath>

namespace mirelo::detail {

namespace {

using Draw = std::function<void(QPainter&, QSizeF, double, const std::vector<double>&)>;

// The width factor widens the box relative to the point size; 1.1 makes it 22 points wide at size
// 20.
SymbolDrawing symbol(Draw draw, double widthFactor = 1.0) { return {widthFactor, 1, std::move(draw)}; }

QPainterPath starPath(QSizeF s) {
    QPainterPath path;
    // Centred a little low because a five-pointed star reaches further up than down: in a square
    // box the top tip is at 0.53 - 0.47 = 0.06 and the lower tips at about 0.91.
    const QPointF c(s.width() / 2, s.height() * 0.53);
    const double outer = s.width() * 0.47, inner = outer * 0.42;
    for (int i = 0; i < 10; ++i) {
        // y grows downwards, so -90 degrees is straight up and the first point is the top tip.
        // Even points are tips and odd ones notches, 36 degrees apart.
        const double r = i % 2 ? inner : outer, a = qDegreesToRadians(-90.0 + 36.0 * i);
        const QPointF p(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        i == 0 ? path.moveTo(p) : path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

QPainterPath bellPath(QSizeF s) {
    const double w = s.width(), h = s.height();
    QPainterPath path;
    path.moveTo(w * 0.18, h * 0.74);
    path.lineTo(w * 0.26, h * 0.6);
    path.lineTo(w * 0.26, h * 0.42);
    path.cubicTo(w * 0.26, h * 0.12, w * 0.74, h * 0.12, w * 0.74, h * 0.42);
    path.lineTo(w * 0.74, h * 0.6);
    path.lineTo(w * 0.82, h * 0.74);
    path.closeSubpath();
    // The clapper is a second, open subpath. Callers append to the returned path, and must begin
    // with a moveTo to avoid a line from the clapper's end.
    path.moveTo(w * 0.42, h * 0.84);
    path.quadTo(w * 0.5, h * 0.94, w * 0.58, h * 0.84);
    return path;
}

QPainterPath shieldPath(QSizeF s) {
    const double w = s.width(), h = s.height();
    QPainterPath path;
    path.moveTo(w * 0.5, h * 0.06);
    path.lineTo(w * 0.86, h * 0.2);
    path.cubicTo(w * 0.86, h * 0.6, w * 0.7, h * 0.82, w * 0.5, h * 0.95);
    // Mirrors the curve above about x = 0.5, with its control points in reverse order; a change to
    // one side needs the same change to the other.
    path.cubicTo(w * 0.3, h * 0.82, w * 0.14, h * 0.6, w * 0.14, h * 0.2);
    path.closeSubpath();
    return path;
}

QRectF circleBox(QSizeF s) { return QRectF(s.width() * 0.06, s.height() * 0.06, s.width() * 0.88, s.height() * 0.88); }

// A filled disc with a mark cut out of it (drawn in the clear colour).
void discWithMark(QPainter& p, QSizeF s, double stroke, const QPainterPath& mark) {
    QPainterPath disc;
    disc.addEllipse(circleBox(s));
    p.drawPath(disc);
    p.save();
    // Clear mode erases whatever the stroke covers, whatever the pen's colour, so the disc has to
    // be painted first. It also removes anything that was under the disc, and the target needs an
    // alpha channel for the mark to come out transparent. The mode is part of the painter's state,
    // so the save and restore around it keep later drawing from erasing as well.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    strokeSymbolPath(p, mark, stroke * 1.2);
    p.restore();
}

SymbolDrawing chevronVertical(bool up) {
    // y grows downwards, so the smaller value is the higher one. The two directions mirror each
    // other about the middle: 0.3 becomes 0.7 and 0.64 becomes 0.36.
    const double tip = up ? 0.3 : 0.7, back = up ? 0.64 : 0.36;
    return segmentSymbol({{0.18, back, 0.5, tip}, {0.5, tip, 0.82, back}});
}

}  // namespace

// The symbols of the settings shell and its General, Pipeline and About panes.
void addSettingsSymbols(SymbolTable& table) {
    table.insert({
        {QStringLiteral("gearshape"), symbol([](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
             const QPointF c(s.width() / 2, s.height() / 2);
             QPainterPath path;
             for (int i = 0; i < 16; ++i) {
                 // Halving i groups the points in pairs, which gives flat tips and valleys. Points
                 // 0 and 1 lie on the outer radius at 11.25 and 33.75 degrees, 2 and 3 on the
                 // inner one at 56.25 and 78.75, so 16 points make four teeth.
                 const double r = (i / 2) % 2 ? s.width() * 0.34 : s.width() * 0.46;
                 const double a = qDegreesToRadians(22.5 * i + 11.25);
                 const QPointF at(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
                 i == 0 ? path.moveTo(at) : path.lineTo(at);
             }
             path.closeSubpath();
             path.addEllipse(c, s.width() * 0.14, s.width() * 0.14);
             strokeSymbolPath(p, path, stroke);
         })},
        {QStringLiteral("person.wave.2"), symbol(
                                              [](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
                                                  const double w = s.width(), h = s.height();
                                                  QPainterPath path;
                                                  path.addEllipse(QPointF(w * 0.36, h * 0.3), w * 0.12, h * 0.14);
                                                  path.moveTo(w * 0.12, h * 0.9);
                                                  path.cubicTo(w * 0.12, h * 0.5, w * 0.6, h * 0.5, w * 0.6, h * 0.9);
                                                  path.moveTo(w * 0.72, h * 0.2);
                                                  path.quadTo(w * 0.82, h * 0.34, w * 0.72, h * 0.48);
                                                  path.moveTo(w * 0.84, h * 0.1);
                                                  // The control point is on the box edge, but the
                                                  // curve only goes halfway towards it: its furthest x
                                                  // is (0.84 + 2 * 1.0 + 0.84) / 4 = 0.92, leaving
                                                  // room for the pen.
                                                  path.quadTo(w * 1.0, h * 0.34, w * 0.84, h * 0.58);
                                                  strokeSymbolPath(p, path, stroke);
                                              },
                                              1.1)},
        {QStringLiteral("tray.and.arrow.down"),
         segmentSymbol({{0.1, 0.62, 0.1, 0.92}, {0.1, 0.92, 0.9, 0.92}, {0.9, 0.92, 0.9, 0.62},
                        {0.1, 0.62, 0.34, 0.62}, {0.34, 0.62, 0.4, 0.74}, {0.4, 0.74, 0.6, 0.74},
                        {0.6, 0.74, 0.66, 0.62}, {0.66, 0.62, 0.9, 0.62}, {0.5, 0.06, 0.5, 0.56},
                        {0.32, 0.38, 0.5, 0.56}, {0.5, 0.56, 0.68, 0.38}})},
        {QStringLiteral("arrow.triangle.branch"),
         segmentSymbol({{0.5, 0.94, 0.5, 0.5}, {0.5, 0.5, 0.2, 0.12}, {0.5, 0.5, 0.8, 0.12}, {0.2, 0.12, 0.2, 0.3},
                        {0.2, 0.12, 0.38, 0.12}, {0.8, 0.12, 0.8, 0.3}, {0.8, 0.12, 0.62, 0.12}})},
        {QStringLiteral("info.circle"), symbol([](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
             QPainterPath path;
             path.addEllipse(circleBox(s));
             path.moveTo(s.width() * 0.5, s.height() * 0.44);
             path.lineTo(s.width() * 0.5, s.height() * 0.74);
             strokeSymbolPath(p, path, stroke);
             // The dot is filled on its own, since stroking it with the path would give a ring.
             // Tying its radius to the stroke makes it 1.8 strokes wide at any size, a little
             // heavier than the stem.
             p.drawEllipse(QPointF(s.width() * 0.5, s.height() * 0.29), stroke * 0.9, stroke * 0.9);
         })},
        {QStringLiteral("star"), symbol([](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
             strokeSymbolPath(p, starPath(s), stroke);
         })},
        {QStringLiteral("star.fill"), symbol([](QPainter& p, QSizeF s, double, const std::vector<double>&) {
             p.drawPath(starPath(s));
         })},
        {QStringLiteral("chevron.up"), chevronVertical(true)},
        {QStringLiteral("chevron.down"), chevronVertical(false)},
        {QStringLiteral("checkmark.circle.fill"),
         symbol([](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
             QPainterPath mark;
             mark.moveTo(s.width() * 0.3, s.height() * 0.52);
             mark.lineTo(s.width() * 0.44, s.height() * 0.66);
             mark.lineTo(s.width() * 0.7, s.height() * 0.36);
             discWithMark(p, s, stroke, mark);
         })},
        {QStringLiteral("bell"), symbol([](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
             strokeSymbolPath(p, bellPath(s), stroke);
         })},
        {QStringLiteral("bell.slash"), symbol([](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
             QPainterPath path = bellPath(s);
             // Added to the bell's own path, so bell and slash are stroked in one call with the
             // same pen.
             path.moveTo(s.width() * 0.1, s.height() * 0.08);
             path.lineTo(s.width() * 0.9, s.height() * 0.92);
             strokeSymbolPath(p, path, stroke);
         })},
        {QStringLiteral("bell.badge"), symbol([](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
             strokeSymbolPath(p, bellPath(s), stroke);
             p.drawEllipse(QPointF(s.width() * 0.8, s.height() * 0.18), s.width() * 0.14, s.width() * 0.14);
         })},
        {QStringLiteral("waveform.circle.fill"),
         symbol([](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
             QPainterPath bars;
             const double heights[] = {0.16, 0.3, 0.44, 0.26, 0.14};
             for (int i = 0; i < 5; ++i) {
                 // Bars stand at 0.3 to 0.7 of the width and are centred on the middle; the
                 // tallest, 0.44, runs from 0.28 to 0.72.
                 const double x = s.width() * (0.3 + 0.1 * i);
                 bars.moveTo(x, s.height() * (0.5 - heights[i] / 2));
                 bars.lineTo(x, s.height() * (0.5 + heights[i] / 2));
             }
             discWithMark(p, s, stroke, bars);
         })},
        {QStringLiteral("exclamationmark.shield"),
         symbol([](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
             QPainterPath path = shieldPath(s);
             path.moveTo(s.width() * 0.5, s.height() * 0.28);
             path.lineTo(s.width() * 0.5, s.height() * 0.58);
             strokeSymbolPath(p, path, stroke);
             p.drawEllipse(QPointF(s.width() * 0.5, s.height() * 0.72), stroke * 0.9, stroke * 0.9);
         })},
        {QStringLiteral("lock.shield"), symbol([](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
             QPainterPath path = shieldPath(s);
             path.addRect(QRectF(s.width() * 0.36, s.height() * 0.44, s.width() * 0.28, s.height() * 0.22));
             path.moveTo(s.width() * 0.41, s.height() * 0.44);
             path.lineTo(s.width() * 0.41, s.height() * 0.36);
             // The shackle's arc starts at 180 degrees, which is (0.41, 0.36), just where the line
             // before it ends, so no extra joining line appears. The negative sweep takes it
             // clockwise over the top to (0.59, 0.36); a positive one would bend it down into the
             // body.
             path.arcTo(QRectF(s.width() * 0.41, s.height() * 0.27, s.width() * 0.18, s.height() * 0.18), 180, -180);
             path.lineTo(s.width() * 0.59, s.height() * 0.44);
             strokeSymbolPath(p, path, stroke);
         })},
        {QStringLiteral("arrow.triangle.2.circlepath"),
         symbol([](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
             const QRectF box(s.width() * 0.14, s.height() * 0.14, s.width() * 0.72, s.height() * 0.72);
             QPainterPath path;
             path.arcMoveTo(box, 20);
             // The arcs cover 20 to 170 and 200 to 350 degrees, leaving two gaps of 30 degrees
             // near the arrowheads.
             path.arcTo(box, 20, 150);
             path.arcMoveTo(box, 200);
             path.arcTo(box, 200, 150);
             strokeSymbolPath(p, path, stroke);
             QPainterPath heads;
             heads.moveTo(s.width() * 0.06, s.height() * 0.34);
             heads.lineTo(s.width() * 0.22, s.height() * 0.5);
             heads.lineTo(s.width() * 0.32, s.height() * 0.32);
             heads.closeSubpath();
             // This head is the first one turned by half a circle, each coordinate being 1 minus
             // its counterpart: (0.06, 0.34) becomes (0.94, 0.66).
             heads.moveTo(s.width() * 0.94, s.height() * 0.66);
             heads.lineTo(s.width() * 0.78, s.height() * 0.5);
             heads.lineTo(s.width() * 0.68, s.height() * 0.68);
             heads.closeSubpath();
             p.drawPath(heads);
         })},
    });
}

}  // namespace mirelo::detail
