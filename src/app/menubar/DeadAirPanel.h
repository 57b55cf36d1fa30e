#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>


namespace mirelo {

// The one small floating prompt the recording supervisor shows at the top right of the main
// screen (long silence, a stalled live transcript, a deaf microphone): a bold title, a
// wrapped text and up to two buttons. A new prompt replaces the old one; a button closes the
// prompt and then runs its action; an optional timer closes it by itself. The window never
// takes focus from the meeting. Main thread only.
class DeadAirPanel : public QObject {
    Q_OBJECT

public:
    struct Button {
        QString title;
        std::function<void()> action;
    };

    // The process-wide prompt panel.
    static DeadAirPanel& shared();

    // `secondLength` is how long one second of `autoDismissAfter` lasts; tests shorten it.
    explicit DeadAirPanel(std::chrono::milliseconds secondLength = std::chrono::seconds(1),
                          QObject* parent = nullptr);
    ~DeadAirPanel() override;

    // Replaces whatever prompt shows by this one. With both buttons the secondary stands left
    // of the primary, and only the primary answers the Return key. `autoDismissAfter`, in
    // seconds, closes the prompt unless a later `show` or `dismiss` came first.
    void show(const QString& title, const QString& body, std::optional<Button> primary,
              std::optional<Button> secondary, std::optional<double> autoDismissAfter);
    // Closes the prompt, forgets both actions and cancels the auto-dismiss. Nothing showing:
    // nothing happens.
    void dismiss();

    // The prompt window while one shows; null otherwise.
    QWidget* panel() const { return panel_; }

public slots:
    // Each takes its action, dismisses the prompt and then runs the action, which may show a
    // new prompt.
    void runPrimary();
    void runSecondary();

private:
    std::chrono::milliseconds secondLength_;
    QPointer<QWidget> panel_;
    // The pending auto-dismiss, as the generation it belongs to: every show and dismiss starts
    // a new generation, so a timer of an older one finds itself stale and closes nothing.
    std::optional<std::uint64_t> dismissTask_;
    std::uint64_t generation_ = 0;
    std::function<void()> primaryAction_;
    std::function<void()> secondaryAction_;
};

}  // namespace mirelo
