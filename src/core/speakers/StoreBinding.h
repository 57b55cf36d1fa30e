#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace mirelo {

namespace detail {
class BoundListeners;
}

// An owner's hold on what a voice or attribution store tells (`SpeakerProfileStore::bind`,
// `AttributionStore::bind`). The stores are shared by the whole process and outlive the owners
// that come and go (a controller, a window); an owner binds its listener for as long as it
// lives, and the binding ends when this object goes or is released. Of the owners bound at
// once, the last bound is told; when it goes the one before it is told again.
//
// The listener is called on whichever thread is in the store's call, inside that call (the
// store's lock held while it saves): it must not call the store or bind, and it returns
// quickly (a hop to the owner's thread). Once
// release() or the destructor has returned, the listener is not called again and no call of it
// is still running, so it may refer to its owner freely.
class StoreBinding {
public:
    struct Listener {
        // A line of the store's log (beginning "voices: " or "attributions: ").
        std::function<void(std::string line)> log;
        // The file was found damaged (it loaded with loss, or changed on disk since the store
        // last read or wrote it, and does not read in full): it was copied aside as `copy` and
        // what the store holds was then saved over it. Said once per damaged file.
        std::function<void(const std::filesystem::path& file, const std::filesystem::path& copy,
                           const std::string& reason)>
            keptAside;
    };

    StoreBinding() = default;  // binds nothing
    ~StoreBinding() { release(); }
    StoreBinding(StoreBinding&& other) noexcept;
    StoreBinding& operator=(StoreBinding&& other) noexcept;
    StoreBinding(const StoreBinding&) = delete;
    StoreBinding& operator=(const StoreBinding&) = delete;

    // Ends the binding now; nothing when it has ended already.
    void release();

private:
    friend class detail::BoundListeners;
    StoreBinding(std::weak_ptr<detail::BoundListeners> listeners, std::uint64_t id)
        : listeners_(std::move(listeners)), id_(id) {}

    std::weak_ptr<detail::BoundListeners> listeners_;
    std::uint64_t id_ = 0;
};

}  // namespace mirelo
