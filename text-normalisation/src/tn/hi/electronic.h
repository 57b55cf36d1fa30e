#pragma once

#include <optional>
#include <string>
#include <string_view>

// Hindi e-mail and web addresses for speech, spelled symbol by symbol: letters in lower case,
// digits by their Hindi words, "dot" between the pieces of a domain and "at" between the halves
// of an e-mail address ("ab.c@d.e" is "a b dot c at d dot e"). A web address begins with
// "http://", "https://" or "www." in any case. An address is one word. Pure and thread-safe.
namespace veve::tn::hi::electronic {

std::optional<std::string> parse(std::string_view span);

// The pieces between the dots spelled and joined with " dot ".
std::string spell_domain(std::string_view text);

// One piece spelled character by character; characters without a word are dropped.
std::string spell_electronic(std::string_view text);

}  // namespace veve::tn::hi::electronic
