/*
 * Converts between the stored colour text and a QColor, and builds the two bindings whose stored
 * form differs from what a control edits. Each binding holds only a reference to the controller,
 * so the controller has to outlive it.
 */
#include "app/settings/SettingsBindings.h"

#include "core/config/HexColor.h"

namespace mirelo {

QColor SettingsBindings::color(const std::string& hex) {
    auto parts = HexColor::components(hex);
    // The result of this second parse is used without a check, so the recordingRed constant itself
    // has to stay readable by components.
    if (!parts) parts = HexColor::components(HexColor::recordingRed);
    return QColor::fromRgbF(static_cast<float>(parts->r), static_cast<float>(parts->g), static_cast<float>(parts->b));
}

std::string SettingsBindings::hex(const QColor& picked) {
    // An invalid colour, such as QColorDialog gives when it is cancelled, stores the recording
    // red. toRgb brings a colour from another model, such as HSV, to RGB before its parts are
    // read.
    const QColor rgb = picked.isValid() ? picked.toRgb() : color(std::string(HexColor::recordingRed));
    return HexColor::string(rgb.redF(), rgb.greenF(), rgb.blueF());
}

SettingsBinding<QColor> SettingsBindings::recordingColor(AppController& controller) {
    return SettingsBinding<QColor>([&controller] { return color(controller.config().recordingColorHex); },
                                   [&controller](QColor value) {
                                       AppConfig record = controller.config();
                                       record.recordingColorHex = hex(value);
                                       controller.setConfig(std::move(record));
                                   });
}

SettingsBinding<std::string> SettingsBindings::openCommand(AppController& controller) {
    return SettingsBinding<std::string>([&controller] { return controller.config().openCommand.value_or(""); },
                                        [&controller](std::string value) {
                                            AppConfig record = controller.config();
                                            if (value.empty())
                                                record.openCommand.reset();
                                            else
                                                record.openCommand = std::move(value);
                                            controller.setConfig(std::move(record));
                                        });
}

}  // namespace mirelo
