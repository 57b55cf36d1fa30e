#pragma once

#include <QWidget>

namespace mirelo {

class AppController;
class SettingsView;

// The Sorting pane: the knowledge root and inboxes, known vaults, the folder script, the classify threshold, re-sorting, the chat-model engine, and the session profiles.
// Writes go through the controller's setters; redraws on the controller's change signal.
class SortingPane : public QWidget {
    Q_OBJECT

public:
    SortingPane(AppController& controller, SettingsView& settings, QWidget* parent = nullptr);

private:
    AppController& controller_;
    SettingsView& settings_;
};

}  // namespace mirelo
