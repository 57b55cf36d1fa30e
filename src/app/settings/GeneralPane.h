#pragma once

#include <QWidget>

#include <string_view>

namespace mirelo {

class AppController;
class BoundControls;
class SettingsView;

// The General pane: the microphone picker; recording behaviour and consent, the archive codec
// and the notification status; the overlay; launch at login, the tray icon, the recording
// colour and the recents length; backup retention; the command that opens a recording's
// document. Every control edits one settings field through the controller; the pane keeps no
// state and redraws on the controller's change signal.
class GeneralPane : public QWidget {
    Q_OBJECT

public:
    // The note app's open command, the field's placeholder and what "Use Obsidian" sets.
    static constexpr std::string_view vaultOpenCommand = R"(xdg-open "obsidian://open?path={path_encoded}")";

    GeneralPane(AppController& controller, SettingsView& settings, QWidget* parent = nullptr);

    BoundControls& controls() const { return *controls_; }

private:
    AppController& controller_;
    SettingsView& settings_;
    BoundControls* controls_;
};

}  // namespace mirelo
