#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <memory>

namespace mirelo {

// SIGTERM (and, while a start waits for another instance, SIGINT), seen only on the event loop
// of the thread that watches. The program blocks both signals in main() before any thread
// exists, so every thread inherits the block and a signal stays pending for the process; a
// watcher then reads it through a signalfd, in order with the loop's other work, a signal that
// arrived before the watcher was made included. A normal run lets SIGINT through again on its
// main thread once it may start (Ctrl-C then ends it as by default); the diagnostic runs and the
// verbs unblock both, so they end those runs as by default. Children start with an empty mask.
class TerminationWatcher : public QObject {
    Q_OBJECT

public:
    enum class Signals {
        term,              // SIGTERM
        termAndInterrupt,  // SIGTERM and SIGINT
    };

    // Block or unblock SIGTERM and SIGINT for the calling thread (in main(): for every later
    // thread too).
    static void blockInProcess();
    static void unblockInProcess();
    // Whether both are blocked for the calling thread.
    static bool blockedInProcess();
    // Unblock SIGINT alone for the calling thread.
    static void unblockInterrupt();

    // Call on a thread with an event loop once the watched signals are blocked there. Throws
    // std::system_error when the signalfd cannot be made.
    explicit TerminationWatcher(Signals which = Signals::term, QObject* parent = nullptr);
    ~TerminationWatcher() override;

signals:
    // Once per signal received, with its number.
    void terminationRequested(int signalNumber);

private:
    void drain();

    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace mirelo
