#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "aurivox/shared/Script.h"

namespace aurivox {

// The 28 European languages the recognizer can be told to keep to, in this order. Each has
// its ISO 639-1 code as raw value and is written in one script. Hashable (std::hash of an
// enumeration), which agrees with hashing by the raw value since both are one-to-one.
enum class Language {
    english,
    spanish,
    french,
    german,
    italian,
    portuguese,
    romanian,
    dutch,
    danish,
    swedish,
    finnish,
    hungarian,
    estonian,
    latvian,
    lithuanian,
    maltese,
    polish,
    czech,
    slovak,
    slovenian,
    croatian,
    bosnian,
    russian,
    ukrainian,
    belarusian,
    bulgarian,
    serbian,
    greek,
};

// The two-letter code ("en", "uk", "el", ...).
std::string_view rawValue(Language language);
Script script(Language language);
// The language of an exact, lower-case code; none for any other text.
std::optional<Language> languageFromRawValue(std::string_view code);
// Every language, in declaration order.
const std::array<Language, 28>& allLanguages();

}  // namespace aurivox
