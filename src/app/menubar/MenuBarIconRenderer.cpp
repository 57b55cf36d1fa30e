/*
 * Builds the menu bar pictures as vector-drawn icons and hands out shared copies. A request is
 * first reduced to a text key made of the style, the state, the tint as hex or a level step; only
 * when that key is new does the matching drawing function run. The drawing functions choose shapes
 * and colours and pack them into an icon engine, which paints later, whenever Qt asks for a size.
 * Since an engine keeps its values from the moment it was made, whatever changes a picture has to
 * be part of its key.
 */
#include "app/menubar/MenuBarIconRenderer.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>
#include <utility>

#include "app/support/SymbolImage.h"
#include "core/config/HexColor.h"

namespace mirelo {

namespace {

using Draw = std::function<void(QPainter&)>;

// An engine that paints at any size; its pixmaps start transparent.
class PaintedEngine : public QIconEngine {
public:
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the image is moved into the pixmap; a
            // painter still active would hold on to a device whose contents are gone.
            QPainter painter(&image);
            paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        }
        return QPixmap::fromImage(std::move(image));
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
};

// An icon drawn whenever it is asked for, at any size: `draw` paints into a box of `size`
// points with the origin at the bottom left, y upwards. It captures the colours and values
// computed when the icon was made.
class GlyphEngine final : public PaintedEngine {
public:
    GlyphEngine(QSizeF size, Draw draw) : size_(size), draw_(std::move(draw)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // Moves the origin to the bottom left corner, then flips y with the negative scale. An 18
        // × 18 glyph in a 36 × 36 rect at the origin gets translate(0, 36) and scale(2, -2), so
        // its point (0, 0) lands at (0, 36) and (9, 9) at (18, 18). With the two calls swapped,
        // the offset would be read in glyph units.
        painter->translate(rect.x(), rect.y() + rect.height());
        painter->scale(rect.width() / size_.width(), -rect.height() / size_.height());
        painter->setPen(Qt::NoPen);
        draw_(*painter);
        painter->restore();
    }
    QIconEngine* clone() const override { return new GlyphEngine(size_, draw_); }

private:
    QSizeF size_;
    Draw draw_;
};

// Another icon drawn whole at a fraction of its strength.
class DimmedEngine final : public PaintedEngine {
public:
    DimmedEngine(QIcon source, double fraction) : source_(std::move(source)), fraction_(fraction) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        painter->save();
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        // Multiplied into the opacity already set, so a caller's own fading survives: 0.5 outside
        // and 0.45 here give 0.225.
        painter->setOpacity(painter->opacity() * fraction_);
        source_.paint(painter, rect, Qt::AlignCenter, mode, state);
        painter->restore();
    }
    QIconEngine* clone() const override { return new DimmedEngine(source_, fraction_); }

private:
    QIcon source_;
    double fraction_;
};

// A symbol drawn at the pixel density of whatever it paints into.
class SymbolEngine final : public PaintedEngine {
public:
    SymbolEngine(QString name, QColor color, QSizeF size) : name_(std::move(name)), color_(color), size_(size) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        const double ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        // Pixels per point of the symbol, taken from the height alone. A symbol 20 points high,
        // painted into a rect 40 high on a device of ratio 2, is rendered at 40 / 20 × 2 = 4,
        // enough for every device pixel.
        const double scale = rect.height() / size_.height() * ratio;
        const QImage image = SymbolImage::image(name_, symbolPointSize, QFont::Normal, color_, scale);
        painter->drawImage(QRectF(rect), image);
    }
    QIconEngine* clone() const override { return new SymbolEngine(name_, color_, size_); }

    // Used both for the probe in symbol() and for painting; the scale above is right only while
    // the two agree.
    static constexpr double symbolPointSize = 15;

private:
    QString name_;
    QColor color_;
    QSizeF size_;
};

std::unordered_map<std::string, QIcon>& cache() {
    // Held by a pointer that is not deleted, so no icon is destroyed during static destruction,
    // when the Qt application object may already be gone.
    static auto* icons = new std::unordered_map<std::string, QIcon>();  // kept for the process
    return *icons;
}

// Runs `make` only on a miss. A null icon is stored like any other, so a symbol name without a
// picture is not looked up again for the same key.
QIcon cached(const std::string& key, const std::function<QIcon()>& make) {
    auto& icons = cache();
    if (const auto found = icons.find(key); found != icons.end()) return found->second;
    return icons.emplace(key, make()).first->second;
}

// The icon takes ownership of the engine, so callers pass a fresh one and do not delete it.
QIcon made(QIconEngine* engine, bool isMask) {
    QIcon icon(engine);
    icon.setIsMask(isMask);
    return icon;
}

// The colour in sRGB; an invalid colour has no conversion and is kept as it is (the tint)
// or replaced by black (the drawing colour of glyphs).
QColor inSRGB(const QColor& color) { return color.isValid() ? color.toRgb() : color; }
QColor drawingColor(const std::optional<QColor>& color) {
    if (!color || !color->isValid()) return QColor(Qt::black);
    return color->toRgb();
}

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

