#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "platform/foundation/RepeatingTimerSource.h"

namespace mirelo {

// Repeating timers on the app's main thread (Qt's event loop), for the Qt-free types that take
// a timer source: their ticks run on the main thread. schedule() and the destruction of a
// timer happen on the main thread; after a timer is destroyed no tick of it runs.
class MainThreadTimerSource final : public platform::foundation::RepeatingTimerSource {
public:
    std::unique_ptr<Timer> schedule(std::chrono::nanoseconds interval, std::function<void()> tick) override;
};

}  // namespace mirelo
