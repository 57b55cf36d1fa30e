#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <memory>

namespace mirelo {

// SIGTERM, seen only on the main thread's event loop. The program blocks the signal in main()
// before any thread exists, so every thread inherits the block and the signal stays pending
// for the process; a watcher then reads it through a signalfd, in order with the loop's other
// work, a signal that arrived before the watcher was made included. The diagnostic runs
// unblock it instead, so it ends them as by default. Children start with an empty mask.
class TerminationWatcher : public QObject {
    Q_OBJECT

public:
    // Block or unblock SIGTERM for the calling thread (in main(): for every later thread too).
    static void blockInProcess();
    static void unblockInProcess();

    // Call on the main thread once SIGTERM is blocked. Throws std::system_error when the
    // signalfd cannot be made.
    explicit TerminationWatcher(QObject* parent = nullptr);
    ~TerminationWatcher() override;

signals:
    // Once per SIGTERM received.
    void terminationRequested();

private:
    void drain();

    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace mirelo
