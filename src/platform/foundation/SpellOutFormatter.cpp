/*
 * Spells out integers with an ICU formatter that is built once per object and shared by all calls
 * to string() under a mutex.
 */
#include "platform/foundation/SpellOutFormatter.h"

#include <stdexcept>

#include <unicode/locid.h>
#include <unicode/rbnf.h>
#include <unicode/unistr.h>

namespace platform::foundation {

struct SpellOutFormatter::Format {
    std::unique_ptr<icu::RuleBasedNumberFormat> rules;
};

SpellOutFormatter::SpellOutFormatter(std::string_view locale) : format_(std::make_unique<Format>()) {
    UErrorCode status = U_ZERO_ERROR;
    // The view need not end in a null byte, which ICU's constructor requires, hence the copy.
    const icu::Locale icuLocale(std::string(locale).c_str());
    format_->rules = std::make_unique<icu::RuleBasedNumberFormat>(icu::URBNF_SPELLOUT, icuLocale, status);
    if (U_FAILURE(status)) {
        throw std::runtime_error("no spell-out rules for locale " + std::string(locale) + ": " +
                                 u_errorName(status));
    }
}

// Defaulted here because destroying the unique_ptr needs Format to be a complete type.
SpellOutFormatter::~SpellOutFormatter() = default;

std::optional<std::string> SpellOutFormatter::string(std::int64_t value) const {
    icu::UnicodeString words;
    UErrorCode status = U_ZERO_ERROR;
    {
        // Only the shared formatter needs the lock; the UTF-8 conversion below works on locals.
        std::lock_guard lock(mutex_);
        icu::FieldPosition position;
        // The 64-bit overload keeps large values exact, with no detour through double.
        format_->rules->format(static_cast<int64_t>(value), words, position, status);
    }
    if (U_FAILURE(status)) return std::nullopt;
    std::string out;
    words.toUTF8String(out);
    return out;
}

}  // namespace platform::foundation
