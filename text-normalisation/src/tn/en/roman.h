#pragma once

#include <optional>
#include <string>
#include <string_view>

// A word and a roman numeral written in capitals, for speech. After a keyword (part, class,
// chapter, article, section, paragraph; any case) the numeral is a cardinal: "Chapter IV" is
// "Chapter four". After a capitalised name it is an ordinal, when the numeral has two letters or
// more: "Apollo XI" is "Apollo eleventh". The numeral need not be canonical ("IIII" is four).
// Pure and thread-safe.
namespace veve::tn::en::roman {

std::optional<std::string> parse(std::string_view span);

}  // namespace veve::tn::en::roman
