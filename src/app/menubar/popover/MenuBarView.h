#pragma once

#include <QWidget>

#include <functional>

namespace mirelo {

class AppController;

// The popover's content: the controller's state, its controls, running jobs, banners, the
// session card, the typed-note editor and the recent recordings, 320 pixels wide. It holds no
// application data besides the unsaved typed note, and redraws from the controller whenever
// one of its published values changes. "Quit" calls `quitRequest`.
class MenuBarView : public QWidget {
    Q_OBJECT

public:
    MenuBarView(AppController& controller, std::function<void()> quitRequest, QWidget* parent = nullptr);

private:
    AppController& controller_;
    std::function<void()> quitRequest_;
};

}  // namespace mirelo
