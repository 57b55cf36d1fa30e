/*
 * Gives each scheduled tick a QTimer of its own, owned by the returned object, so destroying that
 * object stops the ticks.
 */
#include "app/controller/MainThreadTimerSource.h"

#include <QTimer>

#include <algorithm>

namespace mirelo {

namespace {

class QtTimer final : public platform::foundation::RepeatingTimerSource::Timer {
public:
    QtTimer(std::chrono::nanoseconds interval, std::function<void()> tick) {
        // Rounded up to whole milliseconds and held to at least 1, because a QTimer with interval
        // 0 fires on every pass of the event loop: 1.2 ms becomes 2, while 0 or a negative
        // interval becomes 1.
        const auto milliseconds = std::max<std::chrono::milliseconds::rep>(
            1, std::chrono::ceil<std::chrono::milliseconds>(interval).count());
        timer_.setTimerType(Qt::PreciseTimer);
        // setInterval() takes an int, so a longer interval is capped before the cast rather than
        // wrapped by it.
        timer_.setInterval(static_cast<int>(std::min<std::chrono::milliseconds::rep>(milliseconds, INT32_MAX)));
        QObject::connect(&timer_, &QTimer::timeout, [tick = std::move(tick)] { tick(); });
        timer_.start();
    }

private:
    QTimer timer_;
};

}  // namespace

std::unique_ptr<platform::foundation::RepeatingTimerSource::Timer> MainThreadTimerSource::schedule(
    std::chrono::nanoseconds interval, std::function<void()> tick) {
    return std::make_unique<QtTimer>(interval, std::move(tick));
}

}  // namespace mirelo
