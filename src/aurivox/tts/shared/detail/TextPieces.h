#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace aurivox::tts::detail {

// Without blanks (U+0020) and tabs at either end; line breaks and other white space stay.
std::string trimmedBlanksAndTabs(std::string_view text);

// The pieces between the separators, empty ones dropped ("a::b:" gives "a", "b").
std::vector<std::string> splitDroppingEmpty(std::string_view text, char separator);

// The pieces joined with `separator` between them.
std::string joined(const std::vector<std::string>& pieces, std::string_view separator);

}  // namespace aurivox::tts::detail
