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

// The sentence search's form: numbers between "punto" are a version or a number with a point, every
// part in digits ("diecinueve punto uno punto veintitrés" is 19.1.23, "dos punto cuarenta y cinco"
// 2.45), and a span that begins or ends in "punto", or has a number word after its last "punto", is
// no address ("versión cero punto cero punto veintitrés" leaves "versión" a word of its own); every
// other span as parse.
std::optional<std::string> parse_in_sentence(std::string_view span);

}  // namespace veve::itn::es::electronic
