#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace mirelo::detail {

// A handler that one thread replaces while another calls it. A caller gets the handler set
// when it asked and keeps it alive through its call, even if another is set meanwhile.
// A lock rather than an atomic shared pointer: libstdc++ 12 releases that one's inner lock
// without ordering after a load, so the load's read is not ordered before the next store.
template <typename Handler>
class HandlerSlot {
public:
    void set(Handler handler) {
        std::shared_ptr<Handler> next = handler ? std::make_shared<Handler>(std::move(handler)) : nullptr;
        std::lock_guard lock(mutex_);
        current_.swap(next);  // the old handler goes once the lock is released
    }

    std::shared_ptr<Handler> get() const {
        std::lock_guard lock(mutex_);
        return current_;
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<Handler> current_;
};

}  // namespace mirelo::detail
