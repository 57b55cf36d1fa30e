#include "app/controller/MainThread.h"

#include <QCoreApplication>
#include <QMetaObject>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace mirelo {

namespace {

// Qt's event queue is guarded by a lock ThreadSanitizer cannot see (Qt is not built for it), so
// under it the hand-off the queue makes is marked here: what the posting thread wrote before
// posting happens before the posted work runs on the main thread.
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
    QMetaObject::invokeMethod(
        application,
        [application, guard = std::move(guard), work = std::move(work)] {
            markReceived(application);
            if (guard) work();
        },
        Qt::QueuedConnection);
}

}  // namespace mirelo
