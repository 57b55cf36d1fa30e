#pragma once

#include <optional>
#include <string>
#include <string_view>

// German spoken e-mail and web addresses to one written token: "info at beispiel punkt de" is
// "info@beispiel.de"; symbol words and single digit words become their characters, every other
// word is copied. Only a span with " at ", "doppelpunkt" or " punkt " and three words or more
// is an address. Pure and thread-safe.
namespace veve::itn::de::electronic {

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::itn::de::electronic
