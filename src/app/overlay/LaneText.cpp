/*
 * Styles a wrapped label in its constructor, leaving line breaking to the base class; callers can
 * read the font back to align things beside it.
 */
#include "app/overlay/LaneText.h"

#include "app/overlay/detail/OverlayStyle.h"

namespace mirelo {

LaneText::LaneText(const QString& text, QFont::Weight weight, QWidget* parent) : WrappedLabel(text, parent) {
    setObjectName(QStringLiteral("laneText"));
    setFont(detail::overlayFont(12, weight));
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, detail::toneColor(palette(), detail::Tone::primary));
    setPalette(colours);
}

}  // namespace mirelo
