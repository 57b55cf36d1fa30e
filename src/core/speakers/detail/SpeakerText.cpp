/*
 * Defines when two texts count as equal and how they are trimmed, leaving the Unicode work to
 * Text.
 */
#include "core/speakers/detail/SpeakerText.h"

#include "platform/foundation/Text.h"

namespace mirelo::detail {

using platform::foundation::Text;

bool SpeakerText::sameName(std::string_view a, std::string_view b) {
    if (a == b) return true;
    // Folding removes case and NFD then unifies spellings, so "É" as one code point matches "e"
    // plus a combining acute.
    return Text::nfd(Text::caseFolded(a)) == Text::nfd(Text::caseFolded(b));
}

bool SpeakerText::sameText(std::string_view a, std::string_view b) { return Text::canonicallyEquivalent(a, b); }

bool SpeakerText::sameOptionalText(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    // Absent equals only absent; an empty string is a different value.
    if (!a || !b) return !a && !b;
    return sameText(*a, *b);
}

std::string SpeakerText::trimmedSpaces(std::string_view text) { return Text::trimmedHorizontalWhitespace(text); }

std::string SpeakerText::trimmedLines(std::string_view text) { return Text::trimmed(text); }

}  // namespace mirelo::detail
