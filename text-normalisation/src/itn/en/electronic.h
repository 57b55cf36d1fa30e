#pragma once

#include <optional>
#include <string>
#include <string_view>

// Spoken English e-mail and web addresses and dotted names ("jo dot lee at alpha dot beta" is
// jo.lee@alpha.beta). Words keep the capitals the recogniser gave them. Pure and thread-safe.
namespace veve::itn::en::electronic {

// An e-mail address (" at " with " dot " after it), a spoken web prefix, or a dotted name. An
// e-mail whose local part holds one of the class's stop words ("send it to john at ...") is
// declined, so that the sentence search finds the address without the words before it.
std::optional<std::string> parse(std::string_view text);

// Whether the text holds "dot" or a spoken web prefix, in any ASCII case: every reading of
// `parse` needs one, so a text without any has no address in any of its spans.
bool may_hold_address(std::string_view text);

// The address part: symbol words and digit words written as characters, words glued together,
// until a stop word or a word that is no address word; the rest is copied as spoken.
std::string parse_domain_part_with_case(std::string_view text);

}  // namespace veve::itn::en::electronic
