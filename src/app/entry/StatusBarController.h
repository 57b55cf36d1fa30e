#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/Environment.h"
#include "platform/foundation/Uuid.h"

namespace mirelo {

class AppController;
class Notifier;

// The app's whole status-bar presence, made once at the end of a normal launch and kept for
// the run: the tray icon (where a tray host exists) whose image follows the controller's
// state and, while recording, the input level; the popover holding the menu-bar view; and the
// Recordings and settings windows, each made on its first opening and then kept (closing only
// hides it, and it reopens where the user left it). It installs the controller's
// onOpenRecordings and onOpenSettings, through which every view opens those windows.
//
// Without a tray host the popover's content lives in a normal window titled "Mirelo", shown
// at launch; closing it hides it, and the tray's click becomes "show that window". Either way
// the window is as tall as its content, up to the screen's height, and scrolls beyond it. The
// settings window is fixed at its content's size and the Recordings window is resizable; both
// scroll either way where the screen (or the user) leaves less room than their content needs.
// With MIRELO_SHOW ("recordings", "library" or "settings", any letter case) the window opens
// by itself 1.5 s after launch; MIRELO_SELECT (a record's UUID) chooses the record.
// Everything runs on the main thread.
class StatusBarController : public QObject {
    Q_OBJECT

public:
    struct Options {
        const platform::foundation::Environment* environment = &platform::foundation::Environment::process();
        // Whether a tray host exists; none: asks Qt.
        std::optional<bool> trayAvailable;
        // The notifier whose body click shows the popover; none: no notifier.
        Notifier* notifier = nullptr;
        std::chrono::milliseconds iconInterval{80};
        std::chrono::milliseconds screenshotDelay{1500};
    };

    StatusBarController(AppController& controller, std::function<void()> quitRequest, Options options);
    ~StatusBarController() override;

    // The tray icon's click: closes a shown popover, else shows it below the icon.
    void togglePopover();
    // Shows the popover (or the popover window) and brings it forward.
    void showPopover();

    QWidget* popover() const { return popover_.get(); }
    // None without a tray host.
    QSystemTrayIcon* statusItem() const { return statusItem_.get(); }
    QWidget* recordingsWindow() const { return recordingsWindow_.get(); }
    QWidget* settingsWindow() const { return settingsWindow_.get(); }
    // The image the status item shows now, and how often it was replaced by another one.
    const QIcon& statusImage() const { return statusImage_; }
    int statusImageChanges() const { return statusImageChanges_; }

    // One tick of the icon timer: the recording image while recording, else the still image
    // for the state; set only when it is another image object than the one shown.
    void refreshIcon();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRecordings(std::optional<platform::foundation::Uuid> select);
    void openSettings();
    void startIconTimer();
    void openForScreenshots();
    void closePopover();
    // Sizes the popover to its content: the content's height up to the screen's, with a
    // scroll bar beside the content when it is taller.
    void fitPopover();
    // Fixes the settings window at its content's size, within the screen (scrolling beyond it).
    void fitSettings();
    void setStatusImage(const QIcon& image);
    static void bringForward(QWidget& window);
    static void centre(QWidget& window);

    AppController& controller_;
    Options options_;
    std::unique_ptr<QSystemTrayIcon> statusItem_;
    std::unique_ptr<QWidget> popover_;
    QWidget* popoverContent_ = nullptr;
    std::unique_ptr<QTimer> iconTimer_;
    std::unique_ptr<QWidget> recordingsWindow_;
    std::unique_ptr<QWidget> settingsWindow_;
    QWidget* settingsContent_ = nullptr;
    QIcon statusImage_;
    int statusImageChanges_ = 0;
    // When the popup last closed: the click on the tray icon that closed it must not reopen it.
    std::chrono::steady_clock::time_point popoverClosedAt_{};
};

}  // namespace mirelo
