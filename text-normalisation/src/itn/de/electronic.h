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

// The sentence search's form: numbers between "punkt" are a version or a number with a point, every
// part in digits ("zehn punkt drei" is 10.3, never the name "zehn.3"; "neunzehn punkt eins punkt
// dreiundzwanzig" 19.1.23), and a span that begins or ends in "punkt", or has a number word after its
// last "punkt", is no address ("version null punkt null punkt dreiundzwanzig" leaves "version" a
// word of its own);
// every other span as parse.
std::optional<std::string> parse_in_sentence(std::string_view span);

}  // namespace veve::itn::de::electronic
