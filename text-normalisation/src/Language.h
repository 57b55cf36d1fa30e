#pragma once

#include <optional>
#include <string_view>

namespace veve {

// The seven languages the library knows.
enum class Language { en, de, es, fr, hi, ja, zh };

// "en", "de", "es", "fr", "hi", "ja" or "zh", compared byte for byte: "EN", "eng" and the empty
// code are none of them. Each operation says what a code outside the seven selects.
std::optional<Language> language_from_code(std::string_view code);

}  // namespace veve
