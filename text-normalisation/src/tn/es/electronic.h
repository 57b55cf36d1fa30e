#pragma once

#include <optional>
#include <string>
#include <string_view>

// Spanish written e-mail and web addresses for speech, spelled symbol by symbol: "ana@correo.ejm"
// is "a n a arroba c o r r e o punto e j m". A span holding white space is no address. Pure and
// thread-safe.
namespace veve::tn::es::electronic {

// The spoken symbols of a text without dots, joined with single blanks; characters without a
// word are dropped.
std::string spell_electronic(std::string_view text);

// The pieces between the dots spelled and joined with " punto ".
std::string spell_domain(std::string_view text);

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::es::electronic
