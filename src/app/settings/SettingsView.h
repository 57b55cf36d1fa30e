#pragma once

#include <QWidget>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/capture/AudioInputDevice.h"
#include "app/settings/CommandText.h"
#include "app/settings/FolderChooser.h"
#include "app/settings/SettingsBindings.h"
#include "core/config/ExternalCommand.h"
#include "core/sessions/SessionProfile.h"
#include "platform/foundation/Url.h"

class QTabWidget;

namespace mirelo {

class AppController;

// The settings window's content: the five panes (General, Voices, Sorting, Pipeline, About) in
// a tab widget of fixed content size, and the view state several panes share (connected
// inputs, the input a recording would use now, the note vaults found, whether the app opens at
// login). With a forced tab and `drawnTabBar` it paints a copy of the tab row above the one
// forced pane instead (the documentation screenshots).
//
// The device state is read again each time the view is shown and each time the application
// becomes active; nothing else renews it. Main thread only.
class SettingsView : public QWidget {
    Q_OBJECT

public:
    static constexpr int contentWidth = 580;
    static constexpr int contentHeight = 520;

    struct Tab {
        const char* title;
        const char* symbol;
    };
    // In tag order.
    static constexpr Tab tabs[] = {{"General", "gearshape"},
                                   {"Voices", "person.wave.2"},
                                   {"Sorting", "tray.and.arrow.down"},
                                   {"Pipeline", "arrow.triangle.branch"},
                                   {"About", "info.circle"}};

    explicit SettingsView(AppController& controller, std::optional<int> forcedTab = std::nullopt,
                          bool drawnTabBar = false, QWidget* parent = nullptr);

    AppController& controller() const { return controller_; }

    // The pane of a tag: 0 General, 1 Voices, 2 Sorting, 3 Pipeline, any other value About.
    QWidget* pane(int tag);

    // The tab widget; null in the drawn presentation.
    QTabWidget* tabWidget() const { return tabWidget_; }
    // The tag last chosen in the tab widget (a forced tab stays shown whatever is chosen).
    int selection() const { return selection_; }

    // Shared view state, read and written by the panes.
    const std::vector<platform::foundation::Url>& knownVaults() const { return knownVaults_; }
    void setKnownVaults(std::vector<platform::foundation::Url> vaults) { knownVaults_ = std::move(vaults); }
    const std::vector<AudioInputDevice>& connectedInputs() const { return connectedInputs_; }
    const std::optional<AudioInputDevice>& resolvedInput() const { return resolvedInput_; }
    bool launchAtLogin() const { return launchAtLogin_; }
    // Also announces a change on the controller, so the panes redraw.
    void setLaunchAtLogin(bool on);

    // Re-reads the connected inputs (recording favourites' current names in the settings),
    // the resolved input and the login-item state, in that order.
    void refreshDeviceState();

    // Bindings over one field of the settings or routing record (see SettingsBindings).
    template <class Path>
    auto binding(Path path) const {
        return SettingsBindings::config(controller_, path);
    }
    template <class Path, class Default>
    auto binding(Path path, Default fallback) const {
        return SettingsBindings::config(controller_, path, std::move(fallback));
    }
    template <class Path>
    auto routingBinding(Path path) const {
        return SettingsBindings::routing(controller_, path);
    }
    SettingsBinding<QColor> recordingColorBinding() const { return SettingsBindings::recordingColor(controller_); }
    SettingsBinding<std::string> openCommandBinding() const { return SettingsBindings::openCommand(controller_); }

    // Choosers and command text (see FolderChooser and CommandText).
    static std::optional<std::string> chooseFolder(const QString& title,
                                                   const std::optional<std::filesystem::path>& startingAt,
                                                   const std::optional<QString>& message, bool library) {
        return FolderChooser::chooseFolder(title, startingAt, message, library);
    }
    static std::optional<std::string> adoptFolder(const std::string& path, const QString& title) {
        return FolderChooser::adoptFolder(path, title);
    }
    static std::optional<std::string> chooseICloudLibrary(const QString& title) {
        return FolderChooser::chooseICloudLibrary(title);
    }
    static std::optional<std::string> chooseSessionFolder(AppController& controller) {
        return FolderChooser::chooseSessionFolder(controller);
    }
    static std::string commandText(const std::optional<ExternalCommand>& command) { return CommandText::text(command); }
    static std::optional<ExternalCommand> command(std::string_view text) { return CommandText::command(text); }
    // "session-1", "session-2", … : the first not among the profiles' ids (exact comparison).
    static std::string freshSessionID(const std::vector<SessionProfile>& profiles);

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppController& controller_;
    std::optional<int> forcedTab_;
    bool drawnTabBar_ = false;
    int selection_ = 0;
    QTabWidget* tabWidget_ = nullptr;
    std::vector<platform::foundation::Url> knownVaults_;
    std::vector<AudioInputDevice> connectedInputs_;
    std::optional<AudioInputDevice> resolvedInput_;
    bool launchAtLogin_ = false;
};

}  // namespace mirelo
