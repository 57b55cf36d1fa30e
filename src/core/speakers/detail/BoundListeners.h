#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/speakers/StoreBinding.h"

namespace mirelo::detail {

// Who a store tells: the owners bound to it, the last bound first, and the sink the store was
// made with for its log lines while none is bound. Any thread. Each call is made under one lock
// that unbinding also takes, so an owner that has unbound is never called again nor still
// being called.
class BoundListeners : public std::enable_shared_from_this<BoundListeners> {
public:
    using LogSink = std::function<void(std::string)>;

    explicit BoundListeners(LogSink fallback) : fallback_(std::move(fallback)) {}

    StoreBinding bind(StoreBinding::Listener listener);
    void unbind(std::uint64_t id);

    void log(std::string line) const;
    void keptAside(const std::filesystem::path& file, const std::filesystem::path& copy,
                   const std::string& reason) const;

private:
    mutable std::mutex lock_;
    LogSink fallback_;
    std::vector<std::pair<std::uint64_t, StoreBinding::Listener>> bound_;  // the last bound last
    std::uint64_t lastID_ = 0;
};

}  // namespace mirelo::detail
