#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <string>
#include <vector>

namespace mirelo::testing {

// What one modal message box said.
struct Alert {
    std::string text;
    std::string informative;
    std::vector<std::string> buttons;
};

// Answers every modal message box that shows (QApplication::activeModalWidget()), by the text
// of a button, in order; a box beyond the answers given is rejected. Records what each one
// said. Lives on the main thread; answers while the event loop runs (a box's own exec, too).
class AlertAnswerer {
public:
    explicit AlertAnswerer(std::vector<std::string> answers = {}) : answers_(std::move(answers)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start(10);
    }
    std::vector<Alert> seen;

private:
    void answer() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box->property("answered").toBool()) return;
        box->setProperty("answered", true);
        Alert alert{box->text().toStdString(), box->informativeText().toStdString(), {}};
        QAbstractButton* chosen = nullptr;
        const auto wanted = seen.size() < answers_.size() ? answers_[seen.size()] : std::string();
        for (auto* button : box->buttons()) {
            alert.buttons.push_back(button->text().toStdString());
            if (button->text().toStdString() == wanted) chosen = button;
        }
        seen.push_back(alert);
        if (chosen)
            chosen->click();
        else
            box->reject();
    }

    std::vector<std::string> answers_;
    QTimer timer_;
};

}  // namespace mirelo::testing
