#pragma once

#include <QDBusConnection>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

#include "app/entry/StatusBarController.h"
#include "app/entry/TerminationWatcher.h"

namespace mirelo {

class AppController;
class InstanceChannel;
class InstanceLock;

// A normal run's life after the diagnostic dispatch and the single-instance check: the
// install offer, the controller, the status-bar side, the session intents on the bus and the
// SIGTERM handling; then the end of the run.
//
// A quit request (the popover's Quit, Qt's own quit, the install offer or an update's
// relaunch) or a SIGTERM ends the run at once while no capture runs, starts or is being handed
// over between two pieces (one that is starting is waited for first). With one, it logs
// "relaunch: quitting with a recording live — carrying it forward", stops the capture as a
// carried piece (the next launch resumes the meeting) and ends once the controller's quit
// wait is over, about 2 s later; the status icon keeps refreshing meanwhile, and no recording
// starts. A request that comes during the wait ends the run at once. Each way of ending writes its
// own log line ("app: quit with no recording live — ending now", "app: the quit wait is over —
// ending now", "app: quit asked again during the quit wait — ending now"). Closing windows
// never ends it. Everything runs on the main thread.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    struct Options {
        // Where the intents are offered; none: not offered.
        std::optional<QDBusConnection> bus;
        // The instance lock this run holds; a second start that cannot use the bus asks
        // through the channel recorded in it. None: no channel.
        InstanceLock* lock = nullptr;
        StatusBarController::Options statusBar;
    };

    explicit AppDelegate(Options options, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The launch after the dispatch: the install offer, the controller (throws the
    // ConfigStoreError of an undecodable MIRELO_CONFIG), the status-bar controller, the bus
    // object and the instance's channel and, last, the SIGTERM handler.
    void finishLaunching();
    // The status the run was asked to end with, if any (the install offer may ask before the
    // event loop runs).
    std::optional<int> exitRequested() const { return exitRequested_; }

    void requestQuit();
    void handleTermination();
    bool quitting() const { return quitting_; }
    StatusBarController* statusBar() const { return statusBar_.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void installTerminationHandler();
    void offerOnBus();
    void offerChannel();
    // Stops the capture as a carried piece and ends the run once the controller lets go.
    void carryAndEnd();
    void end(int status);

    Options options_;
    AppController* controller_ = nullptr;
    std::unique_ptr<StatusBarController> statusBar_;
    std::unique_ptr<TerminationWatcher> sigtermSource_;
    std::unique_ptr<QObject> busObject_;
    std::unique_ptr<InstanceChannel> channel_;
    std::optional<int> exitRequested_;
    bool quitting_ = false;
    bool waitingForStart_ = false;
};

}  // namespace mirelo
