#pragma once

#include <QColor>

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "app/controller/AppController.h"
#include "app/settings/SettingsBinding.h"
#include "core/config/AppConfig.h"
#include "core/config/RoutingConfig.h"

namespace mirelo {

// The bindings the settings panes make. A path is anything std::invoke can apply to the record
// to reach a field by reference: a member pointer (&AppConfig::archiveCodec) or a lambda
// ([](AppConfig& c) -> auto& { return c.destinations.knowledgeRoot; }).
class SettingsBindings {
public:
    template <class Path>
    using ConfigField = std::remove_cvref_t<std::invoke_result_t<Path, AppConfig&>>;
    template <class Path>
    using RoutingField = std::remove_cvref_t<std::invoke_result_t<Path, RoutingConfig&>>;

    template <class Path>
    static SettingsBinding<ConfigField<Path>> config(AppController& controller, Path path) {
        using T = ConfigField<Path>;
        return SettingsBinding<T>(
            [&controller, path] {
                AppConfig record = controller.config();
                return T(std::invoke(path, record));
            },
            [&controller, path](T value) {
                AppConfig record = controller.config();
                std::invoke(path, record) = std::move(value);
                controller.setConfig(std::move(record));
            });
    }

    // An optional field shown with a default: reading an absent field gives the default,
    // writing the default stores the field absent.
    template <class Path>
    static SettingsBinding<typename ConfigField<Path>::value_type> config(
        AppController& controller, Path path, typename ConfigField<Path>::value_type fallback) {
        using T = typename ConfigField<Path>::value_type;
        return SettingsBinding<T>(
            [&controller, path, fallback] {
                AppConfig record = controller.config();
                const auto& field = std::invoke(path, record);
                return field ? T(*field) : fallback;
            },
            [&controller, path, fallback](T value) {
                AppConfig record = controller.config();
                auto& field = std::invoke(path, record);
                if (value == fallback)
                    field.reset();
                else
                    field = std::move(value);
                controller.setConfig(std::move(record));
            });
    }

    template <class Path>
    static SettingsBinding<RoutingField<Path>> routing(AppController& controller, Path path) {
        using T = RoutingField<Path>;
        return SettingsBinding<T>(
            [&controller, path] {
                RoutingConfig record = controller.routing();
                return T(std::invoke(path, record));
            },
            [&controller, path](T value) {
                RoutingConfig record = controller.routing();
                std::invoke(path, record) = std::move(value);
                controller.setRouting(std::move(record));
            });
    }

    // The recording colour: an unreadable stored text reads as the recording red; a written
    // colour is stored as "#RRGGBB" in upper case, its opacity dropped.
    static SettingsBinding<QColor> recordingColor(AppController& controller);
    // The open command as text: absent reads as empty; the empty text stores it absent, any
    // other text (spaces only included) is stored as typed.
    static SettingsBinding<std::string> openCommand(AppController& controller);

    static QColor color(const std::string& hex);
    static std::string hex(const QColor& color);
};

}  // namespace mirelo
