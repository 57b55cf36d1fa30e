#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>

namespace mirelo::detail {

// The one store of each file in the process: every caller asking for the same file (however
// its path is spelled: relative, with "." or "..", through a symbolic link) gets the same
// object, made and loaded on the first request and kept for the life of the process.
template <typename Store>
class SharedStores {
public:
    template <typename... Args>
    static std::shared_ptr<Store> get(const std::filesystem::path& url, Args&&... args) {
        const std::filesystem::path key = canonical(url);
        static std::mutex lock;
        static std::map<std::filesystem::path, std::shared_ptr<Store>> stores;
        std::lock_guard guard(lock);
        auto& slot = stores[key];
        if (!slot) slot = std::make_shared<Store>(key, std::forward<Args>(args)...);
        return slot;
    }

    static std::filesystem::path canonical(const std::filesystem::path& url) {
        std::error_code error;
        std::filesystem::path absolute = std::filesystem::absolute(url, error);
        if (error) absolute = url;
        std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
        return error ? absolute.lexically_normal() : resolved;
    }
};

}  // namespace mirelo::detail
