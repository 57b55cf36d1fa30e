#include "app/controller/MainThread.h"

#include <QCoreApplication>
#include <QMetaObject>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>

// The runtime's switch for leaving the calling thread's memory accesses out, which GCC's
// interface header does not declare.
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();
#endif

namespace mirelo {

namespace {

// Qt is not built for ThreadSanitizer, so it cannot see the lock of Qt's event queue. Under it
// the hand-off the queue makes is marked here: what the posting thread wrote before posting
// happens before the posted work runs on the main thread.
void markPosted([[maybe_unused]] const void* queue) {
#if defined(__SANITIZE_THREAD__)
    __tsan_release(const_cast<void*>(queue));
#endif
}

void markReceived([[maybe_unused]] const void* queue) {
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(const_cast<void*>(queue));
#endif
}

// The slot object that carries the work is made by Qt's inline templates inside the posting
// call, after the mark above, and read and freed on the main thread. Its memory is Qt's
// hand-off alone (it holds only what this call moves into it), so the posting thread's writes
// of it are left out instead of leaving out every report whose stack passes through here.
class QueueHandOff {
public:
    QueueHandOff() {
#if defined(__SANITIZE_THREAD__)
        __tsan_ignore_thread_begin();
#endif
    }
    ~QueueHandOff() {
#if defined(__SANITIZE_THREAD__)
        __tsan_ignore_thread_end();
#endif
    }
    QueueHandOff(const QueueHandOff&) = delete;
    QueueHandOff& operator=(const QueueHandOff&) = delete;
};

}  // namespace

platform::foundation::Executor MainThread::executor(QObject* guard) {
    return [guard = QPointer<QObject>(guard)](std::function<void()> work) { post(guard, std::move(work)); };
}

void MainThread::post(QObject* guard, std::function<void()> work) { post(QPointer<QObject>(guard), std::move(work)); }

void MainThread::post(QPointer<QObject> guard, std::function<void()> work) {
    // Posted through the application object, which outlives every guard, and checked there:
    // the guard is only ever dereferenced on the main thread.
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return;
    markPosted(application);
    const QueueHandOff handOff;
    QMetaObject::invokeMethod(
        application,
        [application, guard = std::move(guard), work = std::move(work)] {
            markReceived(application);
            if (guard) work();
        },
        Qt::QueuedConnection);
}

}  // namespace mirelo
