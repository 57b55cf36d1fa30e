/*
 * Builds a lane once, in its constructor: a row with the symbol and heading goes above the
 * caller's widget in a vertical layout, which makes both of them children of the lane. The colour
 * and pixel ratio are read at that moment, so a new look means a new lane.
 */
#include "app/overlay/Lane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include "app/overlay/detail/OverlayStyle.h"
#include "app/support/SymbolImage.h"
#include "platform/foundation/Text.h"

namespace mirelo {

Lane::Lane(const QString& title, const QString& icon, QWidget* content, QWidget* parent)
    : QWidget(parent), title_(title), content_(content) {
    setObjectName(QStringLiteral("lane"));
    // Minimum makes the height hint a floor: the lane may grow but is not squeezed below what its
    // content asks for.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    const QColor secondary = detail::toneColor(palette(), detail::Tone::secondary);

    auto* label = new QWidget();
    auto* labelRow = new QHBoxLayout(label);
    labelRow->setContentsMargins(0, 0, 0, 0);
    labelRow->setSpacing(4);
    auto* symbol = new QLabel();
    symbol->setObjectName(QStringLiteral("laneSymbol"));
    symbol->setPixmap(QPixmap::fromImage(
        SymbolImage::image(icon, 10, QFont::DemiBold, secondary, devicePixelRatioF())));
    // Only the label is upper-cased: for "Last question" the heading reads "LAST QUESTION" while
    // title() still returns the caller's spelling.
    auto* heading = new QLabel(QString::fromStdString(
        platform::foundation::Text::uppercased(title.toStdString())));
    heading->setObjectName(QStringLiteral("laneTitle"));
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(detail::overlayFont(10, QFont::DemiBold));
    QPalette colours = heading->palette();
    colours.setColor(QPalette::WindowText, secondary);
    heading->setPalette(colours);
    labelRow->addWidget(symbol);
    labelRow->addWidget(heading);
    labelRow->addStretch(1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    column->addWidget(label);
    column->addWidget(content);
}

}  // namespace mirelo
