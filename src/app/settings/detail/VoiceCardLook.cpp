#include "app/settings/detail/VoiceCardLook.h"

#include <QFrame>

#include "app/support/ViewStyle.h"

namespace mirelo::detail {

void applyVoiceCardLook(QFrame& card) {
    QColor fill = ViewStyle::color(ColorRole::quaternary, card.palette());
    fill.setAlphaF(fill.alphaF() * 0.4);
    card.setObjectName(QStringLiteral("voiceCard"));
    card.setStyleSheet(QStringLiteral("QFrame#voiceCard { background: %1; border-radius: 8px; }")
                           .arg(fill.name(QColor::HexArgb)));
    card.setContentsMargins(10, 10, 10, 10);
}

}  // namespace mirelo::detail
