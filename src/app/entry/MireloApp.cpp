/*
 * Routes the process to a session verb, a diagnostic mode or the app itself, and returns that
 * run's exit status. Arguments are looked at first, so once there is one, the environment's mode
 * is not consulted. Each path makes its own Qt application object where it needs one, since the
 * platform variable has to be settled beforehand. The app path claims the instance lock before it
 * builds the delegate, so a start that loses the claim leaves without launching anything.
 */
#include "app/entry/MireloApp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/capture/SelfCheck.h"
#include "app/diagnostics/DiarizeCheck.h"
#include "app/diagnostics/DocCapture.h"
#include "app/diagnostics/IconCheck.h"
#include "app/diagnostics/LiveDiarizeCheck.h"
#include "app/diagnostics/MLXCheck.h"
#include "app/entry/AppDelegate.h"
#include "app/entry/InstanceLock.h"
#include "app/entry/LaunchDispatch.h"
#include "app/entry/LogTail.h"
#include "app/entry/SettingsFileAlert.h"
#include "app/entry/SingleInstance.h"
#include "app/entry/TerminationWatcher.h"
#include "app/intents/SessionVerb.h"
#include "app/intents/SessionVerbError.h"
#include "app/intents/SessionVerbRunner.h"
#include "app/support/FolderAccess.h"
#include "app/support/Notifier.h"
#include "core/config/ConfigStoreError.h"
#include "engine/history/HistoryStore.h"
#include "engine/support/Log.h"

namespace mirelo {

namespace {

// A command line the program does not read.
constexpr int usageStatus = 64;

// Parses before making the Qt application, so a malformed verb ends with the usage status without
// one.
int runVerb(int argc, char** argv, const std::vector<std::string>& arguments) {
    TerminationWatcher::unblockInProcess();
    SessionVerb verb;
    try {
        verb = SessionVerb::parse(arguments);
    } catch (const SessionVerbError& error) {
        std::cerr << error.what() << '\n';
        return usageStatus;
    }
    QCoreApplication app(argc, argv);
    return SessionVerbRunner::run(verb, {});
}

int runDiagnostic(int argc, char** argv, const LaunchDispatch& choice) {
    // No handler in these runs: SIGTERM ends them the platform's default way.
    TerminationWatcher::unblockInProcess();
    // Printing the log needs no Qt application, so this mode returns before one is made.
    if (choice.mode == LaunchDispatch::Mode::printLog) {
        std::cout << LogTail::render(Log::fileURL(), LogTail::count(choice.value)) << std::flush;
        return 0;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt picks its platform plugin while this object is constructed, so the variable has to be set
    // earlier.
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    switch (choice.mode) {
        case LaunchDispatch::Mode::captureDocs: return DocCapture::perform();
        case LaunchDispatch::Mode::selfCheck: return SelfCheck::perform();
        case LaunchDispatch::Mode::diarize: return DiarizeCheck::perform(choice.value);
        case LaunchDispatch::Mode::liveDiarize: return LiveDiarizeCheck::perform(choice.value);
        case LaunchDispatch::Mode::icons: return IconCheck::perform(choice.value);
        case LaunchDispatch::Mode::mlx: return MLXCheck::perform();
        // run() keeps `normal` out and printLog has returned above; both are listed so that the
        // switch names every mode.
        case LaunchDispatch::Mode::printLog:
        case LaunchDispatch::Mode::normal: break;
    }
    return 0;
}

int runApp(int argc, char** argv) {
    const auto& env = platform::foundation::Environment::process();
    // A platform named in QT_QPA_PLATFORM counts as a display, so that choice is not overwritten
    // below. With WAYLAND_DISPLAY set to "wayland-0" and the other two unset, this is false.
    const bool headless =
        !env.nonEmpty("DISPLAY") && !env.nonEmpty("WAYLAND_DISPLAY") && !env.nonEmpty("QT_QPA_PLATFORM");
    if (headless) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    app.setApplicationName("Mirelo");
    // Without this, Qt would end the event loop when the last window closes.
    app.setQuitOnLastWindowClosed(false);
    if (headless) Log::write("app: no display — running without windows");

    QDBusConnection bus = QDBusConnection::sessionBus();
    InstanceLock lock(HistoryStore::dir() / InstanceLock::fileName);
    SingleInstance::Options waiting;
    waiting.giveUpAfter = SingleInstance::giveUpAfter(env);
    const auto instance = SingleInstance::claim(bus, lock, waiting);
    // Two outcomes go on to launch: `primary`, which also hands the bus to the delegate below, and
    // `alone`, which leaves options.bus as it was. Any other outcome ends here with its own
    // status.
    if (instance.outcome != SingleInstance::Outcome::primary && instance.outcome != SingleInstance::Outcome::alone)
        return SingleInstance::exitStatus(instance);
    // Held until the process ends: workers may still be filing while main() leaves.
    lock.keepUntilExit();
    // From here Ctrl-C ends the run as by default again; SIGTERM stays with the main loop.
    TerminationWatcher::unblockInterrupt();

    AppDelegate::Options options;
    if (instance.outcome == SingleInstance::Outcome::primary) options.bus = bus;
    // The delegate gets a plain pointer; the lock is declared earlier in this function and so
    // outlives it.
    options.lock = &lock;
    options.statusBar.notifier = &Notifier::shared();
    AppDelegate delegate(options);
    try {
        delegate.finishLaunching();
    } catch (const ConfigStoreError& error) {
        // Settings that fail to load end the start with status 1, before the event loop is
        // entered.
        SettingsFileAlert::report(error.what(), !headless, std::cerr);
        return 1;
    }
    // Quitting a Qt application before exec() has no effect, so an exit asked for during launch is
    // returned here instead.
    if (delegate.exitRequested()) return *delegate.exitRequested();
    return app.exec();
}

}  // namespace

int MireloApp::run(int argc, char** argv) {
    // The minimum keeps the range valid when argc is 0: it is then empty. With argc 3 it holds
    // argv[1] and argv[2].
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    if (!arguments.empty()) {
        if (SessionVerb::isVerb(arguments.front())) return runVerb(argc, argv, arguments);
        std::cerr << "mirelo: unknown argument '" << arguments.front() << "'\n" << SessionVerbError::usage << '\n';
        return usageStatus;
    }
    // Runs ahead of both the diagnostic modes and the app; verbs have already returned.
    FolderAccess::restoreAll();
    const LaunchDispatch choice = LaunchDispatch::choose();
    if (choice.mode != LaunchDispatch::Mode::normal) return runDiagnostic(argc, argv, choice);
    return runApp(argc, argv);
}

}  // namespace mirelo
