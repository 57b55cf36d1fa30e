#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace mirelo::testing {

// Answers the next modal window the code under test runs: a timer on the event loop (which
// the modal's own loop keeps turning) looks for it every few milliseconds and hands it over
// once it shows. Made before the call that shows the modal; gone once it has answered.
inline void answerNextModal(std::function<void(QWidget*)> answer, int pollMilliseconds = 5) {
    auto* timer = new QTimer;
    timer->setInterval(pollMilliseconds);
    QObject::connect(timer, &QTimer::timeout, [timer, answer = std::move(answer)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        answer(modal);
    });
    timer->start();
}

// The alert's button with this text, or null.
inline QPushButton* alertButton(QMessageBox& alert, const QString& text) {
    for (QAbstractButton* button : alert.buttons())
        if (button->text() == text) return qobject_cast<QPushButton*>(button);
    return nullptr;
}

}  // namespace mirelo::testing
