/*
 * Keeps the bound listeners in binding order and passes each message to the newest one, holding
 * one mutex throughout the callback.
 */
#include "core/speakers/detail/BoundListeners.h"

#include <algorithm>

namespace mirelo::detail {

StoreBinding BoundListeners::bind(StoreBinding::Listener listener) {
    std::lock_guard guard(lock_);
    // Ids start at 1, which leaves 0 free to mean "not bound" in StoreBinding.
    bound_.emplace_back(++lastID_, std::move(listener));
    return StoreBinding(weak_from_this(), lastID_);
}

void BoundListeners::unbind(std::uint64_t id) {
    std::lock_guard guard(lock_);
    std::erase_if(bound_, [id](const auto& entry) { return entry.first == id; });
}

void BoundListeners::log(std::string line) const {
    std::lock_guard guard(lock_);
    // Only the newest listener is considered: if it has no log function, the line goes to the
    // fallback, not to an earlier owner.
    const auto& sink = !bound_.empty() && bound_.back().second.log ? bound_.back().second.log : fallback_;
    if (sink) sink(std::move(line));
}

void BoundListeners::keptAside(const std::filesystem::path& file, const std::filesystem::path& copy,
                               const std::string& reason) const {
    std::lock_guard guard(lock_);
    if (!bound_.empty() && bound_.back().second.keptAside) bound_.back().second.keptAside(file, copy, reason);
}

}  // namespace mirelo::detail
