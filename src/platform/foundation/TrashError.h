#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace platform::foundation {

// An item that could not be moved to the Trash. what() names the item and the reason.
class TrashError : public std::runtime_error {
public:
    TrashError(const std::filesystem::path& item, const std::string& reason)
        : std::runtime_error("Couldn't move " + item.string() + " to the Trash: " + reason), item_(item) {}

    const std::filesystem::path& item() const { return item_; }

private:
    std::filesystem::path item_;
};

}  // namespace platform::foundation
