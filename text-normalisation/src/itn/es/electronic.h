#pragma once

#include <optional>
#include <string>
#include <string_view>

// Spanish spoken e-mail and web addresses to one written token: "info arroba ejemplo punto com"
// is "info@ejemplo.com"; symbol words, letter names and digit words become their characters,
// other words are copied and single characters that are no letter dropped. Only a span with
// "arroba", or with two or more of "punto", "barra" and "dos puntos", of three words or more is
// an address. Pure and thread-safe.
namespace veve::itn::es::electronic {

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::itn::es::electronic
