#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace aurivox::detail {

// Standard Base64 (RFC 4648 alphabet, "=" padding) decoded after dropping every character
// outside the alphabet and "=" (line breaks, blanks). None when what is left is not whole
// padded groups of four, or "=" appears anywhere but at the end of the last group.
std::optional<std::string> decodeBase64IgnoringUnknown(std::string_view text);

}  // namespace aurivox::detail
