#pragma once

#include <QPainter>
#include <QSizeF>
#include <QString>

#include <functional>
#include <map>
#include <vector>

// How the app's symbols are drawn, shared by the files that add each family of symbols.
namespace mirelo::detail {

struct SymbolDrawing {
    double widthFactor;  // box width over the point size
    int layers;
    // Draws into a box of `size` (points) with a pen of `stroke` points, in the painter's brush
    // colour.
    std::function<void(QPainter&, QSizeF size, double stroke, const std::vector<double>& opacities)> draw;
};

using SymbolTable = std::map<QString, SymbolDrawing>;

// Straight strokes, each from (x1, y1) to (x2, y2) in parts of the box.
struct SymbolSegment {
    double x1, y1, x2, y2;
};

double symbolLayerOpacity(const std::vector<double>& opacities, int layer);
// Strokes the path with round caps and joins in the painter's brush colour.
void strokeSymbolPath(QPainter& painter, const QPainterPath& path, double stroke);
// A one-layer symbol of straight strokes.
SymbolDrawing segmentSymbol(std::vector<SymbolSegment> lines);

// The families of symbols, each adding the names its views use. A name is added once.
void addBaseSymbols(SymbolTable& table);       // panels, overlay, status icon
void addPopoverSymbols(SymbolTable& table);    // the menu-bar popover
void addLibrarySymbols(SymbolTable& table);    // the Recordings window and the note viewer
void addSettingsSymbols(SymbolTable& table);   // the settings shell, General, Pipeline, About
void addVoicesSymbols(SymbolTable& table);     // the Voices and Sorting panes

}  // namespace mirelo::detail
