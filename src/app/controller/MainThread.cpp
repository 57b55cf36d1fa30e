#include "app/controller/MainThread.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace mirelo {

platform::foundation::Executor MainThread::executor(QObject* guard) {
    return [guard = QPointer<QObject>(guard)](std::function<void()> work) { post(guard, std::move(work)); };
}

void MainThread::post(QObject* guard, std::function<void()> work) { post(QPointer<QObject>(guard), std::move(work)); }

void MainThread::post(QPointer<QObject> guard, std::function<void()> work) {
    // Posted through the application object, which outlives every guard, and checked there:
    // the guard is only ever dereferenced on the main thread.
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return;
    QMetaObject::invokeMethod(
        application,
        [guard = std::move(guard), work = std::move(work)] {
            if (guard) work();
        },
        Qt::QueuedConnection);
}

}  // namespace mirelo
