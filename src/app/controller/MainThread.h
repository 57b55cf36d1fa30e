#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

#include "platform/foundation/Executor.h"

namespace mirelo {

// The hop onto the app's main thread (Qt's event loop) for work that belongs to a main-thread
// object, the "guard": the work is queued behind everything posted before it and runs only
// while the guard still exists, so a late callback never reaches an object that has gone.
//
// The guard is taken (as a QPointer) on the main thread; from then on the hop may be made
// from any thread. Nothing runs inside the posting call.
class MainThread {
public:
    MainThread() = delete;

    // Call on the main thread. The executor may be used from any thread and outlives the guard
    // safely: work posted after the guard has gone is dropped.
    static platform::foundation::Executor executor(QObject* guard);
    // Call on the main thread.
    static void post(QObject* guard, std::function<void()> work);
    // Any thread, with a guard taken earlier on the main thread.
    static void post(QPointer<QObject> guard, std::function<void()> work);
};

}  // namespace mirelo
