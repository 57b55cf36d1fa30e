/*
 * Adds the popover's symbols to a shared table that maps each name to a drawing callback. Shapes
 * are laid out in fractions of the box the callback is given, while the line weight arrives
 * separately in points. Outlines go through strokeSymbolPath, which takes its colour from the
 * painter's brush; solid parts use the painter's current pen and brush directly, so both must be
 * set before a callback runs. One entry is built from a microphone already in the table, which
 * makes the order of adding families matter.
 */
#include "app/support/detail/SymbolDrawing.h"

#include <QPainterPath>

#include <cmath>

namespace mirelo::detail {

namespace {

using Draw = std::function<void(QPainter&, QSizeF, double, const std::vector<double>&)>;

SymbolDrawing oneLayer(Draw draw) { return {1.0, 1, std::move(draw)}; }

// Turns fractions of the box into points: x 0.34 and w 0.32 in a box 20 wide give a rectangle from
// 6.8 to 13.2.
QRectF box(QSizeF s, double x, double y, double w, double h) {
    return QRectF(s.width() * x, s.height() * y, s.width() * w, s.height() * h);
}

// The inset comes off both sides, so 0.08 leaves a ring 0.84 of the box across. The pen is centred
// on that line and reaches half a stroke further out: at 20 points with a stroke of 2, the ring
// starts at 1.6 and its ink at 0.6.
void strokeCircle(QPainter& p, QSizeF s, double stroke, double inset = 0.08) {
    QPainterPath ring;
    ring.addEllipse(box(s, inset, inset, 1 - 2 * inset, 1 - 2 * inset));
    strokeSymbolPath(p, ring, stroke);
}

// A gear of `teeth` teeth around `centre` with outer radius `r`.
QPainterPath gear(QPointF centre, double r, int teeth) {
    QPainterPath path;
    const double inner = r * 0.74;
    // Each step covers half a tooth pitch at one radius, even steps on the tips and odd ones in
    // the valleys. With 8 teeth that is 16 steps of 22.5 degrees.
    for (int i = 0; i < teeth * 2; ++i) {
        const double a0 = M_PI * i / teeth, a1 = M_PI * (i + 1) / teeth;
        const double radius = i % 2 == 0 ? r : inner;
        const QPointF from(centre.x() + radius * std::cos(a0), centre.y() + radius * std::sin(a0));
        const QPointF to(centre.x() + radius * std::cos(a1), centre.y() + radius * std::sin(a1));
        // `from` has the new radius at the angle where the last step ended, so the line to it is
        // the straight flank of a tooth.
        if (i == 0)
            path.moveTo(from);
        else
            path.lineTo(from);
        path.lineTo(to);
    }
    // The last step ends in a valley after a full turn, so closing draws the flank back up to the
    // first tip.
    path.closeSubpath();
    // The hub lies inside the outline, so odd-even filling leaves it as a hole.
    path.addEllipse(centre, r * 0.32, r * 0.32);
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

// A hexagonal cluster of seven dots, filled or outlined.
Draw hexagonGrid(bool filled) {
    return [filled](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
        const QPointF c(s.width() / 2, s.height() / 2);
        // Both measures come from the width, which keeps the dots round in a box that is not
        // square. Centres are 0.3 apart and dots 0.22 across, leaving gaps of 0.08.
        const double step = s.width() * 0.3, dot = s.width() * 0.11;
        std::vector<QPointF> centres{c};
        // Neighbours at 60-degree steps are as far from each other as from the centre, so one
        // spacing serves the whole cluster.
        for (int i = 0; i < 6; ++i)
            centres.emplace_back(c.x() + step * std::cos(M_PI / 3 * i), c.y() + step * std::sin(M_PI / 3 * i));
        for (const QPointF& at : centres) {
            if (filled) {
                p.drawEllipse(at, dot, dot);
            } else {
                QPainterPath ring;
                ring.addEllipse(at, dot, dot);
                strokeSymbolPath(p, ring, stroke * 0.7);
            }
        }
    };
}

// Two arcs of radio waves on each side of a centre dot.
void radioWaves(QPainter& p, QSizeF s, double stroke) {
    const QPointF c(s.width() / 2, s.height() / 2);
    p.drawEllipse(c, s.width() * 0.08, s.width() * 0.08);
    QPainterPath waves;
    // Qt measures arc angles counter-clockwise from three o'clock: 135 to 225 is centred on the
    // left, -45 to 45 on the right.
    for (double r : {0.22, 0.38}) {
        const QRectF ring(c.x() - s.width() * r, c.y() - s.height() * r, s.width() * 2 * r, s.height() * 2 * r);
        // arcTo draws a line from the current point to the start of its arc, so without these
        // moves the waves would be joined up.
        waves.arcMoveTo(ring, 135);
        waves.arcTo(ring, 135, 90);
        waves.arcMoveTo(ring, -45);
        waves.arcTo(ring, -45, 90);
    }
    strokeSymbolPath(p, waves, stroke);
}

// A circular arrow nearly closed, its head at the top right.
void clockwiseArrow(QPainter& p, QSizeF s, double stroke, double radius) {
    const QPointF c(s.width() / 2, s.height() / 2);
    const QRectF ring(c.x() - s.width() * radius, c.y() - s.height() * radius, s.width() * 2 * radius,
                      s.height() * 2 * radius);
    QPainterPath arc;
    arc.arcMoveTo(ring, 60);
    // Sweeps counter-clockwise from 60 to 340 degrees, leaving a gap of 80 on the right. The head
    // sits on the starting end, so followed towards it the arc turns clockwise.
    arc.arcTo(ring, 60, 280);
    strokeSymbolPath(p, arc, stroke);
    // The start of the path is the 60-degree point, near (0.62, 0.29) for a radius of 0.24 in a
    // square box. The arc needs its own path here, because the percentage runs over everything a
    // path holds.
    const QPointF tip = arc.pointAtPercent(0);
    QPainterPath head;
    head.moveTo(tip.x() - s.width() * 0.12, tip.y() - s.height() * 0.08);
    head.lineTo(tip);
    head.lineTo(tip.x() - s.width() * 0.02, tip.y() + s.height() * 0.14);
    strokeSymbolPath(p, head, stroke);
}

}  // namespace

// The symbols of the menu-bar popover (its "person.wave.2" is the settings family's).
void addPopoverSymbols(SymbolTable& table) {
    // The microphone struck through, over the base family's microphone.
    if (const auto mic = table.find(QStringLiteral("mic")); mic != table.end())
        table.insert({QStringLiteral("mic.slash"),
                      {1.0, 1, [draw = mic->second.draw](QPainter& p, QSizeF s, double stroke, const std::vector<double>& o) {
                           // This callback is a copy held by the capture, so it does not depend on
                           // the table later. If "mic" is absent when the family is added,
                           // "mic.slash" is left out too.
                           draw(p, s, stroke, o);
                           QPainterPath slash;
                           slash.moveTo(s.width() * 0.12, s.height() * 0.1);
                           slash.lineTo(s.width() * 0.88, s.height() * 0.9);
                           strokeSymbolPath(p, slash, stroke);
                       }}});
    // Inserting into a std::map keeps an entry whose key is already there, so a name added earlier
    // wins.
    table.insert({
        {QStringLiteral("gearshape.2"),
         oneLayer([](QPainter& p, QSizeF s, double, const std::vector<double>&) {
             p.drawPath(gear(QPointF(s.width() * 0.38, s.height() * 0.58), s.width() * 0.34, 8));
             p.drawPath(gear(QPointF(s.width() * 0.76, s.height() * 0.26), s.width() * 0.2, 6));
         })},
        {QStringLiteral("stop.circle"),
         oneLayer([](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
             strokeCircle(p, s, stroke);
             p.drawRoundedRect(box(s, 0.34, 0.34, 0.32, 0.32), s.width() * 0.04, s.width() * 0.04);
         })},
        {QStringLiteral("record.circle"),
         oneLayer([](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
             strokeCircle(p, s, stroke);
             p.drawEllipse(box(s, 0.3, 0.3, 0.4, 0.4));
         })},
        {QStringLiteral("square.and.pencil"),
         oneLayer([](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
             const double w = s.width(), h = s.height();
             QPainterPath square;
             // The frame stays open from the middle of the top to the middle of the right side,
             // leaving that corner to the pencil.
             square.moveTo(w * 0.5, h * 0.16);
             square.lineTo(w * 0.16, h * 0.16);
             square.lineTo(w * 0.16, h * 0.86);
             square.lineTo(w * 0.84, h * 0.86);
             square.lineTo(w * 0.84, h * 0.5);
             // Starts a new subpath, so the close below returns to the nib at (0.42, 0.6) and not
             // to the frame.
             square.moveTo(w * 0.42, h * 0.6);
             square.lineTo(w * 0.46, h * 0.46);
             square.lineTo(w * 0.82, h * 0.1);
             square.lineTo(w * 0.92, h * 0.2);
             square.lineTo(w * 0.56, h * 0.56);
             square.closeSubpath();
             strokeSymbolPath(p, square, stroke);
         })},
        {QStringLiteral("dot.radiowaves.left.and.right"),
         oneLayer([](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) { radioWaves(p, s, stroke); })},
        {QStringLiteral("power"),
         oneLayer([](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
             const QRectF ring = box(s, 0.16, 0.18, 0.68, 0.68);
             QPainterPath path;
             path.arcMoveTo(ring, 55);
             path.arcTo(ring, 55, 290);
             path.moveTo(s.width() * 0.5, s.height() * 0.08);
             path.lineTo(s.width() * 0.5, s.height() * 0.5);
             strokeSymbolPath(p, path, stroke);
         })},
        {QStringLiteral("arrow.down.circle"),
         oneLayer([](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
             strokeCircle(p, s, stroke);
             QPainterPath arrow;
             arrow.moveTo(s.width() * 0.5, s.height() * 0.26);
             arrow.lineTo(s.width() * 0.5, s.height() * 0.72);
             arrow.moveTo(s.width() * 0.32, s.height() * 0.54);
             arrow.lineTo(s.width() * 0.5, s.height() * 0.72);
             arrow.lineTo(s.width() * 0.68, s.height() * 0.54);
             strokeSymbolPath(p, arrow, stroke);
         })},
        {QStringLiteral("waveform.badge.magnifyingglass"),
         oneLayer([](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
             constexpr double bars[] = {0.3, 0.6, 0.9, 0.5, 0.35};
             for (int i = 0; i < 5; ++i) {
                 // Bars are centred on 0.42 of the height: the tallest is 0.7 * 0.9 = 0.63 high
                 // and spans 0.105 to 0.735.
                 const double height = s.height() * 0.7 * bars[i], x = s.width() * (0.08 + 0.13 * i);
                 p.drawRoundedRect(QRectF(x, s.height() * 0.42 - height / 2, stroke * 1.3, height), stroke * 0.65,
                                   stroke * 0.65);
             }
             QPainterPath glass;
             glass.addEllipse(box(s, 0.5, 0.5, 0.3, 0.3));
             // The lens has centre 0.65 and radius 0.15, so its rim crosses the diagonal at about
             // 0.756, where the handle begins.
             glass.moveTo(s.width() * 0.76, s.height() * 0.76);
             glass.lineTo(s.width() * 0.94, s.height() * 0.94);
             strokeSymbolPath(p, glass, stroke);
         })},
        {QStringLiteral("arrow.triangle.merge"),
         segmentSymbol({{0.2, 0.1, 0.5, 0.5}, {0.8, 0.1, 0.5, 0.5}, {0.5, 0.5, 0.5, 0.92}, {0.36, 0.78, 0.5, 0.92},
                        {0.64, 0.78, 0.5, 0.92}})},
        {QStringLiteral("rectangle"),
         oneLayer([](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
             QPainterPath frame;
             frame.addRoundedRect(box(s, 0.06, 0.2, 0.88, 0.6), s.width() * 0.1, s.width() * 0.1);
             strokeSymbolPath(p, frame, stroke);
         })},
        {QStringLiteral("rectangle.topthird.inset.filled"),
         oneLayer([](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
             QPainterPath frame;
             // The same figures as "rectangle", so the two outlines coincide at equal size; change
             // them together.
             frame.addRoundedRect(box(s, 0.06, 0.2, 0.88, 0.6), s.width() * 0.1, s.width() * 0.1);
             strokeSymbolPath(p, frame, stroke);
             p.drawRoundedRect(box(s, 0.16, 0.29, 0.68, 0.16), s.width() * 0.03, s.width() * 0.03);
         })},
        {QStringLiteral("circle.hexagongrid"), oneLayer(hexagonGrid(false))},
        {QStringLiteral("circle.hexagongrid.fill"), oneLayer(hexagonGrid(true))},
        {QStringLiteral("doc.text"),
         oneLayer([](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
             const double w = s.width(), h = s.height();
             QPainterPath page;
             page.moveTo(w * 0.2, h * 0.06);
             page.lineTo(w * 0.6, h * 0.06);
             page.lineTo(w * 0.8, h * 0.26);
             page.lineTo(w * 0.8, h * 0.94);
             page.lineTo(w * 0.2, h * 0.94);
             page.closeSubpath();
             for (double y : {0.45, 0.6, 0.75}) {
                 page.moveTo(w * 0.32, h * y);
                 page.lineTo(w * 0.68, h * y);
             }
             strokeSymbolPath(p, page, stroke);
         })},
        {QStringLiteral("exclamationmark.triangle.fill"),
         oneLayer([](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
             const double w = s.width(), h = s.height();
             QPainterPath triangle;
             triangle.moveTo(w * 0.5, h * 0.08);
             triangle.lineTo(w * 0.96, h * 0.9);
             triangle.lineTo(w * 0.04, h * 0.9);
             triangle.closeSubpath();
             // The mark is cut out of the filled triangle.
             triangle.addRoundedRect(QRectF(w * 0.5 - stroke / 2, h * 0.34, stroke, h * 0.3), stroke / 2, stroke / 2);
             // Bar and dot must stay apart, as odd-even filling would make an overlap solid again.
             // The bar ends at 0.64 of the height and the dot starts at 0.76 less 0.6 of a stroke,
             // so they are separate while the stroke is under 0.2 of the height.
             triangle.addEllipse(QPointF(w * 0.5, h * 0.76), stroke * 0.6, stroke * 0.6);
             triangle.setFillRule(Qt::OddEvenFill);
             p.drawPath(triangle);
         })},
        {QStringLiteral("arrow.clockwise.circle"),
         oneLayer([](QPainter& p, QSizeF s, double stroke, const std::vector<double>&) {
             strokeCircle(p, s, stroke);
             clockwiseArrow(p, s, stroke * 0.9, 0.24);
         })},
    });
}

}  // namespace mirelo::detail
