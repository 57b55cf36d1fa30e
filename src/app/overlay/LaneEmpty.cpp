/*
 * Styles a plain label in its constructor: the text format keeps markup characters literal, and
 * the tone is taken from the palette once.
 */
#include "app/overlay/LaneEmpty.h"

#include "app/overlay/detail/OverlayStyle.h"

namespace mirelo {

LaneEmpty::LaneEmpty(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setObjectName(QStringLiteral("laneEmpty"));
    setFont(detail::overlayFont(11));
    setTextFormat(Qt::PlainText);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, detail::toneColor(palette(), detail::Tone::tertiary));
    setPalette(colours);
}

}  // namespace mirelo