// Each component c made c + amount × (1 − c); alpha 1.
QColor lifted(const QColor& color, double amount) {
    // Amount 0 leaves a component alone and 1 makes it white; 0.2 lifted by 0.5 becomes 0.2 + 0.5
    // × 0.8 = 0.6.
    const auto lift = [amount](float c) { return static_cast<float>(c + amount * (1.0 - c)); };
    return QColor::fromRgbF(lift(color.redF()), lift(color.greenF()), lift(color.blueF()), 1.0f);
}

enum class Picture { rolling, stopped, armed };

QIcon transport(Picture picture, double level, const std::optional<QColor>& color, const QColor& tint) {
    const QColor ink = drawingColor(color);
    // The rolling picture tells the level by colour and alpha, which a mask would lose, so it is
    // not a mask even without a colour.
    const bool isMask = !color && picture != Picture::rolling;
    // NaN is replaced first because std::clamp would let it through: its comparisons are all
    // false.
    const double m = std::clamp(std::isnan(level) ? 0.0 : level, 0.0, 1.0);
    const QColor tintRGB = inSRGB(tint);
    // Everything is captured by value, since the lambda runs long after this function has
    // returned.
    Draw draw = [picture, m, ink, tintRGB](QPainter& p) {
        const QPointF centre(9, 9);
        switch (picture) {
        case Picture::stopped:
            p.setBrush(ink);
            p.drawRoundedRect(QRectF(3.25, 3.25, 11.5, 11.5), 2, 2);
            break;
        case Picture::armed:
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(ink, 2));
            p.drawEllipse(QRectF(2.9, 2.9, 12.2, 12.2));
            break;
        case Picture::rolling: {
            // Ring, halo and core are painted from back to front, the core last so that it covers
            // the middle. From m = 0 to 1 the ring grows from radius 7.3 to 8.5 and its alpha from
            // 0.1 to 0.65; the halo goes from 6.8 to 7.7 and from 0.16 to 0.42. The core stays at
            // 6.1 and only gets lighter.
            const double ring = 7.3 + 1.2 * m;
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(withAlpha(tintRGB, 0.1 + 0.55 * m), 1.2));
            p.drawEllipse(centre, ring, ring);
            p.setPen(Qt::NoPen);
            const double halo = 6.8 + 0.9 * m;
            p.setBrush(withAlpha(tintRGB, 0.16 + 0.26 * m));
            p.drawEllipse(centre, halo, halo);
            p.setBrush(lifted(tintRGB, 0.9 * m));
            p.drawEllipse(centre, 6.1, 6.1);
            break;
        }
        }
    };
    return made(new GlyphEngine(QSizeF(18, 18), std::move(draw)), isMask);
}

struct WaveBar {
    double x;
    double height;
};
// Left edges 2.35 apart; at a width of 1.8 that leaves gaps of 0.55 and a margin of 1.05 on both
// sides of the 18 point box.
constexpr WaveBar markBars[] = {{1.05, 3.0}, {3.4, 5.4}, {5.75, 8.4}, {8.1, 6.0}, {10.45, 7.4}, {12.8, 4.2}, {15.15, 2.8}};

QIcon mark(const std::optional<QColor>& color, double waveLift) {
    const QColor base = drawingColor(color);
    // The factor 0.85 keeps some of the colour at full lift: a component of 0.2 ends at 0.88, not
    // at 1.
    const QColor wave = lifted(base, waveLift * 0.85);
    Draw draw = [base, wave](QPainter& p) {
        p.setBrush(base);
        p.drawRoundedRect(QRectF(1.5, 12, 15, 2.2), 1.1, 1.1);
        p.setBrush(wave);
        // Bars are centred on y = 4.9. The tallest, 8.4, reaches from 0.7 to 9.1 and so stays
        // below the strip that starts at 12.
        for (const WaveBar& bar : markBars) p.drawRoundedRect(QRectF(bar.x, 4.9 - bar.height / 2, 1.8, bar.height), 0.9, 0.9);
    };
    return made(new GlyphEngine(QSizeF(18, 16), std::move(draw)), !color.has_value());
}

QIcon symbol(const QString& name, const std::optional<QColor>& color) {
    // Its size in points, from one drawing at one pixel per point; none for an unknown name.
    const QImage probe = SymbolImage::image(name, SymbolEngine::symbolPointSize, QFont::Normal, Qt::black);
    // Only the size of the probe matters, not its black; it becomes the point size SymbolEngine
    // scales from.
    if (probe.isNull()) return QIcon();
    const QColor ink = color ? inSRGB(*color) : QColor(Qt::black);
    return made(new SymbolEngine(name, ink, QSizeF(probe.size())), !color.has_value());
}

