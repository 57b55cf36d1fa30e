#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mirelo::detail {

// The text rules of remembered voices and attributions.
class SpeakerText {
public:
    // Names of people: letter case ignored by Unicode case folding (no locale), canonically
    // equivalent spellings equal, every other difference (accents included) counts.
    static bool sameName(std::string_view a, std::string_view b);
    // Ids and the text fields of records: canonically equivalent spellings equal, case counts.
    static bool sameText(std::string_view a, std::string_view b);
    static bool sameOptionalText(const std::optional<std::string>& a, const std::optional<std::string>& b);
    // Without spaces, tabs and the other space separators at either end; line breaks stay.
    static std::string trimmedSpaces(std::string_view text);
    // Without white space and line breaks at either end.
    static std::string trimmedLines(std::string_view text);
};

}  // namespace mirelo::detail
