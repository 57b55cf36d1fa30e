#include "app/entry/AppDelegate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <chrono>
#include <exception>
#include <string>

#include "app/controller/AppController.h"
#include "app/entry/InstanceAdaptor.h"
#include "app/entry/InstanceChannel.h"
#include "app/entry/InstanceLock.h"
#include "app/intents/MireloBus.h"
#include "app/intents/SessionsAdaptor.h"
#include "app/support/FirstRunInstaller.h"
#include "app/support/Notifier.h"
#include "engine/support/Log.h"

namespace mirelo {

namespace {

constexpr std::chrono::milliseconds startPollInterval(20);

}  // namespace

AppDelegate::AppDelegate(Options options, QObject* parent) : QObject(parent), options_(std::move(options)) {
    // Qt's own quit (an update's relaunch among them) takes the same road as the popover's.
    QCoreApplication::instance()->installEventFilter(this);
}

AppDelegate::~AppDelegate() {
    if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event) {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
        requestQuit();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void AppDelegate::finishLaunching() {
    FirstRunInstaller::offerIfNeeded([this] { requestQuit(); });
    if (exitRequested_) return;
    controller_ = &AppController::shared();
    statusBar_ = std::make_unique<StatusBarController>(*controller_, [this] { requestQuit(); }, options_.statusBar);
    offerOnBus();
    offerChannel();
    installTerminationHandler();
}

void AppDelegate::offerOnBus() {
    if (!options_.bus) return;
    busObject_ = std::make_unique<QObject>();
    new InstanceAdaptor(
        busObject_.get(), [this] { return quitting_; },
        [this] {
            if (statusBar_) statusBar_->showPopover();
        });
    SessionsAdaptor::registerTypes();
    new SessionsAdaptor(busObject_.get(), *controller_, *options_.bus);
    if (!options_.bus->registerObject(MireloBus::path, busObject_.get(), QDBusConnection::ExportAdaptors))
        Log::write("intents: could not offer " + std::string(MireloBus::path) + " — " +
                   options_.bus->lastError().message().toStdString());
}

void AppDelegate::offerChannel() {
    if (!options_.lock || !options_.lock->held()) return;
    try {
        channel_ = std::make_unique<InstanceChannel>(
            InstanceChannel::socketFor(options_.lock->folder()), [this] { return quitting_; },
            [this] {
                if (statusBar_) statusBar_->showPopover();
            });
        options_.lock->recordChannel(channel_->socket());
    } catch (const std::exception& error) {
        Log::write(std::string("app: a second start cannot reach this one without the session bus — ") +
                   error.what());
    }
}

void AppDelegate::installTerminationHandler() {
    sigtermSource_ = std::make_unique<TerminationWatcher>();
    connect(sigtermSource_.get(), &TerminationWatcher::terminationRequested, this, [this] { handleTermination(); });
}

void AppDelegate::requestQuit() {
    // A capture still starting has its microphone open already: the request waits for the start
    // to finish, so that the capture is carried forward rather than dropped.
    if (controller_ && controller_->startingCapture()) {
        if (!waitingForStart_) Log::write("app: quit waits for the capture that is starting");
        waitingForStart_ = true;
        QTimer::singleShot(startPollInterval, this, [this] { requestQuit(); });
        return;
    }
    waitingForStart_ = false;
    // Between two pieces of an input switch the recording is live too: the piece being handed
    // over is waited for as a recorder's would be.
    if (!controller_ || quitting_ || (!controller_->recorder() && !controller_->carryingForward())) {
        // Which way the run ends is in the log, so that a quit can be judged by what it did.
        Log::write(quitting_ ? "app: quit asked again during the quit wait — ending now"
                             : "app: quit with no recording live — ending now");
        end(0);
        return;
    }
    carryAndEnd();
}

// SIGTERM ends the run as a quit request does, with status 0.
void AppDelegate::handleTermination() { requestQuit(); }

void AppDelegate::carryAndEnd() {
    quitting_ = true;
    Log::write("relaunch: quitting with a recording live — carrying it forward");
    controller_->stopRecordingAndProcess(true);
    controller_->prepareForRelaunch([this] {
        Log::write("app: the quit wait is over — ending now");
        end(0);
    });
}

void AppDelegate::end(int status) {
    quitting_ = true;
    exitRequested_ = status;
    QCoreApplication::exit(status);
}

}  // namespace mirelo
