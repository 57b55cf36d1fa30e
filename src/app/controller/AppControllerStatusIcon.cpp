// The status item's picture and the recording colour, from the state and the settings.
#include "app/controller/AppController.h"
#include "app/menubar/MenuBarIconRenderer.h"
#include "core/config/HexColor.h"

namespace mirelo {

namespace {

// A colour setting that does not parse falls back to the standard red. That constant is
// dereferenced unchecked, so it must itself stay a valid hex colour.
HexColor::Components recordingComponents(const AppConfig& config) {
    if (const auto components = HexColor::components(config.recordingColorHex)) return *components;
    return *HexColor::components(HexColor::recordingRed);
}

}  // namespace

QColor AppController::recordingColor() const {
    const auto c = recordingComponents(config_);
    return QColor::fromRgbF(static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b), 1.0f);
}

QIcon AppController::menuBarImage() const {
    using IconState = MenuBarIconRenderer::IconState;
    IconState icon = IconState::armed;  // armed and processing look alike
    // Recording is tested first, then idle; whatever state is left keeps the armed picture.
    if (state_.isRecording())
        icon = IconState::recording;
    else if (state_.kind() == State::Kind::idle)
        icon = IconState::idle;
    return MenuBarIconRenderer::image(config_.menuBarIcon, icon, recordingColor());
}

// The picture while recording, drawn from the current input level, so it has to be asked for again
// whenever the level changes. menuBarImage takes no level and gives the still picture.
QIcon AppController::recordingIcon() const {
    const QColor tint = recordingColor();
    switch (config_.menuBarIcon) {
    case MenuBarIconStyle::transport: return MenuBarIconRenderer::transportPulse(inputLevel_, tint);
    case MenuBarIconStyle::mark: return MenuBarIconRenderer::markPulse(inputLevel_, tint);
    case MenuBarIconStyle::waveform: return MenuBarIconRenderer::levelPulse(inputLevel_, tint);
    // Leaves the switch for the still recording picture below, which is the same at any input
    // level.
    case MenuBarIconStyle::microphone: break;
    }
    // This style has no pulse.
    return MenuBarIconRenderer::image(MenuBarIconStyle::microphone, MenuBarIconRenderer::IconState::recording, tint);
}

}  // namespace mirelo