// Marks the result as a mask whatever the source is, so it suits only sources drawn without a
// colour, as both callers pass.
QIcon dimmed(const QIcon& source, double fraction) { return made(new DimmedEngine(source, fraction), true); }

constexpr double idleDimming = 0.45;

// The tint shows only in recording pictures: the stopped and armed transport ignore the one they
// are given. image() relies on this when it leaves the tint out of the other keys.
QIcon render(MenuBarIconStyle style, MenuBarIconRenderer::IconState state, const QColor& tint) {
    using State = MenuBarIconRenderer::IconState;
    switch (style) {
    case MenuBarIconStyle::transport:
        if (state == State::idle) return transport(Picture::stopped, 0, std::nullopt, tint);
        if (state == State::armed) return transport(Picture::armed, 0, std::nullopt, tint);
        return transport(Picture::rolling, 0, tint, tint);
    case MenuBarIconStyle::mark:
        if (state == State::idle) return dimmed(mark(std::nullopt, 0), idleDimming);
        if (state == State::armed) return mark(std::nullopt, 0);
        return mark(tint, 0);
    case MenuBarIconStyle::waveform:
        if (state == State::idle) return dimmed(symbol(QStringLiteral("waveform"), std::nullopt), idleDimming);
        if (state == State::armed) return symbol(QStringLiteral("waveform"), std::nullopt);
        return symbol(QStringLiteral("waveform"), tint);
    case MenuBarIconStyle::microphone:
        if (state == State::idle) return symbol(QStringLiteral("mic"), std::nullopt);
        return symbol(QStringLiteral("mic.fill"), state == State::recording ? std::optional<QColor>(tint) : std::nullopt);
    }
    return QIcon();
}

}  // namespace

std::string_view MenuBarIconRenderer::rawValue(IconState state) {
    switch (state) {
    case IconState::idle: return "idle";
    case IconState::armed: return "armed";
    case IconState::recording: return "recording";
    }
    return "idle";
}

// Compares against rawValue(), so the texts live in one place; a new state has to be added to this
// list to be recognised.
std::optional<MenuBarIconRenderer::IconState> MenuBarIconRenderer::iconState(std::string_view raw) {
    for (const IconState state : {IconState::idle, IconState::armed, IconState::recording})
        if (rawValue(state) == raw) return state;
    return std::nullopt;
}

int MenuBarIconRenderer::pulseStep(float level, float scale, int top) {
    if (!(level > 0.0f)) return 0;  // negative, zero and NaN
    const float s = std::sqrt(level) * scale;
    // Tested as a float before the cast, because converting infinity or a huge value to int is
    // undefined. With scale 16 and top 15, level 0.25 gives 0.5 × 16 = 8, while level 1 gives 16
    // and is held at 15.
    if (!(s < static_cast<float>(top))) return top;
    return std::clamp(static_cast<int>(s), 0, top);
}

std::string MenuBarIconRenderer::tintHex(const QColor& tint) {
    const QColor rgb = inSRGB(tint);
    return HexColor::string(rgb.redF(), rgb.greenF(), rgb.blueF());
}

QIcon MenuBarIconRenderer::image(MenuBarIconStyle style, IconState state, const QColor& tint) {
    // The qualified call is needed because the member rawValue hides the namespace function for
    // styles. Idle and armed end in "x", so one entry serves every tint.
    const std::string key = std::string(mirelo::rawValue(style)) + "-" + std::string(rawValue(state)) + "-" +
                            (state == IconState::recording ? tintHex(tint) : std::string("x"));
    return cached(key, [&] { return render(style, state, tint); });
}

QIcon MenuBarIconRenderer::transportPulse(float level, const QColor& tint) {
    const int step = pulseStep(level, 16, 15);
    // Draws from the step and not from the level, so the frame depends on nothing but its key.
    // Step 15 gives exactly 1.0; step 0 looks like the still recording picture but has its own
    // entry.
    return cached("transport-pulse-" + tintHex(tint) + "-" + std::to_string(step),
                  [&] { return transport(Picture::rolling, step / 15.0, tint, tint); });
}

QIcon MenuBarIconRenderer::levelPulse(float level, const QColor& tint) {
    const int step = pulseStep(level, 8, 7);
    // The whole symbol gets lighter here, by at most 0.85 at step 7.
    return cached("level-pulse-" + tintHex(tint) + "-" + std::to_string(step), [&] {
        return symbol(QStringLiteral("waveform"), lifted(inSRGB(tint), step / 7.0 * 0.85));
    });
}

QIcon MenuBarIconRenderer::markPulse(float level, const QColor& tint) {
    const int step = pulseStep(level, 8, 7);
    // Passes the plain fraction, as mark() applies the 0.85 itself; only the bars get lighter and
    // the strip keeps the tint.
    return cached("mark-pulse-" + tintHex(tint) + "-" + std::to_string(step), [&] { return mark(tint, step / 7.0); });
}

}  // namespace mirelo
