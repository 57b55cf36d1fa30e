#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

#include <vector>

namespace mirelo {

// The app's symbols, drawn by us with QPainter and looked up by their names ("waveform",
// "xmark", ...). A symbol is drawn at a text size: its box is the point size square (wider for
// "waveform"), its strokes heavier with the font weight. Symbols made of layers (the bars of
// "waveform") can be drawn with one opacity per layer, for animations that light the layers
// one after another. An unknown name gives an empty (null) image. Main thread only.
class SymbolImage {
public:
    static bool exists(const QString& name);
    // How many separately dimmable layers the symbol has: 1 for most, 0 for an unknown name.
    static int layerCount(const QString& name);

    // The symbol in `color` on a transparent ground, `scale` device pixels per point.
    // `layerOpacities` dims layer i by its i-th value (missing values count as 1).
    static QImage image(const QString& name, double pointSize, QFont::Weight weight, const QColor& color,
                        double scale = 1.0, const std::vector<double>& layerOpacities = {});
};

}  // namespace mirelo
