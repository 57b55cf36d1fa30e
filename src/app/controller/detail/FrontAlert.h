#pragma once

#include <QMessageBox>

namespace mirelo::detail {

// Runs a controller alert modally, brought to the front first: the caller waits for the answer.
// `focus`, when given, has the keyboard from the moment the alert shows.
inline void runInFront(QMessageBox& alert, QWidget* focus = nullptr) {
    alert.show();
    alert.raise();
    alert.activateWindow();
    if (focus) focus->setFocus(Qt::OtherFocusReason);
    alert.exec();
}

}  // namespace mirelo::detail
