#pragma once

#include <QWidget>

namespace mirelo {

class AppController;
class SettingsView;

// The Voices pane: remembering, sensitivity and the profile path; the voices grid of suggestions and remembered voices with their clips; the review of recent meetings' speakers.
// Writes go through the controller's setters; redraws on the controller's change signal.
class VoicesPane : public QWidget {
    Q_OBJECT

public:
    VoicesPane(AppController& controller, SettingsView& settings, QWidget* parent = nullptr);

private:
    AppController& controller_;
    SettingsView& settings_;
};

}  // namespace mirelo
