#pragma once

#include <QWidget>

#include <optional>
#include <vector>

#include "app/capture/AudioInputDevice.h"
#include "platform/foundation/Url.h"

namespace mirelo {

class AppController;

// The settings window's content: the five panes (General, Voices, Sorting, Pipeline, About) in
// a tab widget of fixed content size, and the view state several panes share (connected
// inputs, the input a recording would use now, the note vaults found, whether the app opens at
// login). With a forced tab and `drawnTabBar` it paints a copy of the tab row above the one
// forced pane instead (the documentation screenshots).
class SettingsView : public QWidget {
    Q_OBJECT

public:
    explicit SettingsView(AppController& controller, std::optional<int> forcedTab = std::nullopt,
                          bool drawnTabBar = false, QWidget* parent = nullptr);

    // The pane of a tag: 0 General, 1 Voices, 2 Sorting, 3 Pipeline, any other value About.
    QWidget* pane(int tag);

    // Shared view state, read and written by the panes.
    const std::vector<platform::foundation::Url>& knownVaults() const { return knownVaults_; }
    void setKnownVaults(std::vector<platform::foundation::Url> vaults) { knownVaults_ = std::move(vaults); }
    const std::vector<AudioInputDevice>& connectedInputs() const { return connectedInputs_; }
    const std::optional<AudioInputDevice>& resolvedInput() const { return resolvedInput_; }
    bool launchAtLogin() const { return launchAtLogin_; }
    void setLaunchAtLogin(bool on) { launchAtLogin_ = on; }

    // Re-reads the connected inputs, the resolved input and the login-item state.
    void refreshDeviceState();

private:
    AppController& controller_;
    std::optional<int> forcedTab_;
    bool drawnTabBar_ = false;
    int selection_ = 0;
    std::vector<platform::foundation::Url> knownVaults_;
    std::vector<AudioInputDevice> connectedInputs_;
    std::optional<AudioInputDevice> resolvedInput_;
    bool launchAtLogin_ = false;
};

}  // namespace mirelo
