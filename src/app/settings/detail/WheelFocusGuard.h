#pragma once

#include <QObject>

class QWidget;

namespace mirelo::detail {

// Keeps a value control (combo box, stepper, slider) from taking the mouse wheel while it does
// not have keyboard focus, so that scrolling a settings pane past it never changes (and saves)
// the setting under the pointer. The wheel then goes on to the pane's scroll area. A click or
// Tab gives the control focus, after which the wheel changes it as usual. The guard is a child
// of the control and goes with it; main thread only.
class WheelFocusGuard : public QObject {
    Q_OBJECT

public:
    // Installs the guard on the control and lets it take focus by click or Tab, not by wheel.
    static void install(QWidget& control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WheelFocusGuard(QWidget& control);
};

}  // namespace mirelo::detail
