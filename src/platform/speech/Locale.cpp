/*
 * Splits a locale name into a lower-case language and an upper-case region, and rebuilds one
 * identifier from them, so that differently written names compare equal.
 */
#include "platform/speech/Locale.h"

#include <cctype>

namespace platform::speech {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char matters: tolower is undefined for negative char values.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

Locale::Locale(std::string_view identifier) {
    // "en-us.UTF-8" is cut to "en-us", then gives language "en", region "US" and identifier
    // "en_US". A third part, as in "en_US_POSIX", is kept as written and only in the identifier.
    const size_t cut = identifier.find_first_of(".@");
    if (cut != std::string_view::npos) identifier = identifier.substr(0, cut);
    const size_t separator = identifier.find_first_of("_-");
    language_ = lower(identifier.substr(0, separator));
    if (separator != std::string_view::npos) {
        std::string_view rest = identifier.substr(separator + 1);
        const size_t next = rest.find_first_of("_-");
        region_ = upper(rest.substr(0, next));
        identifier_ = language_;
        identifier_ += '_';
        identifier_ += region_;
        if (next != std::string_view::npos) {
            identifier_ += '_';
            identifier_ += rest.substr(next + 1);
        }
    } else {
        identifier_ = language_;
    }
}

Locale Locale::current(const foundation::Environment& env) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (auto value = env.nonEmpty(name)) {
            const std::string base = value->substr(0, value->find_first_of(".@"));
            // Ends the search instead of trying the next variable: LC_ALL=C with LANG=de_DE.UTF-8
            // still gives "en_US_POSIX".
            if (base == "C" || base == "POSIX") break;
            return Locale(*value);
        }
    }
    return Locale("en_US_POSIX");
}

std::string Locale::bcp47() const { return region_.empty() ? language_ : language_ + "-" + region_; }

bool Locale::isEquivalent(const Locale& other) const {
    if (language_ != other.language_) return false;
    return region_.empty() || other.region_.empty() || region_ == other.region_;
}

}  // namespace platform::speech
