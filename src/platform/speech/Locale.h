#pragma once

#include <string>
#include <string_view>

#include "platform/foundation/Environment.h"

namespace platform::speech {

// A language with an optional region, as the recognizer's locales are named ("en_US",
// "en-US" and "en_US.UTF-8" all read as English, United States). A value type.
class Locale {
public:
    // Reads "ll", "ll_RR" or "ll-RR", ignoring an encoding (".UTF-8") and a modifier ("@euro").
    explicit Locale(std::string_view identifier);

    // The user's locale: the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty.
    // "C", "POSIX" (with any encoding) and no setting at all read as "en_US_POSIX", the
    // neutral English locale.
    static Locale current(const foundation::Environment& env = foundation::Environment::process());

    // "en_US" (language, "_", region) or "en" without a region.
    const std::string& identifier() const { return identifier_; }
    const std::string& languageCode() const { return language_; }
    const std::string& regionCode() const { return region_; }  // empty when none
    // The BCP 47 form, "en-US".
    std::string bcp47() const;

    // Same language and region; a locale without a region stands for any region of its language.
    bool isEquivalent(const Locale& other) const;

    bool operator==(const Locale& other) const { return identifier_ == other.identifier_; }

private:
    std::string identifier_;
    std::string language_;
    std::string region_;
};

}  // namespace platform::speech
