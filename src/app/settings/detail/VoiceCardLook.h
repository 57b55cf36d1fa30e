#pragma once

class QFrame;

namespace mirelo::detail {

// The look both voice cards share: 10 points of padding on a rounded, faintly filled ground.
void applyVoiceCardLook(QFrame& card);

}  // namespace mirelo::detail
