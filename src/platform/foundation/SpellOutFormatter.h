#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace platform::foundation {

// A number formatter in the spell-out style (the platform's NumberFormatter with .spellOut),
// backed by ICU's rule-based number format with the locale's default spell-out rules. Integers
// only, so there are no fraction digits to round. For "en_US_POSIX": lower case, tens and units
// joined by a hyphen ("twenty-one"), no "and" ("one hundred one"), "minus " before negatives.
// Safe to share between threads (one call formats at a time).
class SpellOutFormatter {
public:
    explicit SpellOutFormatter(std::string_view locale);  // throws std::runtime_error when ICU has no rules
    ~SpellOutFormatter();
    SpellOutFormatter(const SpellOutFormatter&) = delete;
    SpellOutFormatter& operator=(const SpellOutFormatter&) = delete;

    // The words of the value; no value when ICU reports a failure.
    std::optional<std::string> string(std::int64_t value) const;

private:
    struct Format;
    std::unique_ptr<Format> format_;
    mutable std::mutex mutex_;
};

}  // namespace platform::foundation
