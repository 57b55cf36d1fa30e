#include "aurivox/shared/StringUtils.h"

#include <string>

#include "platform/foundation/Text.h"

namespace aurivox {
namespace {

// Each character in its composed form, so canonically equivalent characters compare equal.
std::vector<std::string> comparableCharacters(std::string_view text) {
    std::vector<std::string> characters = platform::foundation::Text::characters(text);
    for (std::string& character : characters) character = platform::foundation::Text::nfc(character);
    return characters;
}

}  // namespace

int StringUtils::levenshteinDistance(std::string_view a, std::string_view b) {
    return levenshteinDistance(comparableCharacters(a), comparableCharacters(b));
}

}  // namespace aurivox
