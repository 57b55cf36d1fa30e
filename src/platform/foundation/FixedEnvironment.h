/*
 * Answers lookups from a map of its own, so changes made with set and unset show in later calls
 * and leave the process's environment alone.
 */
#pragma once

#include <initializer_list>

#include "platform/foundation/Environment.h"

namespace platform::foundation {

// An environment given as a table, for tests and for the environment of child processes.
class FixedEnvironment final : public Environment {
public:
    FixedEnvironment() = default;
    explicit FixedEnvironment(std::map<std::string, std::string> values) : values_(std::move(values)) {}
    // When a name is repeated in the list its first value stays, whereas set replaces the value.
    FixedEnvironment(std::initializer_list<std::pair<const std::string, std::string>> values) : values_(values) {}

    std::optional<std::string> value(std::string_view name) const override {
        // The map compares std::string keys only, so the view is copied for the lookup.
        auto it = values_.find(std::string(name));
        if (it == values_.end()) return std::nullopt;
        return it->second;
    }
    std::map<std::string, std::string> all() const override { return values_; }

    void set(std::string name, std::string value) { values_[std::move(name)] = std::move(value); }
    void unset(const std::string& name) { values_.erase(name); }

private:
    std::map<std::string, std::string> values_;
};

}  // namespace platform::foundation
