#pragma once

#include <string>
#include <string_view>

// Spoken Hindi ordinals written with Devanagari digits: number words ending in "वीं", "वां" or "वें",
// with up to ten number words before them ("दो सौ पाँचवीं" becomes "२०५वीं"). Words are joined by
// single spaces. Pure and thread-safe.
namespace veve::itn::hi::ordinal {

std::string process(std::string_view text);

}  // namespace veve::itn::hi::ordinal
