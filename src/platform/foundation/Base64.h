#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::foundation {

// Standard base64 (RFC 4648, "+/" and "=" padding) of raw bytes.
std::string base64Encode(std::string_view bytes);
// No value for text that is not padded standard base64.
std::optional<std::string> base64Decode(std::string_view text);
// The same after dropping every character outside the alphabet and "=" (line breaks, blanks),
// as a text wrapped for reading is decoded.
std::optional<std::string> base64DecodeIgnoringUnknown(std::string_view text);

}  // namespace platform::foundation
