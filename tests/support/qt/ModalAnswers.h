#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <string>
#include <vector>

namespace mirelo::testing {

// Answers the modal alerts that code under test shows on the offscreen platform: while the
// object lives it watches for the active modal QMessageBox, records its texts and clicks the
// button with the next label given (a label it does not find, or none left, rejects the alert).
class ModalAnswers {
public:
    struct Shown {
        std::string text;
        std::string informativeText;
    };

    explicit ModalAnswers(std::vector<std::string> clicks) : clicks_(std::move(clicks)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start(5);
    }

    const std::vector<Shown>& shown() const { return shown_; }

private:
    void answer() {
        auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!alert || alert == last_) return;
        last_ = alert;
        shown_.push_back({alert->text().toStdString(), alert->informativeText().toStdString()});
        const std::string label = next_ < clicks_.size() ? clicks_[next_++] : std::string();
        for (QAbstractButton* button : alert->buttons())
            if (button->text().toStdString() == label) {
                button->click();
                return;
            }
        alert->reject();
    }

    std::vector<std::string> clicks_;
    std::size_t next_ = 0;
    std::vector<Shown> shown_;
    QPointer<QMessageBox> last_;
    QTimer timer_;
};

}  // namespace mirelo::testing
