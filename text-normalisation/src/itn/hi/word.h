#pragma once

#include <string>
#include <string_view>

// The Hindi word pass: no word of a Hindi text needs rewriting on its own, so it hands the text
// back as it is. No chain asks it.
namespace veve::itn::hi::word {

std::string process(std::string_view text);

}  // namespace veve::itn::hi::word
