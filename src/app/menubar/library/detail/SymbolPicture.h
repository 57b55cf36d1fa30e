#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

#include "app/support/TextStyle.h"

class QWidget;

namespace mirelo::detail {

// A symbol drawn at the size and weight of a text style, for a label of `widget` (its device
// pixel ratio). Empty for an unknown name.
QPixmap symbolPicture(const QString& name, TextStyle style, const QColor& color, const QWidget& widget);

}  // namespace mirelo::detail
