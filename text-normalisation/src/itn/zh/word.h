#pragma once

#include <string>
#include <string_view>

// The Chinese word pass: the text as it is. No chain of the library runs it.
namespace veve::itn::zh::word {

std::string process(std::string_view text);

}  // namespace veve::itn::zh::word
