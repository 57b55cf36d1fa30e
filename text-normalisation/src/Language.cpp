/*
 * Looks a language code up by scanning a small compile-time table for an exact match; a code found
 * in no row gives an empty optional.
 */
#include "Language.h"

#include <array>
#include <utility>

namespace veve {

std::optional<Language> language_from_code(std::string_view code) {
    static constexpr std::array<std::pair<std::string_view, Language>, 7> codes{{
        {"en", Language::en},
        {"de", Language::de},
        {"es", Language::es},
        {"fr", Language::fr},
        {"hi", Language::hi},
        {"ja", Language::ja},
        {"zh", Language::zh},
    }};
    for (const auto& [name, language] : codes)
        if (name == code) return language;
    return std::nullopt;
}

}  // namespace veve
