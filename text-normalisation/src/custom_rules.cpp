#include "custom_rules.h"

#include "text.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <shared_mutex>
#include <utility>
#include <vector>

namespace veve::custom_rules {
namespace {

// The rules in the order their keys were first added: (lower-cased spoken form, written form).
struct RuleList {
    std::shared_mutex lock;
    std::vector<std::pair<std::string, std::string>> rules;
    // The rules' number, written under the lock: every span of every sentence is asked here
    // first, and most texts meet no rule at all, which this tells without taking the lock.
    std::atomic<size_t> count = 0;
};

// Made on first use and never destroyed, so that a call during process exit still finds it.
RuleList& CUSTOM_RULES() {
    static RuleList* const list = new RuleList();
    return *list;
}

}  // namespace

void add_rule(std::string_view spoken, std::string_view written) {
    std::string key = text::lowercase(spoken);
    RuleList& list = CUSTOM_RULES();
    const std::unique_lock lock(list.lock);
    for (auto& [heldKey, heldWritten] : list.rules) {
        if (heldKey == key) {
            heldWritten.assign(written);
            return;
        }
    }
    list.rules.emplace_back(std::move(key), std::string(written));
    list.count.store(list.rules.size(), std::memory_order_release);
}

bool remove_rule(std::string_view spoken) {
    const std::string key = text::lowercase(spoken);
    RuleList& list = CUSTOM_RULES();
    const std::unique_lock lock(list.lock);
    const bool removed = std::erase_if(list.rules, [&](const auto& rule) { return rule.first == key; }) > 0;
    list.count.store(list.rules.size(), std::memory_order_release);
    return removed;
}

void clear_rules() {
    RuleList& list = CUSTOM_RULES();
    const std::unique_lock lock(list.lock);
    list.rules.clear();
    list.count.store(0, std::memory_order_release);
}

size_t rule_count() {
    RuleList& list = CUSTOM_RULES();
    const std::shared_lock lock(list.lock);
    return list.rules.size();
}

std::optional<std::string> parse(std::string_view span) {
    RuleList& list = CUSTOM_RULES();
    if (list.count.load(std::memory_order_acquire) == 0) return std::nullopt;
    const std::shared_lock lock(list.lock);
    const std::string key = text::trim(text::lowercase(span));
    for (const auto& [heldKey, written] : list.rules)
        if (heldKey == key) return written;
    return std::nullopt;
}

}  // namespace veve::custom_rules
