#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mirelo::detail {

// Small text helpers shared by the summarize, classify and persist stages.

// The text split at every line feed; empty pieces are kept, so an empty text gives one
// empty line and joining the pieces with "\n" gives the text back.
std::vector<std::string> splitLines(std::string_view text);
std::string joinLines(const std::vector<std::string>& lines, std::string_view separator = "\n");

// Without line breaks (line feed, carriage return, vertical tab, form feed, NEL, U+2028,
// U+2029) at either end; spaces and tabs stay.
std::string trimmedNewlines(std::string_view text);

// Every occurrence of `from` replaced by `to`, left to right; an empty `from` changes nothing.
std::string replacingAll(std::string_view text, std::string_view from, std::string_view to);

}  // namespace mirelo::detail
