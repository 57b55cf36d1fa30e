#pragma once

#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

#include "platform/notifications/UNAuthorizationStatus.h"

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace mirelo {

// The General pane's row that says whether Mirelo may post notifications (the call-consent
// prompt and the dead-microphone alert need them) and offers the one fitting action: "Enable"
// asks for permission and reads the state again after a pause; "Open Notification Settings"
// opens the desktop's settings, or says in a message that no settings program it knows is
// installed. The state is read each time the row is shown; a read still
// pending when the row is hidden is dropped, while the read after "Enable" is not tied to
// the row being shown.
class NotificationStatusRow : public QWidget {
    Q_OBJECT

public:
    using Status = platform::notifications::UNAuthorizationStatus;

    struct Services {
        // Reads the current status; the answer may come later, on the main thread.
        std::function<void(std::function<void(Status)>)> readStatus;
        std::function<void()> requestAuthorization;
        // Whether a settings program could be started.
        std::function<bool()> openSettings;
        // The pause between "Enable" and the read that follows it.
        std::chrono::milliseconds enableWait{2000};
    };
    // The process's notifier.
    static Services standardServices();

    explicit NotificationStatusRow(QWidget* parent = nullptr);
    explicit NotificationStatusRow(Services services, QWidget* parent = nullptr);

    // None until the first read has answered.
    const std::optional<Status>& status() const { return status_; }
    QString labelText() const;
    // The button shown, null when there is none.
    QPushButton* actionButton() const;

    // Reads the status and shows it.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void read(bool tiedToShowing);
    void store(std::optional<Status> status);

    Services services_;
    std::optional<Status> status_;
    unsigned showing_ = 0;  // changes at every hide, dropping reads begun while shown before
    QLabel* icon_;
    QLabel* label_;
    QPushButton* enable_;
    QPushButton* openSettings_;
};

}  // namespace mirelo
