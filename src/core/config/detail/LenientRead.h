#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/JsonRead.h"

namespace mirelo::detail {

// Lenient member reading that also notes what was lost: a member that is present and not
// null but cannot be read gives no value and its key (behind `prefix`) is appended to
// `unreadable` when that list is given. A missing or null member is not a loss.
class LenientRead {
public:
    LenientRead(const platform::foundation::Json& object, std::vector<std::string>* unreadable, std::string prefix = {})
        : object_(object), unreadable_(unreadable), prefix_(std::move(prefix)) {}

    // The member when it is present and not null.
    const platform::foundation::Json* member(std::string_view key) const {
        const auto* found = platform::foundation::JsonRead::find(object_, key);
        return found && !found->is_null() ? found : nullptr;
    }

    template <typename T>
    std::optional<T> value(std::string_view key) const {
        const auto* found = member(key);
        if (!found) return std::nullopt;
        auto read = platform::foundation::JsonRead::as<T>(*found);
        if (!read) lost(key);
        return read;
    }

    template <typename T>
    void into(T& field, std::string_view key) const {
        if (auto read = value<T>(key)) field = std::move(*read);
    }

    // A present member whose value was rejected after it was read (an unknown enumeration
    // name, a sub-record that failed).
    void lost(std::string_view key) const {
        if (unreadable_) unreadable_->push_back(prefix_ + std::string(key));
    }

private:
    const platform::foundation::Json& object_;
    std::vector<std::string>* unreadable_;
    std::string prefix_;
};

}  // namespace mirelo::detail
