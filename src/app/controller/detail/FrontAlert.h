#pragma once

#include <QMessageBox>

#include <string>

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

// An alert that only tells: the title, the message and "OK", brought to the front.
inline void informInFront(const std::string& title, const std::string& message) {
    QMessageBox alert;
    alert.setText(QString::fromStdString(title));
    alert.setInformativeText(QString::fromStdString(message));
    alert.setDefaultButton(alert.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
    runInFront(alert);
}

}  // namespace mirelo::detail
