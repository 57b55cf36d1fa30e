/*
 * Moves and ends an owner's binding, with id 0 marking an object that holds none.
 */
#include "core/speakers/StoreBinding.h"

#include <utility>

#include "core/speakers/detail/BoundListeners.h"

namespace mirelo {

// Zeroing the source's id turns its later release() into a no-op, so only the new holder unbinds
// the listener.
StoreBinding::StoreBinding(StoreBinding&& other) noexcept
    : listeners_(std::move(other.listeners_)), id_(std::exchange(other.id_, 0)) {}

StoreBinding& StoreBinding::operator=(StoreBinding&& other) noexcept {
    if (this != &other) {
        // Must precede the overwrite, which loses the id needed to unbind the old listener.
        release();
        listeners_ = std::move(other.listeners_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void StoreBinding::release() {
    if (id_ == 0) return;
    // A store gone before its binding has nobody left to tell.
    if (const auto listeners = listeners_.lock()) listeners->unbind(id_);
    listeners_.reset();
    id_ = 0;
}

}  // namespace mirelo
