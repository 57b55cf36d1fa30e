#pragma once

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QString>

#include "app/support/TextStyle.h"

class QFrame;

// A helper of the popover's views.
namespace mirelo::popover {

// The named symbol drawn at the text style's size, for a widget's screen. The label shows it
// and carries the name in its "symbol" property.
QPixmap symbolPixmap(const QString& name, TextStyle style, const QColor& color, const QWidget* on = nullptr);
QLabel* symbolLabel(const QString& name, TextStyle style, const QColor& color, QWidget* parent = nullptr);
void setSymbol(QLabel& label, const QString& name, TextStyle style, const QColor& color);

// A horizontal rule.
QFrame* divider(QWidget* parent = nullptr);

}  // namespace mirelo::popover
